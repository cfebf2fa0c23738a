#include "platterix_version.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>

namespace {

struct ProgramRun {
    int exitCode = -1;
    QString output;
    QString error;
};

// Runs a built program with no display at all: a program that went on to open a window would
// abort or hang instead of answering.
ProgramRun runWithoutDisplay(const QString& program, const QStringList& arguments) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    QProcess process;
    process.setProcessEnvironment(env);
    process.start(program, arguments);
    ProgramRun run;
    if (!process.waitForFinished(20000)) {
        process.kill();
        process.waitForFinished();
        return run;
    }
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.output = QString::fromLocal8Bit(process.readAllStandardOutput());
    run.error = QString::fromLocal8Bit(process.readAllStandardError());
    return run;
}

struct Case {
    const char* program;
    QStringList arguments;
    int exitCode;
    const char* output;  // a text the standard output holds ("" for none at all)
    const char* error;   // a text standard error holds ("" for none at all)
};

TEST(CommandLine, BothProgramsAnswerHelpVersionAndMistakes) {
    const std::vector<Case> cases = {
        {PLATTERIX_PATH, {"--help"}, 0, "Usage: platterix [options]", ""},
        {PLATTERIX_PATH, {"-h"}, 0, "--version", ""},
        {PLATTERIX_PATH, {"--version"}, 0, "platterix " PLATTERIX_VERSION "\n", ""},
        {PLATTERIX_PATH, {"-platform", "offscreen", "-v"}, 0, "platterix " PLATTERIX_VERSION, ""},
        {PLATTERIX_PATH, {"--bogus"}, 2, "", "Unknown option 'bogus'"},
        {PLATTERIX_PATH, {"--bogus"}, 2, "", "Try 'platterix --help'"},
        {PLATTERIX_PATH, {"-platform"}, 2, "", "Missing value after '-platform'"},
        {PLATTERIX_PATH, {"songs.m3u"}, 2, "", "unexpected argument 'songs.m3u'"},
        {PLATTERIX_INSPECT_PATH, {"--help"}, 0, "Usage: platterix-inspect [options] COMMAND", ""},
        {PLATTERIX_INSPECT_PATH, {"--help"}, 0, "settings", ""},
        {PLATTERIX_INSPECT_PATH, {"--version"}, 0, "platterix-inspect " PLATTERIX_VERSION "\n", ""},
        {PLATTERIX_INSPECT_PATH, {"--bogus", "settings"}, 2, "", "Unknown option 'bogus'"},
        {PLATTERIX_INSPECT_PATH, {"-platform", "x", "settings"}, 2, "", "Unknown option 'platform'"},
    };
    for (const Case& c : cases) {
        const QString what = QString::fromLatin1(c.program) + u' ' + c.arguments.join(u' ');
        SCOPED_TRACE(what.toStdString());
        const ProgramRun run = runWithoutDisplay(QString::fromLatin1(c.program), c.arguments);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.error.toStdString();
        if (*c.output) {
            EXPECT_TRUE(run.output.contains(QString::fromLatin1(c.output))) << run.output.toStdString();
        } else {
            EXPECT_TRUE(run.output.isEmpty()) << run.output.toStdString();
        }
        if (*c.error) {
            EXPECT_TRUE(run.error.contains(QString::fromLatin1(c.error))) << run.error.toStdString();
        } else {
            EXPECT_TRUE(run.error.isEmpty()) << run.error.toStdString();
        }
    }
}

TEST(CommandLine, HelpNamesNoToolkitOption) {
    const ProgramRun run = runWithoutDisplay(QStringLiteral(PLATTERIX_PATH), {"--help"});
    EXPECT_FALSE(run.output.contains("platform")) << run.output.toStdString();
    EXPECT_FALSE(run.output.contains("<executable_name>")) << run.output.toStdString();
}

}  // namespace
