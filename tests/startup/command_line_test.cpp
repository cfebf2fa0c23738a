/*
 * Runs each of the three built programs with no display and checks how it answers help, version
 * and wrong arguments: the exit code, and the text on standard output and on standard error.
 * runWithoutDisplay starts a program with the display variables removed and the xcb platform
 * forced, and gives back its exit code and both texts. The first test builds a table of Case rows,
 * shared rows for every program followed by each program's own, and compares every run with its
 * row, either exactly or by containment.
 */
#include "platterix_version.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>

namespace {

// Stays -1 unless the program ended normally within the time limit; after a timeout both texts
// stay empty too.
struct ProgramRun {
    int exitCode = -1;
    QString output;
    QString error;
};

// Runs a built program with no display at all: a program that went on to open a window would
// abort or hang instead of answering.
ProgramRun runWithoutDisplay(const QString& program, const QStringList& arguments) {
    // Only the two display variables and the platform change; the rest of this process's
    // environment is passed on.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    QProcess process;
    process.setProcessEnvironment(env);
    process.start(program, arguments);
    ProgramRun run;
    // Waits at most 20 s; on a timeout the process is killed and waited for again, so it does not
    // outlive the test, and the run comes back with exit code -1.
    if (!process.waitForFinished(20000)) {
        process.kill();
        process.waitForFinished();
        return run;
    }
    // A crash also reports -1, so it can never match an expected 0 or 2.
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.output = QString::fromLocal8Bit(process.readAllStandardOutput());
    run.error = QString::fromLocal8Bit(process.readAllStandardError());
    return run;
}

// An empty output or error text means the stream must be empty; a non-empty one only has to be
// contained unless exact is set.
struct Case {
    const char* program;
    QStringList arguments;
    int exitCode;
    QString output;  // a text the standard output holds (empty: none at all)
    QString error;   // a text standard error holds (empty: none at all)
    bool exact = false;  // the text is all there is on that stream
};

TEST(CommandLine, AllProgramsAnswerHelpVersionAndMistakesAlike) {
    std::vector<Case> cases;
    // The same answers from every program.
    for (const char* program : {PLATTERIX_PATH, PLATTERIX_INSPECT_PATH, PLATTERIX_MAKE_PLAYLISTS_PATH}) {
        // The bare file name of the program path, which every message of that program is expected
        // to start with or name.
        const QString name = QFileInfo(QString::fromLatin1(program)).fileName();
        const QString usage = QStringLiteral("Usage: ") + name + QStringLiteral(" [options]");
        const QString version = name + QStringLiteral(" " PLATTERIX_VERSION "\n");
        // For a program named platterix the whole error line reads "platterix: Unknown option
        // 'bogus'. Try 'platterix --help' for more information.\n".
        const QString tryHelp = QStringLiteral(". Try '%1 --help' for more information.\n").arg(name);
        for (const char* help : {"-h", "--help"}) cases.push_back({program, {help}, 0, usage, {}});
        for (const char* ask : {"-v", "--version"}) cases.push_back({program, {ask}, 0, version, {}, true});
        // One unknown long option and one unknown short option, both exit code 2 with nothing on
        // standard output.
        cases.push_back({program, {"--bogus"}, 2, {}, name + ": Unknown option 'bogus'" + tryHelp, true});
        cases.push_back({program, {"-x"}, 2, {}, name + ": Unknown option 'x'" + tryHelp, true});
    }
    // Each program's own answers; none of these rows sets exact, so a non-empty text only has to
    // be contained.
    const std::vector<Case> own = {
        {PLATTERIX_PATH, {"-h"}, 0, "--version", {}},
        {PLATTERIX_PATH, {"-platform", "offscreen", "-v"}, 0, "platterix " PLATTERIX_VERSION, {}},
        {PLATTERIX_PATH, {"-platform"}, 2, {}, "Missing value after '-platform'"},
        {PLATTERIX_PATH, {"songs.m3u"}, 2, {}, "unexpected argument 'songs.m3u'"},
        {PLATTERIX_INSPECT_PATH, {"--help"}, 0, "Usage: platterix-inspect [options] COMMAND", {}},
        {PLATTERIX_INSPECT_PATH, {"--help"}, 0, "settings", {}},
        {PLATTERIX_INSPECT_PATH, {"--bogus", "settings"}, 2, {}, "Unknown option 'bogus'"},
        {PLATTERIX_INSPECT_PATH, {"-platform", "x", "settings"}, 2, {}, "Unknown option 'platform'"},
        {PLATTERIX_INSPECT_PATH, {}, 2, {}, "platterix-inspect: no command given."},
        {PLATTERIX_MAKE_PLAYLISTS_PATH, {"--help"}, 0, "Usage: platterix-make-playlists [options] FOLDER", {}},
        {PLATTERIX_MAKE_PLAYLISTS_PATH, {"-h"}, 0, "--dry-run", {}},
        {PLATTERIX_MAKE_PLAYLISTS_PATH, {}, 2, {}, "platterix-make-playlists: missing FOLDER."},
        {PLATTERIX_MAKE_PLAYLISTS_PATH, {"--dry-run"}, 2, {}, "missing FOLDER"},
        {PLATTERIX_MAKE_PLAYLISTS_PATH, {"/", "/tmp"}, 2, {}, "unexpected argument '/tmp'"},
        {PLATTERIX_MAKE_PLAYLISTS_PATH, {"--loud", "/"}, 2, {}, "Unknown option 'loud'"},
    };
    cases.insert(cases.end(), own.begin(), own.end());
    for (const Case& c : cases) {
        // The program path and its arguments, shown by SCOPED_TRACE on any failing expectation of
        // this row.
        const QString what = QString::fromLatin1(c.program) + u' ' + c.arguments.join(u' ');
        SCOPED_TRACE(what.toStdString());
        const ProgramRun run = runWithoutDisplay(QString::fromLatin1(c.program), c.arguments);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.error.toStdString();
        if (c.exact || c.output.isEmpty()) {
            EXPECT_EQ(run.output, c.output);
        } else {
            EXPECT_TRUE(run.output.contains(c.output)) << run.output.toStdString();
        }
        if (c.exact || c.error.isEmpty()) {
            EXPECT_EQ(run.error, c.error);
        } else {
            EXPECT_TRUE(run.error.contains(c.error)) << run.error.toStdString();
        }
        // A mistake is told in one line.
        if (c.exitCode == 2) {
            // Holds for every row with exit code 2, shared or own: standard error ends with its
            // only line break.
            EXPECT_EQ(run.error.count(u'\n'), 1) << run.error.toStdString();
        }
    }
}

// The main program's help must name neither the platform option nor the text "<executable_name>".
TEST(CommandLine, HelpNamesNoToolkitOption) {
    const ProgramRun run = runWithoutDisplay(QStringLiteral(PLATTERIX_PATH), {"--help"});
    EXPECT_FALSE(run.output.contains("platform")) << run.output.toStdString();
    EXPECT_FALSE(run.output.contains("<executable_name>")) << run.output.toStdString();
}

}  // namespace
