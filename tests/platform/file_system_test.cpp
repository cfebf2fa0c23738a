/*
 * Exercises FileSystem over the DriveFixture's temporary drive folders. The tests cover
 * translation between drive-letter paths such as c:\Music\Rock.m3u and native paths,
 * case-insensitive lookups, filters that admit only normal files, per-drive current folders, and
 * replaceFile. The fixture's writeFile, makeFolder and native helpers take drive-form paths. remap
 * together with remakeFileSystem swaps in another drive map and current folder and returns the
 * FileSystem to use.
 */
#include "support/drive_fixture.h"

#include <QDir>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace platterix {
namespace {

using Probe = FileSystem::Probe;

class FileSystemTest : public testing::DriveFixture {};

// Each expected native path sits under the temporary folder, where the fixture maps c: to c and d:
// to d. An empty native path means toNative must refuse.
TEST_F(FileSystemTest, MapsDriveFormToNativeAndBack) {
    writeFile("c:\\Music\\Rock.m3u");
    struct Case {
        QString path;
        QString native;  // relative to the temporary folder; empty = cannot be mapped
    };
    // Matching ignores case and reports the stored spelling, so "music" maps to the existing Music
    // folder while an unmatched name is kept as typed. ".." stops at the drive root, and an
    // embedded NUL makes the path unmappable.
    const std::vector<Case> cases = {
        {"c:\\Music\\Rock.m3u", "c/Music/Rock.m3u"},
        {"C:/music//ROCK.m3u   ", "c/Music/Rock.m3u"},           // case, both separators, blanks
        {"c:\\music\\new.m3u", "c/Music/new.m3u"},               // a missing name stays as given
        {"c:\\..\\..\\Music\\.\\Rock.m3u", "c/Music/Rock.m3u"},  // never above the drive
        {"d:\\x\\y", "d/x/y"},
        {"c:", "c"},
        {"q:\\x", ""},                                          // no such drive
        {"", ""},                                               //
        {QString("c:\\Music\\Rock.m3u") + QChar(0) + "x", ""},  // names the file system refuses
    };
    for (const Case& c : cases) {
        const std::optional<QString> mapped = fs().toNative(c.path);
        if (c.native.isEmpty()) {
            EXPECT_FALSE(mapped) << c.path.toStdString();
        } else {
            EXPECT_EQ(mapped, tempPath() + "/" + c.native) << c.path.toStdString();
        }
    }
    // fromNative resolves ".." before choosing a drive, so a path through c/../d lands on d:.
    // Paths outside every mapped root, and relative paths, give nothing.
    EXPECT_EQ(fs().fromNative(tempPath() + "/c/Music/Rock.m3u"), "c:\\Music\\Rock.m3u");
    EXPECT_EQ(fs().fromNative(tempPath() + "/d"), "d:\\");
    EXPECT_EQ(fs().fromNative(tempPath() + "/c/../d/x"), "d:\\x");
    EXPECT_FALSE(fs().fromNative("/etc/passwd"));
    EXPECT_FALSE(fs().fromNative("relative/path"));
}

// c's root contains e's root and z is "/", so the longest matching root decides. A file under
// c/usb belongs to e:, other files under c belong to c:, and anything else belongs to z:.
TEST_F(FileSystemTest, FromNativePicksTheDriveWithTheLongestRoot) {
    makeFolder("c:\\usb\\music");
    remap("c=%1/c;e=%1/c/usb;z=/");
    FileSystem& files = remakeFileSystem(tempPath() + "/c");
    EXPECT_EQ(files.fromNative(tempPath() + "/c/usb/music/a.mp3"), "e:\\music\\a.mp3");
    EXPECT_EQ(files.fromNative(tempPath() + "/c/other"), "c:\\other");
    EXPECT_EQ(files.fromNative("/etc/passwd"), "z:\\etc\\passwd");
}

TEST_F(FileSystemTest, LookupReportsTheNameAsStored) {
    writeFile("c:\\Music\\Rock.M3U");
    const FileSystem::Lookup found = fs().findNormalFile("c:\\music\\rock.m3u");
    EXPECT_EQ(found.probe, Probe::Found);
    EXPECT_EQ(found.storedName, "Rock.M3U");
    EXPECT_EQ(found.native, tempPath() + "/c/Music/Rock.M3U");
}

// The two files differ only in case. An exact spelling picks that file; a spelling that matches
// neither exactly falls back to the first in name order.
TEST_F(FileSystemTest, ExactNameWinsThenTheFirstInNameOrder) {
    writeFile("c:\\Music\\b.txt", "lower");
    writeFile("c:\\Music\\B.txt", "upper");
    // Also through a folder written in another letter case, and with listings kept.
    for (const bool cached : {false, true}) {
        // The cache scope is created only on the second pass, so both passes must give the same
        // answers.
        std::optional<FileSystem::ListingCacheScope> cache;
        if (cached) cache.emplace(fs());
        for (const QString folder : {"c:\\Music\\", "c:\\MUSIC\\"}) {
            EXPECT_EQ(fs().findNormalFile(folder + "b.txt").storedName, "b.txt") << cached;
            EXPECT_EQ(fs().findNormalFile(folder + "B.txt").storedName, "B.txt") << cached;
            EXPECT_EQ(fs().findNormalFile(folder + "B.TXT").storedName, "B.txt")
                << cached;  // 'B' < 'b'
        }
    }
}

// Dot files, folders, FIFOs, sockets, the drive root and missing names all fail isNormalFile, and
// openForReading returns null for each of them.
TEST_F(FileSystemTest, OnlyNormalFilesAreFound) {
    writeFile("c:\\.hidden.m3u");
    makeFolder("c:\\folder.m3u");
    writeFile("c:\\normal.m3u");
    ASSERT_EQ(::mkfifo(QFile::encodeName(native("c:\\pipe.m3u")).constData(), 0600), 0);
    // Binding a Unix socket creates a socket file at the path. The length is checked first because
    // sun_path is a fixed-size array.
    const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    const QByteArray sockPath = QFile::encodeName(native("c:\\sock.m3u"));
    ASSERT_LT(sockPath.size(), static_cast<qsizetype>(sizeof addr.sun_path));
    std::memcpy(addr.sun_path, sockPath.constData(), sockPath.size());
    ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);

    EXPECT_TRUE(fs().isNormalFile("c:\\normal.m3u"));
    for (const char* path : {"c:\\.hidden.m3u", "c:\\folder.m3u", "c:\\pipe.m3u", "c:\\sock.m3u",
                             "c:\\", "c:\\nothing.m3u"}) {
        EXPECT_FALSE(fs().isNormalFile(path)) << path;
        EXPECT_EQ(fs().openForReading(path), nullptr) << path;  // a pipe would block here
    }
    // A FIFO is reported as Missing, not Found.
    EXPECT_EQ(fs().findNormalFile("c:\\pipe.m3u").probe, Probe::Missing);
    EXPECT_TRUE(fs().isFolder("c:\\folder.m3u"));
    ::close(sock);
}

// Failed means the probe could not be made: the drive's root is gone, the letter is unmapped, or
// the name is 300 characters long. A long run of separators is still probed, and that path is
// merely Missing.
TEST_F(FileSystemTest, ProbesThatCannotBeMadeFail) {
    remap("c=%1/c;e=%1/gone");
    FileSystem& files = remakeFileSystem(tempPath() + "/c");
    EXPECT_EQ(files.lookup("e:\\x.m3u").probe, Probe::Failed);  // drive not ready
    EXPECT_FALSE(files.isDriveReady(u'e'));
    EXPECT_EQ(files.lookup("q:\\x.m3u").probe, Probe::Failed);                  // no such drive
    EXPECT_EQ(files.lookup("c:\\" + QString(300, u'n')).probe, Probe::Failed);  // name too long
    EXPECT_EQ(files.lookup("c:\\x" + QString(4000, u'\\') + "y").probe, Probe::Missing);
}

// The pattern ignores case, so *.m3u picks A.M3U but not c.m3u8. Hidden names are left out of both
// lists, and both lists come back sorted without regard to case.
TEST_F(FileSystemTest, ListsNormalFilesByPatternWithoutRegardToCase) {
    writeFile("c:\\music\\b.m3u");
    writeFile("c:\\music\\A.M3U");
    writeFile("c:\\music\\c.m3u8");
    writeFile("c:\\music\\.hidden.m3u");
    writeFile("c:\\music\\x.pls");
    makeFolder("c:\\music\\folder.m3u");
    makeFolder("c:\\music\\Sub");
    makeFolder("c:\\music\\.git");
    makeFolder("c:\\music\\another");
    EXPECT_EQ(fs().listNormalFiles("c:\\MUSIC\\", "*.m3u"), QStringList({"A.M3U", "b.m3u"}));
    EXPECT_EQ(fs().listNormalFiles("c:\\music", "*.pls"), QStringList({"x.pls"}));
    EXPECT_EQ(fs().listFolders("c:\\music"), QStringList({"another", "folder.m3u", "Sub"}));
    EXPECT_TRUE(fs().listNormalFiles("c:\\nowhere", "*.m3u").isEmpty());
}

// remakeFileSystem starts in c:\Music, so c: is the current drive with that folder and d: starts
// at its root. A bare name resolves against the current drive's folder.
TEST_F(FileSystemTest, EachDriveKeepsItsCurrentFolder) {
    writeFile("c:\\Music\\Rock.m3u");
    writeFile("d:\\Sub\\Pop.m3u");
    FileSystem& files = remakeFileSystem(tempPath() + "/c/Music");
    EXPECT_EQ(files.currentDrive(), u'c');
    EXPECT_EQ(files.currentFolder(u'c'), "c:\\Music\\");
    EXPECT_EQ(files.currentFolder(u'd'), "d:\\");
    EXPECT_TRUE(files.isNormalFile("Rock.m3u"));  // relative to the current drive's folder

    // Changing d:'s folder keeps c: as the current drive, and the stored spelling Sub is reported.
    EXPECT_TRUE(files.setCurrentFolder("d:\\sub"));
    EXPECT_EQ(files.currentFolder(u'd'), "d:\\Sub\\");
    EXPECT_EQ(files.currentDrive(), u'c');  // the current drive stays
    EXPECT_TRUE(files.isNormalFile("d:Pop.m3u"));
    EXPECT_TRUE(files.isNormalFile("\\Music\\Rock.m3u"));  // root of the current drive

    // folderForm drops the trailing separator except at a drive root, and gives nothing for a
    // file.
    EXPECT_EQ(files.folderForm("d:"), "d:\\Sub");  // a drive alone names its current folder
    EXPECT_EQ(files.folderForm("C:\\music\\"), "c:\\Music");
    EXPECT_EQ(files.folderForm("c:\\"), "c:\\");
    EXPECT_FALSE(files.folderForm("c:\\Music\\Rock.m3u"));

    // Dropping d: from the map keeps c:'s folder and resets d: to its root. The environment map is
    // put back afterwards.
    files.setDriveMap(DriveMap::parse("c=" + tempPath() + "/c"));  // d: went away
    EXPECT_EQ(files.currentFolder(u'c'), "c:\\Music\\");
    EXPECT_EQ(files.currentFolder(u'd'), "d:\\");
    EXPECT_FALSE(files.folderForm("d:"));
    files.setDriveMap(DriveMap::fromEnvironment());

    // Failed changes leave d:'s folder where it was.
    EXPECT_FALSE(files.setCurrentFolder("d:\\missing"));
    EXPECT_FALSE(files.setCurrentFolder("c:\\Music\\Rock.m3u"));
    EXPECT_EQ(files.currentFolder(u'd'), "d:\\");
}

// Inside a cache scope, a path that goes through a file as if it were a folder must still be
// Missing.
TEST_F(FileSystemTest, ListingCacheGivesTheSameAnswers) {
    writeFile("c:\\Music\\Rock.m3u");
    const FileSystem::ListingCacheScope cache(fs());
    EXPECT_EQ(fs().findNormalFile("c:\\MUSIC\\rock.M3U").storedName, "Rock.m3u");
    EXPECT_EQ(fs().findNormalFile("c:\\music\\rock.m3u").native, tempPath() + "/c/Music/Rock.m3u");
    EXPECT_EQ(fs().findNormalFile("c:\\music\\none.m3u").probe, Probe::Missing);
    EXPECT_EQ(fs().findNormalFile("c:\\music\\Rock.m3u\\x").probe, Probe::Missing);
}

// Replacing through a different spelling writes into the existing PLATTERIX.INI, applies 0600, and
// leaves one entry in the folder.
TEST_F(FileSystemTest, ReplaceKeepsTheStoredNameOfAnExistingFile) {
    writeFile("c:\\PLATTERIX.INI", "old");
    ASSERT_TRUE(fs().replaceFile("c:\\Platterix.ini", "new", 0600));
    EXPECT_EQ(readFile("c:\\PLATTERIX.INI"), "new");
    EXPECT_FALSE(exists("c:\\Platterix.ini"));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(native("c:\\PLATTERIX.INI")).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(QDir(native("c:\\")).entryList(QDir::Files | QDir::Hidden).size(),
              1);  // no leftovers
}

}  // namespace
}  // namespace platterix
