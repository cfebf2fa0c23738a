// Files the jukebox may meet in public places, through the program's own doors: loading
// playlists, the settings reader and writer, Collection files and platterix-inspect. Whatever
// the file, nothing crashes or blocks, every line stays within the reader's cap, and the
// operator's files stay as they were.
#include "catalogue/collection_file.h"
#include "catalogue/jukebox_list.h"
#include "catalogue/model.h"
#include "catalogue/playlist_loader.h"
#include "catalogue/playlist_header.h"
#include "platform/line_reader.h"
#include "settings/settings_file.h"
#include "support/drive_fixture.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>

namespace platterix {
namespace {

constexpr qsizetype kCap = LineReader::kMaxLineBytes;

// The settings file the writer makes from the default state.
const QByteArray kDefaultSettings = "[Songs]\r\r\n[Password]\r\r\r\r\n[Mode]\r\r\r\n";

// ---- Bad files -----------------------------------------------------------------------------

QByteArray binaryJunk() {
    QByteArray bytes(256 * 1024, Qt::Uninitialized);
    quint32 state = 12345;
    for (char& c : bytes) {
        state = state * 1103515245u + 12345u;
        c = static_cast<char>(state >> 23);
    }
    return bytes;
}

QByteArray noLineEnd() {
    return QByteArray(50 * 1024 * 1024, 'x');
}

QByteArray millionShortLines() {
    return QByteArray("x.mp3\n").repeated(1'000'000);
}

QByteArray invalidUtf8() {
    return "\xC0\xAF.mp3\r\n"           // overlong
           "\xED\xA0\x80.mp3\r\n"       // surrogate
           "\xF4\x90\x80\x80.mp3\r\n"   // above U+10FFFF
           "\xFF\xFE\xFD.mp3\r\n"       // never valid
           "cut \xE2\x82\r\n"           // sequence cut by the line end
           "\xEF\xBB\xBF\xC3.mp3\r\n";  // a mark, then half a character
}

struct BadFile {
    const char* name;
    QByteArray (*make)();
    int playlistLineCount;  // of the Album it loads as
    qsizetype collectionEntries;
    qsizetype longestLine;  // the longest line any reader hands over
};

const BadFile kBadFiles[] = {
    // The first line of these random bytes holds no ".": no layout, 200 lines as read.
    {"binary_junk", binaryJunk, 200, -1, -1},
    {"empty", [] { return QByteArray(); }, 0, 0, 0},
    // One line: cut at the cap, the rest skipped; no "." in it, so no layout.
    {"fifty_megabytes_without_a_line_end", noLineEnd, 1, 1, kCap},
    // A plain list: the first 104 songs that fit the table.
    {"a_million_short_lines", millionShortLines, 209, 1'000'000, 5},
    {"invalid_utf8", invalidUtf8, 13, 6, 8},
};

void PrintTo(const BadFile& file, std::ostream* out) {
    *out << file.name;
}

class BadFileTest : public testing::DriveFixture, public ::testing::WithParamInterface<BadFile> {
protected:
    void SetUp() override {
        DriveFixture::SetUp();
        bytes_ = GetParam().make();
    }
    const QByteArray& bytes() const { return bytes_; }

private:
    QByteArray bytes_;
};

qsizetype longestLine(const QStringList& lines) {
    qsizetype longest = 0;
    for (const QString& line : lines) longest = std::max(longest, line.size());
    return longest;
}

TEST_P(BadFileTest, LoadsAsAnAlbumBesideTheGoodOnes) {
    writeFile("c:\\good.m3u", "#EXTM3U\r\n#EXTINF:1,Band - Good\r\ngood.mp3\r\n");
    writeFile("c:\\good.mp3", "song");
    writeFile("c:\\junk\\list.m3u", bytes());
    writeFile("c:\\junk\\list.pls", bytes());
    JukeboxList list;
    list.add(MakeEntry("good.m3u", "c:\\"));
    list.add(MakeEntry("list.m3u", "c:\\junk\\"));
    list.add(MakeEntry("list.pls", "c:\\junk\\"));

    auto catalogue = std::make_unique<Catalogue>();
    ASSERT_EQ(LoadCatalogue(list, *catalogue, fs()), 3);

    EXPECT_EQ(catalogue->songCount(1), 1);
    EXPECT_EQ(catalogue->songTitle(1, 1), " Good");
    EXPECT_EQ(catalogue->songPath(1, 1), "c:\\good.mp3");
    for (int album : {2, 3}) {
        EXPECT_EQ(catalogue->AlbumLineCounts[album], GetParam().playlistLineCount);
        for (int line = 1; line <= kLastAlbumLine; ++line) {
            // A resolved path adds at most the playlist's folder.
            ASSERT_LE(catalogue->AlbumLines(album, line).size(), kCap + 16) << line;
        }
    }
}

TEST_P(BadFileTest, AsTheSettingsFileGivesTheDefaultsAndIsWrittenWhole) {
    writeFile("c:\\Platterix.ini", bytes());
    SettingsState state;
    ReadSettings(fs(), state);
    EXPECT_TRUE(state.jukeboxList.isEmpty());
    EXPECT_EQ(state.mode, JukeboxMode::Simulator);
    EXPECT_TRUE(state.storedPassword.isEmpty());
    EXPECT_FALSE(state.passwordEnabled);

    ASSERT_TRUE(WriteSettings(fs(), state));
    EXPECT_EQ(readFile("c:\\Platterix.ini"), kDefaultSettings);
}

TEST_P(BadFileTest, AsACollectionNeverTouchesTheSettingsFile) {
    const QByteArray settings = "[Songs]\r\r\n" + MakeEntry("good.m3u", "c:\\").toUtf8() +
                                "\r\r\n" + kDefaultSettings.mid(10);
    writeFile("c:\\Platterix.ini", settings);
    writeFile("c:\\junk.ctn", bytes());

    const std::optional<QStringList> entries = ReadCollection("c:\\junk.ctn", fs());
    ASSERT_TRUE(entries.has_value());
    if (GetParam().collectionEntries >= 0) {
        EXPECT_EQ(entries->size(), GetParam().collectionEntries);
    }
    if (GetParam().longestLine >= 0) {
        EXPECT_EQ(longestLine(*entries), GetParam().longestLine);
    }
    EXPECT_LE(longestLine(*entries), kCap);
    EXPECT_FALSE(entries->contains(QString()));
    EXPECT_FALSE(entries->contains("[Songs]"));

    // As Open goes on: the list is replaced and checked; no line of these names a playlist.
    JukeboxList list;
    list.addAll(*entries);
    EXPECT_EQ(DropMissingCollectionEntries(list, fs()), entries->isEmpty());
    EXPECT_EQ(readFile("c:\\Platterix.ini"), settings);
}

// ---- platterix-inspect ---------------------------------------------------------------------

// The inspector holds the whole Album table (about 70 MB) and, from a settings file of a
// million lines, a jukebox list of a million entries (60 MB more). AddressSanitizer's shadow
// memory and quarantine roughly double such a peak.
#ifdef __SANITIZE_ADDRESS__
constexpr long kInspectorPeakLimitKiB = 3 * 160 * 1024;
#else
constexpr long kInspectorPeakLimitKiB = 160 * 1024;
#endif

struct ProgramRun {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Runs a program to its end (a program that blocked would be killed after two minutes and
// reported as not finished). `prefix` goes before the program, `input` to its standard input.
ProgramRun runProgram(const QString& program, const QStringList& arguments,
                      const QStringList& prefix = {}, const QByteArray& input = {}) {
    QProcess process;
    const QStringList all = prefix + QStringList{program} + arguments;
    process.start(all.first(), all.mid(1));
    ProgramRun run;
    if (!process.waitForStarted(30'000)) return run;
    process.write(input);
    process.closeWriteChannel();
    if (!process.waitForFinished(120'000)) {
        process.kill();
        process.waitForFinished();
        run.err = "did not finish";
        return run;
    }
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

ProgramRun inspect(const QStringList& arguments, const QStringList& prefix = {}) {
    return runProgram(PLATTERIX_INSPECT_PATH, arguments, prefix);
}

QJsonObject jsonOf(const ProgramRun& run) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(run.out, &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
    return document.object();
}

QList<int> lineCounts(const QJsonObject& catalogue) {
    QList<int> counts;
    for (const QJsonValue& album : catalogue["albums"].toArray()) {
        counts.append(album["lineCount"].toInt(-1));
    }
    return counts;
}

TEST_P(BadFileTest, ThroughTheInspector) {
    const QString playlist = writeFile("c:\\junk\\list.m3u", bytes());
    const ProgramRun asPlaylist = inspect({"playlist", playlist});
    ASSERT_EQ(asPlaylist.exitCode, 0) << asPlaylist.err.toStdString();
    EXPECT_EQ(lineCounts(jsonOf(asPlaylist)), QList<int>{GetParam().playlistLineCount});

    writeFile("c:\\Platterix.ini", bytes());
    const ProgramRun asSettings = inspect({"settings"});
    ASSERT_EQ(asSettings.exitCode, 0) << asSettings.err.toStdString();
    const QJsonObject settings = jsonOf(asSettings);
    EXPECT_EQ(settings["jukeboxList"].toArray(), QJsonArray());
    EXPECT_EQ(settings["mode"], "Simulator");

    // Memory follows the capped lines, not the size of the file: reading the 50 MB file whole
    // would pass the limit (RUSAGE_CHILDREN gives the peak of the programs this test ran).
    rusage usage{};
    ASSERT_EQ(::getrusage(RUSAGE_CHILDREN, &usage), 0);
    EXPECT_LT(usage.ru_maxrss, kInspectorPeakLimitKiB)
        << "peak resident memory of platterix-inspect, kB";
}

INSTANTIATE_TEST_SUITE_P(Files, BadFileTest, ::testing::ValuesIn(kBadFiles),
                         [](const ::testing::TestParamInfo<BadFile>& info) {
                             return std::string(info.param.name);
                         });

// ---- Special files -------------------------------------------------------------------------

// FIFOs, sockets, devices, terminals and folders where playlists, songs, the settings file or
// a Collection are looked for: none is ever opened, so nothing waits on one.
class SpecialFiles : public testing::DriveFixture {
protected:
    void SetUp() override {
        DriveFixture::SetUp();
        remap("c=%1/c;d=%1/d;z=/");
        makeFolder("c:\\music");
        for (const char* fifo : {"c:\\music\\fifo.m3u", "c:\\music\\fifo.mp3"}) {
            ASSERT_EQ(::mkfifo(QFile::encodeName(native(fifo)).constData(), 0644), 0);
        }
        for (const char* socket : {"c:\\music\\socket.m3u", "c:\\music\\socket.mp3"}) {
            makeSocket(native(socket));
        }
        writeFile("c:\\music\\folder.m3u\\inside.mp3", "song");
        // A terminal that nobody writes to: reading it would wait for ever.
        terminal_ = ::posix_openpt(O_RDWR | O_NOCTTY);
        if (terminal_ >= 0 && ::grantpt(terminal_) == 0 && ::unlockpt(terminal_) == 0) {
            terminalPath_ = QFile::decodeName(::ptsname(terminal_));
        }
    }
    void TearDown() override {
        for (int fd : sockets_) ::close(fd);
        if (terminal_ >= 0) ::close(terminal_);
        DriveFixture::TearDown();
    }

    void makeSocket(const QString& path) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        ASSERT_GE(fd, 0);
        sockets_.push_back(fd);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray name = QFile::encodeName(path);
        ASSERT_LT(name.size(), qsizetype(sizeof(address.sun_path)));
        std::memcpy(address.sun_path, name.constData(), static_cast<size_t>(name.size()));
        ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    }

    // The special files in drive form: "z:\dev\pts\3" and so on.
    QStringList specialPaths() const {
        QStringList paths = {"c:\\music\\fifo.m3u",   "c:\\music\\socket.m3u",
                             "c:\\music\\folder.m3u", "z:\\dev\\zero",
                             "z:\\dev\\null",         "z:\\dev\\tty"};
        if (!terminalPath_.isEmpty()) {
            paths.append("z:" + QString(terminalPath_).replace(u'/', u'\\'));
        }
        return paths;
    }

    // A path of 4,000 characters.
    static QString longPath() { return "c:\\" + QString("b\\").repeated(1998) + "x.m3u"; }

    int terminal_ = -1;
    QString terminalPath_;
    std::vector<int> sockets_;
};

TEST_F(SpecialFiles, AsPlaylistsAndAsSongsTheReloadFinishes) {
    if (terminalPath_.isEmpty()) std::fprintf(stderr, "no pseudo-terminal here: tested without\n");
    // A playlist that lists itself, the special files, a folder and a very long path.
    QStringList songs = {"self.m3u", "fifo.mp3", "socket.mp3", "folder.m3u"};
    for (const QString& path : specialPaths()) {
        if (path.startsWith("z:")) songs.append(path);
    }
    songs.append(longPath().mid(3));
    writeFile("c:\\music\\self.m3u", songs.join("\r\n").toUtf8() + "\r\n");

    JukeboxList list;
    list.add(MakeEntry("self.m3u", "c:\\music\\"));
    const QStringList listed = specialPaths() << longPath();
    for (const QString& path : listed) {
        const qsizetype split = path.lastIndexOf(u'\\') + 1;
        list.add(MakeEntry(path.mid(split), path.left(split)));
    }
    auto catalogue = std::make_unique<Catalogue>();
    ASSERT_EQ(LoadCatalogue(list, *catalogue, fs()), list.count());

    for (int album = 1; album <= list.count(); ++album) {
        const QString path = catalogue->AlbumPaths[album].trimmed();
        if (path == "c:\\music\\self.m3u") {
            ASSERT_EQ(catalogue->songCount(album), songs.size());
            // Only the playlist itself is a normal file; the rest go under the drive's root,
            // and paths with a drive stay as they are.
            EXPECT_EQ(catalogue->songPath(album, 1), "c:\\music\\self.m3u");
            EXPECT_EQ(catalogue->songPath(album, 2), "c:\\fifo.mp3");
            EXPECT_EQ(catalogue->songPath(album, 3), "c:\\socket.mp3");
            EXPECT_EQ(catalogue->songPath(album, 4), "c:\\folder.m3u");
            EXPECT_EQ(catalogue->songPath(album, 5), "z:\\dev\\zero");
            EXPECT_EQ(catalogue->songPath(album, songs.size()), longPath());
        } else {
            EXPECT_EQ(catalogue->AlbumLineCounts[album], 0) << path.toStdString();
        }
    }
}

TEST_F(SpecialFiles, AsTheSettingsFileOrACollectionNothingIsRead) {
    writeFile("c:\\good.m3u", "a.mp3\r\n");
    for (const QString& special : specialPaths()) {
        SCOPED_TRACE(special.toStdString());
        const std::optional<QString> target = fs().toNative(special);
        ASSERT_TRUE(target.has_value());
        QFile::remove(native("c:\\Platterix.ini"));
        ASSERT_TRUE(QFile::link(*target, native("c:\\Platterix.ini")));

        SettingsState state;
        state.jukeboxList.add(MakeEntry("good.m3u", "c:\\"));
        ReadSettings(fs(), state);
        EXPECT_EQ(state.jukeboxList.count(), 1);
        EXPECT_EQ(state.ModeBlock, SettingsState().ModeBlock);

        EXPECT_FALSE(ReadCollection(special, fs()).has_value());
        EXPECT_FALSE(ReadCollection("c:\\Platterix.ini", fs()).has_value());
    }
}

TEST_F(SpecialFiles, ThroughTheInspector) {
    QStringList natives = {native("c:\\music\\fifo.m3u"), native("c:\\music\\socket.m3u"),
                           native("c:\\music\\folder.m3u"), "/dev/zero", "/dev/tty"};
    if (!terminalPath_.isEmpty()) natives.append(terminalPath_);
    const ProgramRun run = inspect(QStringList{"playlist"} + natives);
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(lineCounts(jsonOf(run)), QList<int>(natives.size(), 0));
}

TEST_F(SpecialFiles, ASettingsFileThatIsAFolderStaysAndIsNotWritten) {
    writeFile("c:\\Platterix.ini\\keep.txt", "operator's");
    SettingsState state;
    ReadSettings(fs(), state);
    EXPECT_EQ(state.ModeBlock, SettingsState().ModeBlock);

    state.mode = JukeboxMode::MiniPlayer;
    state.ModeBlock = MakeModeBlock(ModeValue(state.mode));
    EXPECT_FALSE(WriteSettings(fs(), state));
    EXPECT_EQ(readFile("c:\\Platterix.ini\\keep.txt"), "operator's");
    // No temporary file of the failed write is left behind.
    EXPECT_EQ(QDir(native("c:\\")).entryList(QDir::Files | QDir::Hidden), QStringList());
}

// ---- Endless files -------------------------------------------------------------------------

// The bytes this process has taken by read() so far, as the kernel counts them.
qint64 bytesReadSoFar() {
    QFile io("/proc/self/io");
    if (!io.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : io.readAll().split('\n')) {
        if (line.startsWith("rchar: ")) return line.mid(7).toLongLong();
    }
    return -1;
}

// Files that never end for a reader: a sparse file of 64 GiB (no disk space, no line end after
// its first line) and a link to /proc/self/pagemap (a regular file of size 0 that the kernel
// fills for as long as one reads). Every door that reads a file stops at its byte limit.
class EndlessFiles : public testing::DriveFixture {
protected:
    void SetUp() override {
        DriveFixture::SetUp();
        if (bytesReadSoFar() < 0) GTEST_SKIP() << "no /proc/self/io to count the bytes read";
        const QString sparse = writeFile("c:\\music\\sparse.m3u", "a.mp3\r\n");
        ASSERT_EQ(::truncate(QFile::encodeName(sparse).constData(), kSparseBytes), 0);
        ASSERT_TRUE(QFile::link("/proc/self/pagemap", native("c:\\music\\pagemap.m3u")));
        writeFile("c:\\music\\a.mp3", "song");
    }

    // The bytes read while `read` runs.
    template <typename Read>
    static qint64 bytesReadBy(Read read) {
        const qint64 before = bytesReadSoFar();
        read();
        return bytesReadSoFar() - before;
    }

    static constexpr qint64 kSparseBytes = 64LL * 1024 * 1024 * 1024;
    // Reading /proc/self/io itself, and the listing of a folder or two.
    static constexpr qint64 kSlack = 64 * 1024;
    const QStringList endless_ = {"c:\\music\\sparse.m3u", "c:\\music\\pagemap.m3u"};
};

TEST_F(EndlessFiles, APlaylistIsReadUpToTheLimit) {
    EXPECT_LE(LineReader::kMaxFileBytes, 13'200'000);  // well under a second from any disk
    for (const QString& path : endless_) {
        SCOPED_TRACE(path.toStdString());
        auto catalogue = std::make_unique<Catalogue>();
        const qint64 read = bytesReadBy([&] { LoadAlbum(*catalogue, 1, path, fs()); });
        EXPECT_GT(read, 0);
        EXPECT_LE(read, LineReader::kMaxFileBytes + kSlack);
        EXPECT_GE(catalogue->AlbumLineCounts[1], 1);
        if (path.contains("sparse")) {
            // Two lines, "a.mp3" and one of zero bytes cut at the line cap: a plain list of
            // two songs (lines 2 to 5).
            EXPECT_EQ(catalogue->AlbumLineCounts[1], 5);
            EXPECT_EQ(catalogue->songPath(1, 1), "c:\\music\\a.mp3");
        }
    }
}

TEST_F(EndlessFiles, TheHeaderTestReadsOnlyItsTwoLines) {
    for (const QString& path : endless_) {
        SCOPED_TRACE(path.toStdString());
        QStringList lines;
        const qint64 read = bytesReadBy([&] { lines = FirstLines(path, 2, fs()); });
        EXPECT_LE(read, 2 * (LineReader::kMaxLineBytes + 2) + kSlack);
        ASSERT_EQ(lines.size(), 2);
        if (path.contains("sparse")) {
            EXPECT_EQ(lines[0], "a.mp3");
        }
    }
}

TEST_F(EndlessFiles, AsTheSettingsFileOrACollection) {
    for (const QString& path : endless_) {
        SCOPED_TRACE(path.toStdString());
        const std::optional<QString> target = fs().toNative(path);
        ASSERT_TRUE(target.has_value());
        QFile::remove(native("c:\\Platterix.ini"));
        ASSERT_TRUE(QFile::link(*target, native("c:\\Platterix.ini")));

        SettingsState state;
        const qint64 settingsRead = bytesReadBy([&] { ReadSettings(fs(), state); });
        EXPECT_LE(settingsRead, LineReader::kMaxFileBytes + kSlack);
        EXPECT_EQ(state.ModeBlock, SettingsState().ModeBlock);

        std::optional<QStringList> entries;
        const qint64 collectionRead = bytesReadBy([&] { entries = ReadCollection(path, fs()); });
        EXPECT_LE(collectionRead, LineReader::kMaxFileBytes + kSlack);
        ASSERT_TRUE(entries.has_value());
        EXPECT_LE(longestLine(*entries), kCap);
    }
}

TEST_F(EndlessFiles, ThroughTheInspector) {
    const ProgramRun run = inspect({"playlist", native(endless_[0]), native(endless_[1])});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QList<int> counts = lineCounts(jsonOf(run));
    ASSERT_EQ(counts.size(), 2);
    EXPECT_EQ(counts[0], 5);
    EXPECT_GE(counts[1], 1);

    ASSERT_TRUE(QFile::link(native(endless_[0]), native("c:\\Platterix.ini")));
    const ProgramRun settings = inspect({"settings"});
    ASSERT_EQ(settings.exitCode, 0) << settings.err.toStdString();
    EXPECT_EQ(jsonOf(settings)["mode"], "Simulator");
}

// ---- A drive that goes away ----------------------------------------------------------------

TEST(DriveGone, DuringAReloadTheLaterAlbumsLoadWithoutLines) {
    testing::TempDrives drives;
    for (int n = 1; n <= 6; ++n) drives.writeFile(QString("d:\\album%1.m3u").arg(n), "a.mp3\r\n");
    drives.writeFile("d:\\a.mp3", "song");
    drives.writeFile("c:\\keep.m3u", "b.mp3\r\n");
    drives.writeFile("c:\\b.mp3", "song");
    JukeboxList list;
    for (int n = 1; n <= 6; ++n) list.add(MakeEntry(QString("album%1.m3u").arg(n), "d:\\"));
    list.add(MakeEntry("keep.m3u", "c:\\"));
    const FileSystem fs(DriveMap::fromEnvironment(), drives.path() + "/c");

    auto catalogue = std::make_unique<Catalogue>();
    QList<int> told;
    const int count = LoadCatalogue(list, *catalogue, fs, [&](int album) {
        told.append(album);
        if (album == 4) QDir(drives.path() + "/d").removeRecursively();
    });

    EXPECT_EQ(count, 7);
    EXPECT_EQ(told, QList<int>({1, 2, 3, 4, 5, 6, 7}));
    for (int album = 1; album <= 3; ++album) {
        EXPECT_EQ(catalogue->songPath(album, 1), "d:\\a.mp3") << album;
    }
    for (int album = 4; album <= 6; ++album) {
        EXPECT_EQ(catalogue->AlbumLineCounts[album], 0) << album;
    }
    EXPECT_EQ(catalogue->songPath(7, 1), "c:\\b.mp3");
}

// ---- Permissions ---------------------------------------------------------------------------

// Permission bits do not stop root, as the tests run here and in CI. Root then runs the
// program under test as the unprivileged user 65534 through setpriv; anyone else runs it as
// themselves. Nothing when neither can work, with the reason.
struct Unprivileged {
    QStringList prefix;
    QString whyNot;
};

Unprivileged unprivileged() {
    if (::geteuid() != 0) return {};
    const QString setpriv = QStandardPaths::findExecutable("setpriv");
    if (setpriv.isEmpty()) {
        return {{},
                "running as root, where permission bits stop nothing, and setpriv is not "
                "installed to run the program as an unprivileged user"};
    }
    const QStringList prefix = {setpriv, "--reuid=65534", "--regid=65534", "--clear-groups"};
    // The usage error proves the program starts as that user.
    if (inspect({}, prefix).exitCode != 2) {
        return {{},
                "running as root, and user 65534 cannot run the programs of this build "
                "folder (a folder on the way is closed to others)"};
    }
    return {prefix, {}};
}

class Permissions : public testing::DriveFixture {
protected:
    void SetUp() override {
        DriveFixture::SetUp();
        const Unprivileged how = unprivileged();
        if (!how.whyNot.isEmpty()) GTEST_SKIP() << how.whyNot.toStdString();
        prefix_ = how.prefix;
        // The temporary folder is the owner's alone; the drives' folders must be open.
        for (const QString& folder : {tempPath(), native("c:\\"), native("d:\\")}) {
            QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                              QFile::ReadOther | QFile::ExeOther |
                                              QFile::ReadGroup | QFile::ExeGroup);
        }
        writeFile("c:\\music\\open.m3u", "a.mp3\r\n");
        writeFile("c:\\music\\denied.m3u", "a.mp3\r\n");
        writeFile("c:\\locked\\inside.m3u", "a.mp3\r\n");
        chmod("c:\\music\\denied.m3u", 0);
        chmod("c:\\locked", 0);
    }
    void TearDown() override {
        chmod("c:\\locked", 0755);
        chmod("c:\\", 0755);
        DriveFixture::TearDown();
    }
    void chmod(const QString& drivePath, mode_t mode) {
        ::chmod(QFile::encodeName(native(drivePath)).constData(), mode);
    }
    QStringList prefix_;
};

TEST_F(Permissions, PlaylistsAndFoldersThatCannotBeReadLoadWithoutLines) {
    const ProgramRun run = inspect(
        {"playlist", "c:\\music\\open.m3u", "c:\\music\\denied.m3u", "c:\\locked\\inside.m3u"},
        prefix_);
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(lineCounts(jsonOf(run)), QList<int>({3, 0, 0}));
}

TEST_F(Permissions, AReloadKeepsTheListedPlaylistThatCannotBeRead) {
    const QByteArray settings = "[Songs]\r\r\n" + MakeEntry("open.m3u", "c:\\music\\").toUtf8() +
                                "\r\r\n" + MakeEntry("denied.m3u", "c:\\music\\").toUtf8() +
                                "\r\r\n" + MakeEntry("inside.m3u", "c:\\locked\\").toUtf8() +
                                "\r\r\n" + "[Password]\r\r\r\r\n[Mode]\rOff\r\r\n";
    writeFile("c:\\Platterix.ini", settings);
    const ProgramRun run = inspect({"settings"}, prefix_);
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QJsonObject json = jsonOf(run);
    // The playlist in the closed folder cannot be looked up, so the reader drops it; the one
    // that cannot be read is there and loads without lines.
    EXPECT_EQ(json["jukeboxList"].toArray(), QJsonArray({MakeEntry("denied.m3u", "c:\\music\\"),
                                                         MakeEntry("open.m3u", "c:\\music\\")}));
    EXPECT_EQ(lineCounts(json), QList<int>({0, 3}));
    EXPECT_EQ(json["mode"], "MiniPlayer");
    EXPECT_EQ(readFile("c:\\Platterix.ini"), settings);
}

TEST_F(Permissions, ASettingsFileThatCannotBeReadGivesTheDefaultsAndStays) {
    const QByteArray settings = "[Songs]\r\r\n" + MakeEntry("open.m3u", "c:\\music\\").toUtf8() +
                                "\r\r\n[Password]\r\r\r\r\n[Mode]\rOff\r\r\n";
    writeFile("c:\\Platterix.ini", settings);
    chmod("c:\\Platterix.ini", 0);
    const ProgramRun run = inspect({"settings"}, prefix_);
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QJsonObject json = jsonOf(run);
    EXPECT_EQ(json["jukeboxList"].toArray(), QJsonArray());
    EXPECT_EQ(json["mode"], "Simulator");
    EXPECT_EQ(readFile("c:\\Platterix.ini"), settings);
}

TEST_F(Permissions, AReadOnlyHomeFolderKeepsTheOldFileUntilAWriteCanSucceed) {
    // Line feeds only: any write by the program gives other bytes.
    const QByteArray settings = "[Songs]\n" + MakeEntry("open.m3u", "c:\\music\\").toUtf8() +
                                "\n[Password]\n\nOff\n[Mode]\nOn\n";
    writeFile("c:\\Platterix.ini", settings);
    chmod("c:\\", 0555);

    QProcess writer;
    writer.start(prefix_.value(0, PLATTERIX_SETTINGS_WRITER_PATH),
                 prefix_.isEmpty()
                     ? QStringList{"commands"}
                     : prefix_.mid(1) + QStringList{PLATTERIX_SETTINGS_WRITER_PATH, "commands"});
    ASSERT_TRUE(writer.waitForStarted(30'000));
    auto command = [&writer]() -> QByteArray {
        writer.write("write\n");
        while (!writer.canReadLine()) {
            if (!writer.waitForReadyRead(120'000)) return "no answer";
        }
        return writer.readLine().trimmed();
    };

    // The switch to the mini-player mode cannot be written: nothing is said, the old file
    // stays and no temporary file is left.
    EXPECT_EQ(command(), "failed");
    EXPECT_EQ(readFile("c:\\Platterix.ini"), settings);
    EXPECT_EQ(QDir(native("c:\\")).entryList(QDir::Files | QDir::Hidden),
              QStringList{"Platterix.ini"});

    // Once the folder can be written, the next switch (back to the simulator) is written whole.
    chmod("c:\\", 0777);
    EXPECT_EQ(command(), "written");
    writer.closeWriteChannel();
    ASSERT_TRUE(writer.waitForFinished(120'000));
    EXPECT_EQ(writer.exitCode(), 0);
    EXPECT_EQ(writer.readAllStandardError(), QByteArray());
    EXPECT_EQ(readFile("c:\\Platterix.ini"), "[Songs]\r\r\n" +
                                                 MakeEntry("open.m3u", "c:\\music\\").toUtf8() +
                                                 "\r\r\n[Password]\r\rOff\r\r\n[Mode]\rOn\r\r\n");
}

}  // namespace
}  // namespace platterix
