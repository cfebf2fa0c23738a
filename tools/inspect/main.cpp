/*
 * Entry point of platterix-inspect: parses the command line, then hands the positional arguments
 * to RunInspect.
 */
#include "catalogue_report.h"
#include "startup/command_line.h"

#include <QCoreApplication>

int main(int argc, char* argv[]) {
    const platterix::CommandLineOutcome command =
        platterix::ParseCommandLine(platterix::ArgumentsOf(argc, argv), platterix::InspectCommandLine());
    // A returned exit code ends the run before RunInspect.
    if (const auto exitCode = platterix::Report(command, stdout, stderr)) return *exitCode;
    QCoreApplication app(argc, argv);
    return platterix::RunInspect(command.positional, stdout, stderr);
}
