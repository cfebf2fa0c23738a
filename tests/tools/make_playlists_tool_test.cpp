/*
 * Runs the built make-playlists program as a child process on folders of a fixture drive, then
 * checks its exit status, standard output, standard error and the files it leaves behind. Tests
 * write the drive-form paths ("c:\\..."), and native() turns them into real paths. Each test sets
 * up songs and files first, then calls tool(), then inspects the result. The last test calls the
 * report formatter directly, without a process, to check how names are escaped.
 */
#include "catalogue/playlist_maker.h"
#include "make_playlists_tool.h"
#include "support/drive_fixture.h"
#include "support/song_files.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>

#include <unistd.h>

namespace platterix {
namespace {

class MakePlaylistsToolTest : public testing::DriveFixture {
protected:
    // The outcome of one run. exitCode stays -1 when the process did not end normally, for example
    // when it crashed or was killed, so that case cannot be mistaken for a real status.
    struct Run {
        int exitCode = -1;
        QString out;
        QString error;
    };

    // The first element of prefix + program + arguments is started and the rest are passed as its
    // arguments, so a prefix such as setpriv wraps the program. A timeout after 60 seconds records
    // a failure, but whatever output was produced is still read.
    Run tool(const QStringList& arguments, const QStringList& prefix = {}) {
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Passes PLATTERIX_DRIVES explicitly, so the child gets the value this test process holds.
        // If the variable is unset, it is passed as an empty value.
        env.insert("PLATTERIX_DRIVES", qEnvironmentVariable("PLATTERIX_DRIVES"));
        process.setProcessEnvironment(env);
        const QStringList command = prefix + QStringList{PLATTERIX_MAKE_PLAYLISTS_PATH} + arguments;
        process.start(command.first(), command.mid(1));
        EXPECT_TRUE(process.waitForFinished(60000));
        Run run;
        run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        run.out = QString::fromLocal8Bit(process.readAllStandardOutput());
        run.error = QString::fromLocal8Bit(process.readAllStandardError());
        return run;
    }

    // Writes a tagged song at a drive-form path. A failed ASSERT returns only from this helper, so
    // the calling test carries on after the failure is recorded.
    void song(const QString& drivePath, const testing::SongTagValues& tags) {
        ASSERT_TRUE(testing::MakeSong(native(drivePath), tags));
    }
};

// Help, version and the usual mistakes are checked with the other programs' (command_line_tests);
// here the mistakes only this tool can find.
TEST_F(MakePlaylistsToolTest, FolderThatIsNoFolderIsAUsageError) {
    makeFolder("c:\\music");
    writeFile("c:\\music\\song.mp3", "x");
    // Three ways the folder argument can fail: a path that does not exist, a drive letter with no
    // mapping, and a path that names a file.
    const std::vector<QString> wrong = {
        native("c:\\gone"),
        "q:\\music",  // no such drive
        native("c:\\music\\song.mp3"),
    };
    for (const QString& folder : wrong) {
        const Run run = tool({folder});
        EXPECT_EQ(run.exitCode, 2) << folder.toStdString();
        // The message repeats the argument exactly as it was given, whether in drive form or
        // native form.
        EXPECT_EQ(run.error, "platterix-make-playlists: " + folder +
                                 " is no folder. Try 'platterix-make-playlists --help' for more information.\n");
        EXPECT_TRUE(run.out.isEmpty());
    }
}

// The dry run is given a drive-form path in a different letter case, and the real run a native
// path. Both must report the same native folder. Kept already holds a playlist, so it is skipped
// both times.
TEST_F(MakePlaylistsToolTest, DryRunThenRealRunOnDriveFormAndNativeFolders) {
    song("c:\\music\\Ann\\Hits\\1.mp3", {"One", "Ann", "Hits", {}, 1, 0});
    song("c:\\music\\Ann\\Hits\\2.mp3", {"Two", "Ann", "Hits", {}, 2, 0});
    song("c:\\music\\Kept\\1.ogg", {"One", "Bo", "Kept", {}, 1, 0});
    writeFile("c:\\music\\Kept\\list.m3u", "#EXTM3U\r\n1.ogg\r\n");
    const QString hits = native("c:\\music\\Ann\\Hits");

    const Run dry = tool({"--dry-run", "c:\\MUSIC"});
    EXPECT_EQ(dry.exitCode, 0) << dry.error.toStdString();
    // Each made line is the native folder, a "/" and a playlist named "Artist - Album.m3u",
    // followed by its song count.
    EXPECT_EQ(dry.out, "would make: " + hits + "/Ann - Hits.m3u (2 songs)\n"
                       "skipped: " + native("c:\\music\\Kept") + " (holds the playlist list.m3u)\n"
                       "1 would make, 1 skipped, 0 unreadable, 0 not written\n");
    EXPECT_FALSE(exists("c:\\music\\Ann\\Hits\\Ann - Hits.m3u"));

    const Run run = tool({native("c:\\music")});
    EXPECT_EQ(run.exitCode, 0) << run.error.toStdString();
    EXPECT_TRUE(run.out.startsWith("made: " + hits + "/Ann - Hits.m3u (2 songs)\n"));
    EXPECT_TRUE(run.out.endsWith("1 made, 1 skipped, 0 unreadable, 0 not written\n"));
    // The written playlist starts with the extended M3U header and uses CRLF line ends.
    EXPECT_TRUE(readFile("c:\\music\\Ann\\Hits\\Ann - Hits.m3u").startsWith("#EXTM3U\r\n#EXTINF:"));
}

// Permission bits do not stop root: root runs the tool as user 65534 through setpriv.
TEST_F(MakePlaylistsToolTest, AnUnreadableFolderMakesTheExitStatusOne) {
    // Stays empty when the test does not run as root, so the program is then started directly.
    QStringList prefix;
    if (::geteuid() == 0) {
        const QString setpriv = QStandardPaths::findExecutable("setpriv");
        if (setpriv.isEmpty()) GTEST_SKIP() << "running as root, and setpriv is not installed";
        prefix = {setpriv, "--reuid=65534", "--regid=65534", "--clear-groups"};
        // First checks that the unprivileged user can start the program at all. If it cannot, the
        // test is skipped instead of failing for an unrelated reason.
        if (tool({"--version"}, prefix).exitCode != 0) {
            GTEST_SKIP() << "running as root, and user 65534 cannot run the programs of this "
                            "build folder";
        }
    }
    song("c:\\music\\Open\\1.mp3", {"One", "Ann", "Open", {}, 1, 0});
    song("c:\\music\\Closed\\1.mp3", {"One", "Ann", "Closed", {}, 1, 0});
    const QFile::Permissions open = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                    QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    // Every folder from the temporary folder down to Open is made reachable by other users. Closed
    // alone gets no permission bits.
    for (const QString& folder : {tempPath(), native("c:\\"), native("c:\\music"), native("c:\\music\\Open")}) {
        QFile::setPermissions(folder, open);
    }
    QFile::setPermissions(native("c:\\music\\Closed"), {});

    const Run run = tool({native("c:\\music")}, prefix);
    // The bits are restored right after the run, before any check, so Closed is readable again
    // whatever the checks find.
    QFile::setPermissions(native("c:\\music\\Closed"), open);
    // Status 1 means at least one folder was unreadable, even though the other folder still got
    // its playlist.
    EXPECT_EQ(run.exitCode, 1) << run.out.toStdString() << run.error.toStdString();
    EXPECT_TRUE(run.out.contains("made: " + native("c:\\music\\Open") + "/Ann - Open.m3u (1 song)\n"))
        << run.out.toStdString();
    EXPECT_TRUE(run.out.contains("unreadable: " + native("c:\\music\\Closed") + " (Permission denied)\n"))
        << run.out.toStdString();
    EXPECT_TRUE(run.out.endsWith("1 made, 0 skipped, 1 unreadable, 0 not written\n"));
}

// Names come from whoever made the folder: each is shown escaped on its own line of the
// report, so that a line end or a terminal's control sequence in a name cannot forge one.
TEST(MakePlaylistsReport, NamesAreShownEscapedOneLineEach) {
    // Each entry kind holds a folder path with a detail. A made entry also carries its song count
    // and the name that was already taken.
    PlaylistMakerReport report;
    report.made.push_back({"/m/two\nlines/A - B.m3u", 2, "A - B\r.m3u"});
    report.skipped.push_back({"/m/\x1b[31mred", "list\u2028.m3u"});
    report.unreadable.push_back({"/m/tab\there", "reason\nsplit"});
    report.notFollowed.push_back({"/m/\u202eevil", "a link out of the folder"});
    const QStringList lines = MakePlaylistsReportLines(report, false);
    EXPECT_EQ(lines, (QStringList{
                         "made: /m/two\\nlines/A - B.m3u (2 songs; A - B\\r.m3u was taken)",
                         "skipped: /m/\\x1b[31mred (holds the playlist list\\u{2028}.m3u)",
                         "unreadable: /m/tab\\there (reason\\nsplit)",
                         "not followed: /m/\\u{202e}evil (a link out of the folder)",
                         "1 made, 1 skipped, 1 unreadable, 0 not written, 1 not followed",
                     }));
}

}  // namespace
}  // namespace platterix
