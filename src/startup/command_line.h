#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdio>
#include <optional>

namespace platterix {

// A switch a program takes besides --help and --version, such as -n/--dry-run.
struct CommandLineSwitch {
    QString shortName;
    QString longName;
    QString help;
};

// What a program's command line takes besides --help and --version.
struct CommandLineSyntax {
    QString program;      // the name shown in the help, the version line and the messages
    QString description;  // the help's opening lines
    // The positional arguments as the help shows them ("COMMAND [ARGUMENT...]"), and what they
    // are; an empty syntax means the program takes none.
    QString positionalSyntax;
    QString positionalHelp;
    // Qt's own options (-platform, -style, -display, ...) are left for the toolkit to take.
    bool toolkitOptions = false;
    QList<CommandLineSwitch> switches;
    // How many positional arguments it takes at least and at most (-1: no upper bound); a
    // program with no positional syntax takes none.
    int minPositional = 0;
    int maxPositional = -1;
};

// The verdict on a command line: either the program goes on (with its positional arguments),
// or it ends at once with an exit code and texts for standard output and standard error.
struct CommandLineOutcome {
    std::optional<int> exitCode;
    QString output;
    QString error;
    QStringList positional;
    QStringList switchesSet;  // the long names of the switches given
};

inline constexpr int kUsageExitCode = 2;

// Reads `arguments` (the program name first, as argv gives it). Needs no application object,
// so help and version come without a display. A mistake ends with kUsageExitCode and one line
// on standard error.
CommandLineOutcome ParseCommandLine(const QStringList& arguments, const CommandLineSyntax& syntax);

// The arguments of main() as text.
QStringList ArgumentsOf(int argc, char** argv);

// The one line a mistake prints: "program: problem Try 'program --help' for more information."
QString UsageErrorLine(const QString& program, const QString& problem);

// Writes that line to `err`; returns kUsageExitCode.
int ReportUsageError(const QString& program, const QString& problem, std::FILE* err);

// Writes the outcome's texts; returns its exit code when the program ends here.
std::optional<int> Report(const CommandLineOutcome& outcome, std::FILE* out, std::FILE* err);

// The jukebox's command line: only --help and --version (and Qt's own options). Returns the
// exit code when the program must end before any window is made.
std::optional<int> HandleJukeboxCommandLine(int argc, char** argv);

// The inspector's syntax: a command and its arguments.
CommandLineSyntax InspectCommandLine();

}  // namespace platterix
