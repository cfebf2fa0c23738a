// Fuzz entries for the readers added after the first four: the mount table and volume
// letters, the program's configuration, the playlist maker's lines and the local socket.
#include "fuzz_entries.h"

#include "catalogue/model.h"
#include "catalogue/playlist_loader.h"
#include "catalogue/playlist_maker.h"
#include "make_playlists_tool.h"
#include "platform/drive_map.h"
#include "platform/file_system.h"
#include "platform/volume_letters.h"
#include "settings/drive_letter_memory.h"
#include "settings/program_config.h"
#include "startup/instance_request.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>

#include <algorithm>

namespace platterix::fuzz {

namespace {

// The view points into the fuzzer's buffer without copying, so it is only good while that buffer
// lives; callers copy out what they keep.
QByteArrayView bytesOf(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)};
}

// The input split at NUL bytes into at least `count` sections.
QList<QByteArray> sections(QByteArrayView input, int count) {
    // Parts beyond `count` are left for the caller to ignore, and short inputs are padded with
    // empty parts, so indexing up to count - 1 is always in range: "a\0b" with count 5 gives "a",
    // "b" and three empty parts.
    QList<QByteArray> parts = input.toByteArray().split('\0');
    while (parts.size() < count) parts.append(QByteArray());
    return parts;
}

QStringList linesOf(const QByteArray& bytes) {
    // Blank lines are dropped, so "\n\nx\n" yields just "x"; bytes that are not valid UTF-8 still
    // yield text, never a failure.
    return QString::fromUtf8(bytes).split(u'\n', Qt::SkipEmptyParts);
}

// Each line is read as up to three space-separated fields: the first is unescaped and the second
// and third are taken as they stand. A missing field comes back empty from value(), so a one-word
// line still makes a link. Fields after the third are ignored, and two spaces in a row give an
// empty field.
std::vector<DiskLink> linksOf(const QByteArray& bytes) {
    std::vector<DiskLink> links;
    for (const QString& line : linesOf(bytes)) {
        const QStringList fields = line.split(u' ');
        links.push_back({UnescapeDiskLinkName(fields.value(0)), fields.value(1), fields.value(2)});
    }
    return links;
}

// A function-local static, so the folder is made once on first use and shared by every entry in
// this file. Each entry therefore removes its own files before writing them, so one input's
// leftovers never reach the next run.
const QTemporaryDir& scratch() {
    static const QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/platterix-fuzz-XXXXXX"));
    return dir;
}

// True only when the file opened and every byte was written; a short write counts as failure.
bool writeFile(const QString& path, QByteArrayView bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    return file.write(bytes.data(), bytes.size()) == bytes.size();
}

// An unreadable file and an empty file both come back as an empty array.
QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Each online drive's letter and folder.
QMap<QChar, QString> onlineLetters(const VolumeLetters& letters) {
    QMap<QChar, QString> online;
    for (const Drive& drive : letters.drives) {
        if (!drive.offline) online.insert(drive.letter, drive.root);
    }
    return online;
}

// The rules every assignment keeps: letters run from d to y, which is 22 letters; no letter is
// given twice, offline drives included; and the online count is the mounted count capped at 22, so
// 5 volumes need 5 online drives and 30 volumes need 22.
QString checkLetters(const VolumeLetters& letters, std::size_t mounted) {
    QSet<QChar> seen;
    std::size_t online = 0;
    for (const Drive& drive : letters.drives) {
        if (drive.letter < QChar(u'd') || drive.letter > QChar(u'y')) {
            return QStringLiteral("a volume got the letter %1").arg(drive.letter);
        }
        if (seen.contains(drive.letter)) return QStringLiteral("two drives share a letter");
        seen.insert(drive.letter);
        if (!drive.offline) ++online;
    }
    if (online != std::min<std::size_t>(mounted, 22)) {
        return QStringLiteral("%1 volumes mounted, %2 drives online").arg(mounted).arg(online);
    }
    return {};
}

}  // namespace

// Section 0 is the mount table, 1 the mount folders, 2 and 3 the two sets of links, and 4 the
// configuration's text. Padding to five sections lets an input with no NUL bytes still reach every
// step.
QString FuzzMountTable(const std::uint8_t* data, std::size_t size) {
    const QList<QByteArray> parts = sections(bytesOf(data, size), 5);
    std::vector<VolumeFolder> folders;
    for (const QString& line : linesOf(parts[1])) {
        // A leading "!" marks the folder as empty and is stripped, so "!music" gives folder
        // "music" marked empty, and "!" alone gives an empty name marked empty.
        const bool empty = line.startsWith(u'!');
        folders.push_back({empty ? line.mid(1) : line, empty});
    }
    const std::vector<MountedVolume> mounted = IdentifyVolumes(
        folders, QString::fromUtf8(parts[0]), linksOf(parts[2]), linksOf(parts[3]));
    // Every identified volume must come from one of the folders given.
    if (mounted.size() > folders.size()) return QStringLiteral("more volumes than folders");

    // The letters remembered in the configuration, given, kept, read back and given again:
    // the second time nothing is new and every volume keeps its letter.
    const QString path = scratch().filePath(QStringLiteral("letters.conf"));
    // The ".unreadable" file beside the configuration is removed as well, so a previous input's
    // files cannot affect how this one is read.
    QFile::remove(path);
    QFile::remove(path + QStringLiteral(".unreadable"));
    if (!writeFile(path, parts[4])) return QStringLiteral("the configuration could not be written");
    ProgramConfig config(path);
    // The first start: the letters remembered in the input's configuration are recalled, then
    // every mounted volume is given a letter.
    const VolumeLetters first = AssignVolumeLetters(mounted, RecallVolumeLetters(config));
    if (QString problem = checkLetters(first, mounted.size()); !problem.isEmpty()) return problem;
    // Only the newly learned letters are stored, through the same object that read the file.
    RememberVolumeLetters(config, first.learned);
    // A fresh object, so the second start sees only what reached the disk, not what is held in
    // memory.
    const ProgramConfig reread(path);
    const VolumeLetters second = AssignVolumeLetters(mounted, RecallVolumeLetters(reread));
    if (QString problem = checkLetters(second, mounted.size()); !problem.isEmpty()) return problem;
    // When the write failed, the second start may learn letters again, so the comparison is
    // skipped. Both assignments have still passed checkLetters above.
    if (!config.writeProblem().isEmpty()) return {};  // nothing kept: nothing to compare
    if (!second.learned.empty()) return QStringLiteral("letters kept were learned again");
    // Every online letter must name the same folder at both starts.
    if (onlineLetters(second) != onlineLetters(first)) {
        return QStringLiteral("a volume changed its letter between two starts");
    }
    return {};
}

// The parsed values and kept lines are turned back into text and parsed again; the round trip must
// give the same values and the same kept lines.
QString FuzzProgramConfig(const std::uint8_t* data, std::size_t size) {
    const QByteArrayView input = bytesOf(data, size);
    const ProgramConfigLines lines = ParseProgramConfig(input);
    // Written and read again, the file gives the same values and lines.
    const QByteArray text = ProgramConfigText(lines.values, lines.kept);
    const ProgramConfigLines again = ParseProgramConfig(text);
    if (again.values != lines.values) return QStringLiteral("values changed through a write");
    if (again.kept != lines.kept) return QStringLiteral("kept lines changed through a write");
    // Each kept line must be a single, non-blank line that appears byte for byte in the input.
    for (const QByteArray& line : lines.kept) {
        if (line.contains('\n') || line.trimmed().isEmpty()) return QStringLiteral("a blank or broken line was kept");
        if (!input.contains(line)) return QStringLiteral("a kept line is not the file's");
    }

    // Through the file: nothing of it is lost, whether it can be read or is set aside.
    const QString path = scratch().filePath(QStringLiteral("program.conf"));
    // Both paths are removed first so the previous input's files cannot change how this one is
    // read.
    QFile::remove(path);
    QFile::remove(path + QStringLiteral(".unreadable"));
    if (!writeFile(path, input)) return QStringLiteral("the configuration could not be written");
    ProgramConfig config(path);
    // Records whether the file object read the same kept lines as the parser did from the same
    // bytes. This is only judged below, when no copy was set aside.
    const bool readable = config.keptLines() == lines.kept;
    // Setting a value writes the file. A failure reports the object's own reason.
    if (!config.setValue(QStringLiteral("fuzz/added"), QStringLiteral("yes"))) {
        return QStringLiteral("the configuration could not be saved: ") + config.writeProblem();
    }
    // Read again from disk, so the added value must have been written, not just held in memory.
    const ProgramConfig reread(path);
    if (reread.value(QStringLiteral("fuzz/added")) != u"yes") return QStringLiteral("the change was lost");
    // When a copy was set aside, that copy must hold the input byte for byte, and the remaining
    // comparisons are skipped.
    if (!config.setAsidePath().isEmpty()) {
        if (readFile(config.setAsidePath()) != input) return QStringLiteral("the file set aside is not the file");
        return {};
    }
    // Nothing was set aside, so the file object must have read the input exactly as the parser
    // did.
    if (!readable) return QStringLiteral("a file that was read differs from its lines");
    if (reread.keptLines() != lines.kept) return QStringLiteral("kept lines were lost on disk");
    // Every parsed value must survive the write. The added key is skipped because the input may
    // have set it too, and setValue replaced it.
    for (auto it = lines.values.begin(); it != lines.values.end(); ++it) {
        if (it.key() != u"fuzz/added" && reread.value(it.key()) != it.value()) {
            return QStringLiteral("a value was lost on disk");
        }
    }
    return {};
}

namespace {

// Drive c: for the playlists the maker's lines are loaded from.
struct MakerDrive {
    // Drive c: maps to scratch/maker, so "c:\music\made.m3u" resolves to
    // scratch/maker/music/made.m3u, and the folder is made before any playlist is written there.
    MakerDrive() {
        QDir(scratch().path()).mkpath(QStringLiteral("maker/music"));
        fs = std::make_unique<FileSystem>(
            DriveMap({{u'c', scratch().filePath(QStringLiteral("maker"))}}),
            scratch().filePath(QStringLiteral("maker")));
    }
    std::unique_ptr<FileSystem> fs;
};

// Counts as a break any C0 control (tab included), DEL, the C1 controls 0x80 to 0x9f, and the
// Unicode line and paragraph separators.
bool hasLineBreak(const QString& text) {
    return std::any_of(text.begin(), text.end(), [](QChar c) {
        return c.unicode() < 0x20 || (c.unicode() >= 0x7f && c.unicode() <= 0x9f) ||
               c.unicode() == 0x2028 || c.unicode() == 0x2029;
    });
}

}  // namespace

// Each record is one song: field 0 is the file name, fields 1 to 4 are texts, and fields 5 to 7
// keep only their leading number. Missing fields come back empty, so a record with no 0x01 is a
// bare file name.
QString FuzzPlaylistMakerLines(const std::uint8_t* data, std::size_t size) {
    std::vector<AlbumSong> songs;
    for (const QByteArray& record : bytesOf(data, size).toByteArray().split('\0')) {
        const QList<QByteArray> f = record.split('\x01');
        AlbumSong song;
        song.fileName = QString::fromUtf8(f.value(0));
        song.tags = {true,
                     QString::fromUtf8(f.value(1)),
                     QString::fromUtf8(f.value(2)),
                     QString::fromUtf8(f.value(3)),
                     QString::fromUtf8(f.value(4)),
                     LeadingNumber(QString::fromUtf8(f.value(5))),
                     LeadingNumber(QString::fromUtf8(f.value(6))),
                     LeadingNumber(QString::fromUtf8(f.value(7)))};
        // The walk never hands over names a playlist line cannot hold.
        if (song.fileName.isEmpty() || song.fileName.startsWith(u'.') ||
            QFile::encodeName(song.fileName).size() > 255 ||
            song.fileName.contains(u'\\') || song.fileName.contains(u'/') ||
            std::any_of(song.fileName.begin(), song.fileName.end(),
                        [](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7f; })) {
            // Records with names the walk would not give are dropped. An empty input leaves one
            // empty record, which is dropped here, so songs may be empty.
            continue;
        }
        songs.push_back(song);
    }
    // Sorted before the name and the text are made, so the k-th song loaded below corresponds to
    // songs[k - 1].
    SortAlbumSongs(songs);
    // The folder name passed here holds a line break, so a name that takes it unchanged fails the
    // checks below.
    const QString name = AlbumPlaylistName(songs, QStringLiteral("Fold\ner"));
    // The name must already be a file name, that is, unchanged when passed through
    // FileNameFromText.
    if (name.isEmpty() || name != FileNameFromText(name)) return QStringLiteral("the name is not a file name");
    // At most 200 encoded bytes, no leading dot, no slash and no break of any kind.
    if (QFile::encodeName(name).size() > 200 || name.startsWith(u'.') ||
        name.contains(u'/') || hasLineBreak(name)) {
        return QStringLiteral("the name cannot be a file's: ") + name;
    }

    const QByteArray text = AlbumPlaylistText(songs);
    const QList<QByteArray> lines = text.split('\n');
    // Splitting at '\n' gives the header, two lines per song, and an empty piece after the final
    // CRLF. For 3 songs that is 1 + 6 lines plus the tail, 8 pieces in all, which equals 2 + 2 *
    // 3.
    if (!text.endsWith("\r\n") || lines.size() != 2 + 2 * static_cast<qsizetype>(songs.size())) {
        return QStringLiteral("the playlist does not have two lines a song");
    }
    // Each piece but the empty tail must end in '\r' and hold no other '\r', so no name or tag
    // split a line.
    for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
        if (!lines[i].endsWith('\r') || lines[i].chopped(1).contains('\r')) {
            return QStringLiteral("line %1 is broken").arg(i + 1);
        }
    }

    // Loaded back as a reload loads it: each song's path names its file.
    static const MakerDrive drive;
    if (!writeFile(scratch().filePath(QStringLiteral("maker/music/made.m3u")), text)) {
        return QStringLiteral("the playlist could not be written");
    }
    // Static and shared by every run; each run loads into Album 1 and reads it back at once.
    static const auto catalogue = std::make_unique<Catalogue>();
    LoadAlbum(*catalogue, 1, QStringLiteral("c:\\music\\made.m3u"), *drive.fs);
    // The reader takes the first 200 lines: "#EXTM3U", then two lines a song.
    const int lineCount = static_cast<int>(std::min<std::size_t>(1 + 2 * songs.size(), 200));
    if (catalogue->songCount(1) != lineCount / 2) {
        return QStringLiteral("%1 songs written, %2 loaded").arg(songs.size()).arg(catalogue->songCount(1));
    }
    // The header takes one of the read lines. With 200 lines, 99 songs have their path line read
    // and the 100th has only its first line, so only the first 99 paths are checked.
    const int shown = (lineCount - 1) / 2;  // those whose path line was read
    for (int k = 1; k <= shown; ++k) {
        const QString fileName = songs[static_cast<std::size_t>(k - 1)].fileName.trimmed();
        // Both sides are trimmed, so surrounding spaces in a name do not fail the match.
        if (!catalogue->songPath(1, k).trimmed().endsWith(fileName)) {
            return QStringLiteral("song %1's path does not name its file").arg(k);
        }
    }

    // The report: one line an entry whatever the names hold.
    PlaylistMakerReport report;
    for (const AlbumSong& song : songs) {
        // Every tag text reaches the report, to show that no line break in the tags spreads a
        // report entry over two lines.
        report.made.push_back({QStringLiteral("/m/") + song.tags.title, 1, song.tags.artist});
        report.unreadable.push_back({song.tags.album, song.tags.albumArtist});
    }
    const QStringList reportLines = MakePlaylistsReportLines(report, false);
    // Each song adds one made entry and one unreadable entry; the report must hold one line per
    // entry plus one more, 2n + 1 in all.
    if (reportLines.size() != static_cast<qsizetype>(2 * songs.size() + 1)) {
        return QStringLiteral("the report has a line too many or too few");
    }
    for (const QString& line : reportLines) {
        if (hasLineBreak(line)) return QStringLiteral("a report line breaks: ") + line;
    }
    return {};
}

QString FuzzInstanceRequest(const std::uint8_t* data, std::size_t size) {
    const QByteArrayView input = bytesOf(data, size);
    // The first byte chooses the size of the pieces the bytes arrive in.
    const qsizetype piece = size == 0 ? 1 : 1 + data[0] % 17;
    InstanceRequest request;
    InstanceRequest::Verdict verdict = InstanceRequest::Verdict::Incomplete;
    for (qsizetype at = 0; at < input.size(); at += piece) {
        verdict = request.received(input.sliced(at, std::min(piece, input.size() - at)));
        // After every piece, the room left must stay between 0 and the bound.
        if (request.room() < 0 || request.room() > kMaxRequestBytes) {
            return QStringLiteral("more than the bound is kept");
        }
    }
    // The verdict, worked out plainly from the first kMaxRequestBytes.
    const QByteArrayView head = input.first(std::min(input.size(), kMaxRequestBytes));
    const qsizetype end = head.indexOf('\n');
    using Verdict = InstanceRequest::Verdict;
    // No newline within the bound means TooLong once the bound is reached and Incomplete before
    // it. Otherwise the verdict depends on the line up to and including its first '\n': a match
    // with one of the two known requests, or Unknown. Bytes after that line do not change the
    // verdict.
    Verdict expected = head.size() == kMaxRequestBytes ? Verdict::TooLong : Verdict::Incomplete;
    if (end >= 0) {
        const QByteArrayView line = head.first(end + 1);
        expected = line == kComeForwardRequest ? Verdict::ComeForward
                   : line == kPingRequest      ? Verdict::Ping
                                               : Verdict::Unknown;
    }
    if (verdict != expected) return QStringLiteral("the verdict is not the request's");
    const QByteArrayView answer = InstanceRequest::answer(verdict);
    // An answer is either empty or a single line ending in '\n', never longer than the request
    // bound.
    if (answer.size() > kMaxRequestBytes || (!answer.isEmpty() && !answer.endsWith('\n'))) {
        return QStringLiteral("the answer is not one line");
    }
    return {};
}

}  // namespace platterix::fuzz
