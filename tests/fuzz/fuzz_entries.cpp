#include "fuzz_entries.h"

#include "catalogue/collection_file.h"
#include "catalogue/entry_check.h"
#include "catalogue/jukebox_list.h"
#include "catalogue/model.h"
#include "catalogue/playlist_loader.h"
#include "catalogue/saved_list.h"
#include "password/stored_password.h"
#include "platform/drive_map.h"
#include "platform/file_system.h"
#include "platform/line_reader.h"
#include "platform/text_codec.h"
#include "settings/settings_file.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QIODevice>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <algorithm>
#include <memory>

namespace platterix::fuzz {

namespace {

// Drives c:, d: and a drive e: whose root is gone, in one temporary folder made once per
// process. c:\music\ holds a few songs and things that are not songs (a hidden file, a
// folder and a FIFO with song names), so that the resolving of song lines meets them all.
class FuzzDrives {
public:
    FuzzDrives() {
        const QString root = temp_.path();
        for (const char* folder :
             {"c/music/sub", "c/songs", "c/lists", "c/music/folder.mp3", "d/x"}) {
            QDir(root).mkpath(QString::fromLatin1(folder));
        }
        for (const char* file : {"c/music/a.mp3", "c/music/sub/b.mp3", "c/songs/first.mp3",
                                 "c/music/Song.MP3", "c/music/.hidden.mp3", "d/x/second.mp3"}) {
            write(QString::fromLatin1(file), "song");
        }
        ::mkfifo(QFile::encodeName(root + QStringLiteral("/c/music/pipe.mp3")).constData(), 0600);
        const DriveMap map({{u'c', root + QStringLiteral("/c")},
                            {u'd', root + QStringLiteral("/d")},
                            {u'e', root + QStringLiteral("/gone")}});
        fs_ = std::make_unique<FileSystem>(map, root + QStringLiteral("/c"));
    }

    const FileSystem& fs() const { return *fs_; }

    // Writes a file under the temporary folder ("c/music/list.m3u").
    bool write(const QString& relative, QByteArrayView bytes) const {
        QFile file(temp_.path() + u'/' + relative);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
        return file.write(bytes.data(), bytes.size()) == bytes.size();
    }
    QByteArray read(const QString& relative) const {
        QFile file(temp_.path() + u'/' + relative);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private:
    QTemporaryDir temp_{QDir::tempPath() + QStringLiteral("/platterix-fuzz-XXXXXX")};
    std::unique_ptr<FileSystem> fs_;
};

FuzzDrives& drives() {
    static FuzzDrives made;
    return made;
}

QByteArrayView bytesOf(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)};
}

// A device that hands out at most `step` bytes a read and, when `failAt` lies inside the
// input, fails once it gets there, as a pipe or a vanishing file would.
class TrickleDevice : public QIODevice {
public:
    TrickleDevice(QByteArrayView bytes, qsizetype step, qsizetype failAt)
        : bytes_(bytes), step_(step), failAt_(failAt) {}
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char* out, qint64 max) override {
        if (pos_ >= failAt_) return failAt_ < bytes_.size() ? -1 : 0;
        const qint64 n = std::min<qint64>({max, step_, failAt_ - pos_});
        std::copy_n(bytes_.data() + pos_, n, out);
        pos_ += n;
        return n;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QByteArrayView bytes_;
    qsizetype step_;
    qsizetype failAt_;
    qsizetype pos_ = 0;
};

// The line rule written out plainly: a line ends at CR, LF or CR LF; a last line without an
// end counts; a line is cut at the cap and the rest of it skipped; the input ends at the
// reader's byte limit.
QStringList referenceLines(QByteArrayView bytes) {
    bytes = bytes.first(std::min<qsizetype>(bytes.size(), LineReader::kMaxFileBytes));
    QStringList lines;
    QByteArray line;
    bool open = false;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c == '\r' || c == '\n') {
            lines.append(DecodeLine(line));
            line.clear();
            open = false;
            if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
            continue;
        }
        if (line.size() < LineReader::kMaxLineBytes) line.append(c);
        open = true;
    }
    if (open) lines.append(DecodeLine(line));
    return lines;
}

QStringList readLines(QIODevice& device, bool& failed) {
    LineReader reader(device);
    QStringList lines;
    QString line;
    while (reader.readLine(line)) lines.append(line);
    failed = reader.failed();
    return lines;
}

QString compareLines(const QStringList& got, const QStringList& expected, const char* how) {
    if (got == expected) return {};
    qsizetype at = 0;
    while (at < got.size() && at < expected.size() && got[at] == expected[at]) ++at;
    return QStringLiteral("%1: %2 lines read, %3 expected; first difference at line %4")
        .arg(QLatin1String(how))
        .arg(got.size())
        .arg(expected.size())
        .arg(at + 1);
}

// The bytes of a line that a record of `text` puts on disk must fit the reader's cap, or
// reading it back cannot give the same text.
bool fitsOneLine(const QString& text) {
    return text.toUtf8().size() <= LineReader::kMaxLineBytes;
}

bool allFitOneLine(const QStringList& texts) {
    return std::all_of(texts.begin(), texts.end(), fitsOneLine);
}

// What the writers put on disk for a list of entries: the songs header, then each entry as a
// record of its own followed by the record's CR CR LF.
QByteArray expectedRecords(const QStringList& entries) {
    QByteArray bytes = "[Songs]\r\r\n";
    for (qsizetype k = 0; k < entries.size() && k < kMaxSavedEntries; ++k) {
        bytes += entries[k].toUtf8() + "\r\r\n";
    }
    return bytes;
}

// The lines of a block ("[Password]", CR, stored form, CR, switch, CR).
QStringList blockLines(const QString& block) {
    QStringList lines = block.split(u'\r');
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines;
}

QString checkSettingsState(const SettingsState& state, const FileSystem& fs, const char* when) {
    const QString prefix = QLatin1String(when) + QStringLiteral(": ");
    for (const QString& entry : state.jukeboxList.entries()) {
        // An entry on a drive that is not ready (e:) waits for the drive; any other must be there.
        const EntryCheck check = CheckEntry(entry, fs);
        const bool waits = check == EntryCheck::CannotProbe && fs.isOnDriveNotReady(PathOf(entry));
        if (check != EntryCheck::Present && !waits) {
            return prefix + QStringLiteral("an entry whose playlist is missing was kept");
        }
    }
    const QStringList password = blockLines(state.PasswordBlock);
    if (password.size() != 3 || password[0] != u"[Password]") {
        return prefix + QStringLiteral("the password block is not three lines");
    }
    if (state.storedPasswordUnusable) {
        // Kept in the file as it was, but no password is in effect.
        if (!state.storedPassword.isEmpty() || stored_password::IsUsableLine(password[1])) {
            return prefix + QStringLiteral("an unusable password line is in effect");
        }
    } else if (password[1] != state.storedPassword) {
        return prefix + QStringLiteral("the password block does not hold the stored password");
    }
    if (stored_password::IsPlainForm(state.storedPassword)) {
        return prefix + QStringLiteral("a password stayed in plain form");
    }
    if ((password[2] == u"On" && !state.passwordEnabled) ||
        (password[2] == u"Off" && state.passwordEnabled)) {
        return prefix + QStringLiteral("the lock switch does not follow the password block");
    }
    const QStringList mode = blockLines(state.ModeBlock);
    if (mode.size() != 2 || mode[0] != u"[Mode]") {
        return prefix + QStringLiteral("the mode block is not two lines");
    }
    if ((mode[1] == u"On" && state.mode != JukeboxMode::Simulator) ||
        (mode[1] == u"Off" && state.mode != JukeboxMode::MiniPlayer)) {
        return prefix + QStringLiteral("the mode does not follow the mode block");
    }
    return {};
}

}  // namespace

QString FuzzLineReader(const std::uint8_t* data, std::size_t size) {
    const QByteArrayView bytes = bytesOf(data, size);
    QByteArray copy = bytes.toByteArray();

    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    bool failed = false;
    const QStringList lines = readLines(buffer, failed);
    const QStringList expected = referenceLines(bytes);
    if (failed) return QStringLiteral("a buffer read failed");
    if (QString problem = compareLines(lines, expected, "buffer"); !problem.isEmpty()) {
        return problem;
    }
    for (const QString& line : lines) {
        if (line.size() > LineReader::kMaxLineBytes) return QStringLiteral("a line passed the cap");
        if (line.contains(u'\r') || line.contains(u'\n')) {
            return QStringLiteral("a line holds a line end");
        }
    }

    // The same bytes a few at a time; the first byte chooses how few and whether the device
    // fails half-way.
    const qsizetype step = size == 0 ? 1 : 1 + data[0] % 13;
    const bool failing = size > 0 && (data[0] & 0x80) != 0;
    const qsizetype failAt = failing ? bytes.size() / 2 : bytes.size();
    TrickleDevice trickle(bytes, step, failAt);
    trickle.open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    const QStringList trickled = readLines(trickle, failed);
    if (failing && !failed) return QStringLiteral("a failing device was not reported");
    return compareLines(trickled, referenceLines(bytes.first(failAt)), "trickle");
}

QString FuzzPlaylist(const std::uint8_t* data, std::size_t size) {
    const FuzzDrives& d = drives();
    if (!d.write(QStringLiteral("c/music/list.m3u"), bytesOf(data, size))) {
        return QStringLiteral("the playlist could not be written");
    }
    static const auto catalogue = std::make_unique<Catalogue>();
    Catalogue& c = *catalogue;
    // Album 2 holds the lines of a longer playlist loaded before: loading must not depend on
    // them. Album 1 keeps whatever the previous input left.
    for (int line = 1; line <= kLastAlbumLine; ++line) {
        c.AlbumLines(2, line) = QStringLiteral("leftover %1").arg(line);
    }
    c.AlbumLineCounts[2] = kLastAlbumLine;

    const QString albumPath =
        PathOf(MakeEntry(QStringLiteral("list.m3u"), QStringLiteral("c:\\music\\")));
    {
        // As a reload loads: the folder listings kept for the whole pass.
        const FileSystem::ListingCacheScope listings(d.fs());
        LoadAlbum(c, 1, albumPath, d.fs());
    }
    // As a single lookup does: every path probed afresh.
    LoadAlbum(c, 2, albumPath, d.fs());

    if (c.AlbumPaths[1] != albumPath) return QStringLiteral("the Album path is not the playlist's");
    if (c.AlbumLineCounts[1] > kLastAlbumLine) {
        return QStringLiteral("line count %1 lies beyond the table").arg(c.AlbumLineCounts[1]);
    }
    if (c.AlbumLineCounts[1] != c.AlbumLineCounts[2]) {
        return QStringLiteral("the line count depends on earlier loads or on the listing cache");
    }
    for (int line = 0; line <= kLastAlbumLine; ++line) {
        if (c.AlbumLines(1, line) != c.AlbumLines(2, line)) {
            return QStringLiteral("line %1 depends on earlier loads or on the listing cache")
                .arg(line);
        }
        // A resolved path adds at most the playlist's folder to the line read.
        if (c.AlbumLines(1, line).size() > LineReader::kMaxLineBytes + 16) {
            return QStringLiteral("line %1 passed the reader's cap").arg(line);
        }
    }
    return {};
}

QString FuzzSettings(const std::uint8_t* data, std::size_t size) {
    const FuzzDrives& d = drives();
    if (!d.write(QStringLiteral("c/Platterix.ini"), bytesOf(data, size))) {
        return QStringLiteral("the settings file could not be written");
    }
    SettingsState first;
    ReadSettings(d.fs(), first);
    if (QString problem = checkSettingsState(first, d.fs(), "first read"); !problem.isEmpty()) {
        return problem;
    }

    if (!WriteSettings(d.fs(), first)) return QStringLiteral("the settings write failed");
    const QByteArray expected = expectedRecords(first.jukeboxList.entries()) +
                                first.PasswordBlock.toUtf8() + "\r\n" + first.ModeBlock.toUtf8() +
                                "\r\n";
    if (d.read(QStringLiteral("c/Platterix.ini")) != expected) {
        return QStringLiteral("the settings file on disk is not the whole state");
    }

    SettingsState second;
    ReadSettings(d.fs(), second);
    if (QString problem = checkSettingsState(second, d.fs(), "read back"); !problem.isEmpty()) {
        return problem;
    }
    const QStringList& entries = first.jukeboxList.entries();
    if (entries.size() <= kMaxSavedEntries && allFitOneLine(entries) &&
        second.jukeboxList.entries() != entries) {
        return QStringLiteral("the jukebox list changed through a write and a read");
    }
    if (fitsOneLine(first.PasswordBlock) && fitsOneLine(first.ModeBlock) &&
        (second.PasswordBlock != first.PasswordBlock || second.ModeBlock != first.ModeBlock ||
         second.storedPassword != first.storedPassword)) {
        return QStringLiteral("a section changed through a write and a read");
    }
    return {};
}

QString FuzzCollection(const std::uint8_t* data, std::size_t size) {
    const FuzzDrives& d = drives();
    if (!d.write(QStringLiteral("c/lists/in.ctn"), bytesOf(data, size))) {
        return QStringLiteral("the Collection could not be written");
    }
    const FileSystem& fs = d.fs();
    const std::optional<QStringList> read = ReadCollection(QStringLiteral("c:\\lists\\in.ctn"), fs);
    if (!read) return QStringLiteral("a readable Collection was not read");
    for (const QString& entry : *read) {
        if (entry.isEmpty() || entry == u"[Songs]") {
            return QStringLiteral("an empty line or a header became an entry");
        }
        if (entry.contains(u'\r') || entry.contains(u'\n')) {
            return QStringLiteral("an entry holds a line end");
        }
    }

    JukeboxList list;
    list.addAll(*read);
    if (list.count() != read->size()) return QStringLiteral("entries were lost when listed");
    const bool walked = DropMissingCollectionEntries(list, fs);
    // Every entry before the one the walk stopped at (or every entry) names a playlist.
    for (const QString& entry : list.entries()) {
        const EntryCheck check = CheckEntry(entry, fs);
        if (check == EntryCheck::Present) continue;
        if (walked || check == EntryCheck::Missing) {
            return QStringLiteral("the walk kept an entry whose playlist is missing");
        }
        break;
    }

    SavedList saved;
    SnapshotJukeboxList(list, saved);
    if (!WriteCollection(QStringLiteral("c:\\lists\\out.ctn"), saved, fs)) {
        return QStringLiteral("the Collection could not be saved");
    }
    const QStringList& entries = list.entries();
    if (d.read(QStringLiteral("c/lists/out.ctn")) != expectedRecords(entries)) {
        return QStringLiteral("the saved Collection is not the list");
    }
    const std::optional<QStringList> back =
        ReadCollection(QStringLiteral("c:\\lists\\out.ctn"), fs);
    if (!back) return QStringLiteral("a saved Collection could not be opened");
    if (allFitOneLine(entries) &&
        *back != entries.first(std::min<qsizetype>(entries.size(), kMaxSavedEntries))) {
        return QStringLiteral("the entries changed through a save and an open");
    }
    return {};
}

}  // namespace platterix::fuzz
