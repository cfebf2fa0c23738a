/*
 * Writes an extended M3U playlist into each album folder found under a chosen folder.
 * MakeAlbumPlaylists scans the folders and reads each song's tags. It sorts the songs by disc,
 * track and natural file-name order. It names the playlist from the album tag, the artist and disc
 * hints in folder names, then renders a title line and a file line for each song. Names are made
 * fit for file systems and numbered "(2)" to "(99)" when taken, and files go through a
 * NewFileBatch committed 64 at a time, where a name taken in the meantime is retried at later
 * numbers. Every folder's outcome lands in the PlaylistMakerReport, and the progress callback can
 * cancel the run.
 */
#include "playlist_maker.h"

#include "platform/error_text.h"
#include "platform/new_file.h"
#include "song_title_line.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <fcntl.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <tuple>

namespace platterix {

namespace {

constexpr int kMaxNameBytes = 200;  // leaves room for " (99).m3u" within any file system's 255
// Attempt 1 is the plain name; attempts 2 to 99 add a number.
constexpr int kMaxNameTries = 99;
const QString kVariousArtists = QStringLiteral("Various Artists");

// Control characters below 0x20, DEL and the nine characters in `forbidden` are the ones
// FileNameFromText replaces with "_".
bool isForbiddenInName(QChar c) {
    static const QString forbidden = QStringLiteral("/\\:*?\"<>|");
    return c.unicode() < 0x20 || c.unicode() == 0x7f || forbidden.contains(c);
}

bool isEndTrim(QChar c) {
    return c == u'.' || c.isSpace();
}

// Trims dots and white space at both ends. Example: " .Live.. " becomes "Live".
QString trimEnds(QString text) {
    qsizetype start = 0;
    while (start < text.size() && isEndTrim(text.at(start))) ++start;
    qsizetype end = text.size();
    while (end > start && isEndTrim(text.at(end - 1))) --end;
    return text.mid(start, end - start);
}

// A dot at position 0 is not an extension, so ".hidden" stays whole, while "a.b.mp3" gives "a.b".
QString withoutExtension(const QString& fileName) {
    const qsizetype dot = fileName.lastIndexOf(u'.');
    return dot > 0 ? fileName.left(dot) : fileName;
}

QString songLine(const AlbumSong& song) {
    const SongTags& t = song.tags;
    // An untitled song is named by its file name without extension, and its artist tag is left
    // out.
    if (t.title.isEmpty()) return SongTitleLine(t.seconds, QString(), withoutExtension(song.fileName));
    return SongTitleLine(t.seconds, t.artist, t.title);
}

// Takes the first non-empty album artist. Failing that, it takes the artist when every song that
// names one agrees, "Various Artists" as soon as two differ, and an empty string when none names
// one.
QString albumArtist(const std::vector<AlbumSong>& songs) {
    for (const AlbumSong& song : songs) {
        if (!song.tags.albumArtist.isEmpty()) return song.tags.albumArtist;
    }
    QString shared;
    for (const AlbumSong& song : songs) {
        if (song.tags.artist.isEmpty()) continue;
        if (shared.isEmpty()) {
            shared = song.tags.artist;
        } else if (shared != song.tags.artist) {
            return kVariousArtists;
        }
    }
    return shared;
}

// The disc every song of the folder names, when that is a second or later disc: such a folder
// holds part of an album whatever it is called.
int sharedLaterDisc(const std::vector<AlbumSong>& songs) {
    // Example: discs 2, 2, 2 give 2; discs 2, 3 give 0; any song with disc 0 or 1 gives 0; no
    // songs give 0.
    int disc = 0;
    for (const AlbumSong& song : songs) {
        if (song.tags.disc <= 1 || (disc != 0 && song.tags.disc != disc)) return 0;
        disc = song.tags.disc;
    }
    return disc;
}

// Tells an unreadable song apart from one whose tags only failed to parse, keeping errno for the
// report; the descriptor is closed at once.
bool canOpen(const QString& nativePath, int& error) {
    const int fd = ::open(QFile::encodeName(nativePath).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = errno;
        return false;
    }
    ::close(fd);
    return true;
}

QString numberedName(const QString& name, int attempt) {
    // Example: attempt 1 gives "Name.m3u" and attempt 3 gives "Name (3).m3u".
    const QString base = attempt == 1 ? name : QStringLiteral("%1 (%2)").arg(name).arg(attempt);
    return base + QStringLiteral(".m3u");
}

}  // namespace

QString FileNameFromText(const QString& text) {
    QString name = text;
    for (QChar& c : name) {
        if (isForbiddenInName(c)) c = u'_';
    }
    name = trimEnds(name);
    // Shortens by one character at a time until the encoded name fits in 200 bytes; a high
    // surrogate left at the end is dropped too, so half of a pair never remains.
    while (QFile::encodeName(name).size() > kMaxNameBytes) {
        name.chop(1);
        if (!name.isEmpty() && name.back().isHighSurrogate()) name.chop(1);
    }
    // Trimmed again because chopping can leave dots or spaces at the end.
    return trimEnds(name);
}

int DiscOfFolder(const QString& folderName) {
    // "CD1", "cd 2", "Disc 1", "Disk02", "Album (Disc 2)", "CD1 - Live": a word cd, disc or
    // disk followed by a number of one or two digits.
    static const QRegularExpression disc(QStringLiteral("(?:^|[^\\p{L}])(?:cd|disc|disk)[ _.-]?0*(\\d{1,2})(?!\\d)"),
                                         QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = disc.match(folderName);
    // Returns 0 when nothing matches. "CD123" does not match, because of the three-digit
    // look-ahead, and neither does "Abcd1", because its "cd" follows a letter.
    return match.hasMatch() ? match.captured(1).toInt() : 0;
}

QString AlbumPlaylistName(const std::vector<AlbumSong>& songs, const QString& folderName,
                          const QString& parentFolderName) {
    QString album;
    for (const AlbumSong& song : songs) {
        if (!song.tags.album.isEmpty()) {
            album = song.tags.album;
            break;
        }
    }
    // The folder name's disc wins; the songs' shared disc tag is used only when the folder names
    // none.
    int disc = DiscOfFolder(folderName);
    if (disc == 0) disc = sharedLaterDisc(songs);
    QString name;
    if (!album.isEmpty()) {
        const QString artist = albumArtist(songs);
        name = artist.isEmpty() ? album : artist + QStringLiteral(" - ") + album;
    } else if (disc > 0 && !parentFolderName.isEmpty() && DiscOfFolder(folderName) > 0) {
        name = parentFolderName;  // "Album/CD1": the album is the folder above
    } else {
        name = folderName;
    }
    // Example: folder "CD2" under "Greatest" with no album tags gives "Greatest (Disc 2)"; the
    // suffix is skipped when the name already names that disc.
    if (disc > 0 && DiscOfFolder(name) != disc) name += QStringLiteral(" (Disc %1)").arg(disc);
    name = FileNameFromText(name);
    // A name trimmed away to nothing falls back to "Playlist".
    return name.isEmpty() ? QStringLiteral("Playlist") : name;
}

// Compares digit runs by value and everything else by case-folded character. Example: "Track 2"
// sorts before "Track 10".
bool NaturalLess(const QString& a, const QString& b) {
    qsizetype i = 0;
    qsizetype j = 0;
    const auto isDigit = [](QChar c) { return c >= u'0' && c <= u'9'; };
    while (i < a.size() && j < b.size()) {
        if (isDigit(a.at(i)) && isDigit(b.at(j))) {
            qsizetype ei = i;
            qsizetype ej = j;
            while (ei < a.size() && isDigit(a.at(ei))) ++ei;
            while (ej < b.size() && isDigit(b.at(ej))) ++ej;
            // Compare by value: without leading zeros, the longer run is larger.
            qsizetype si = i;
            qsizetype sj = j;
            while (si + 1 < ei && a.at(si) == u'0') ++si;
            while (sj + 1 < ej && b.at(sj) == u'0') ++sj;
            // A shorter run of significant digits is the smaller number: "2" against "10" compares
            // 1 digit with 2.
            if (ei - si != ej - sj) return ei - si < ej - sj;
            const int c = QStringView(a).mid(si, ei - si).compare(QStringView(b).mid(sj, ej - sj));
            if (c != 0) return c < 0;
            i = ei;
            j = ej;
            continue;
        }
        const QChar ca = a.at(i).toCaseFolded();
        const QChar cb = b.at(j).toCaseFolded();
        if (ca != cb) return ca < cb;
        ++i;
        ++j;
    }
    // When one string runs out first, the one with less left over sorts first.
    if ((a.size() - i) != (b.size() - j)) return (a.size() - i) < (b.size() - j);
    return a < b;  // equal as people read them: a fixed order all the same
}

void SortAlbumSongs(std::vector<AlbumSong>& songs) {
    const auto key = [](const AlbumSong& song) {
        // A song without a disc counts as disc 1, and within a disc tracked songs come before
        // untracked ones. Example: disc 0 track 3, then a song with no track, then disc 2 track 1.
        const int disc = song.tags.disc > 0 ? song.tags.disc : 1;
        const bool untracked = song.tags.track <= 0;
        return std::make_tuple(disc, untracked, untracked ? 0 : song.tags.track);
    };
    // A stable sort, so songs equal in key and natural name keep their scanned order.
    std::stable_sort(songs.begin(), songs.end(), [&](const AlbumSong& a, const AlbumSong& b) {
        const auto ka = key(a);
        const auto kb = key(b);
        if (ka != kb) return ka < kb;
        return NaturalLess(a.fileName, b.fileName);
    });
}

QByteArray AlbumPlaylistText(const std::vector<AlbumSong>& songs) {
    // UTF-8 with CRLF line ends: the header, then for each song its title line followed by its
    // file name relative to the folder.
    QString text = QStringLiteral("#EXTM3U\r\n");
    for (const AlbumSong& song : songs) {
        text += songLine(song) + QStringLiteral("\r\n");
        text += song.fileName + QStringLiteral("\r\n");
    }
    return text.toUtf8();
}

namespace {

// A playlist written but not yet named.
struct PendingPlaylist {
    QString folder;
    QString name;  // without extension or number
    // The first free number found when the folder was scanned; commitBatch moves on from it if the
    // name is taken by then.
    int attempt = 1;
    int songs = 0;
    // The playlist's bytes are kept so a retry under another name can write them again.
    QByteArray text;
};

bool nameIsFree(const QString& path) {
    // A dangling symbolic link makes exists false, so it is checked on its own and counted as
    // taken.
    return !QFileInfo::exists(path) && !QFileInfo(path).isSymLink();
}

// The first attempt whose name nothing holds yet, or 0 when every one is taken.
int firstFreeAttempt(const QString& folder, const QString& name) {
    for (int attempt = 1; attempt <= kMaxNameTries; ++attempt) {
        if (nameIsFree(JoinNativePath(folder, numberedName(name, attempt)))) return attempt;
    }
    return 0;
}

void noteMade(PlaylistMakerReport& report, const PendingPlaylist& playlist, int attempt) {
    // Records the path written and the song count, and the un-numbered name when a number had to
    // be added.
    report.made.push_back({JoinNativePath(playlist.folder, numberedName(playlist.name, attempt)),
                           playlist.songs, attempt == 1 ? QString() : numberedName(playlist.name, 1)});
}

// Names the batch's playlists. A name taken since it was chosen moves on to the next number.
void commitBatch(NewFileBatch& batch, std::vector<PendingPlaylist>& pending, PlaylistMakerReport& report) {
    // Each outcome is read with the playlist at the same index in pending, since both were filled
    // in the same order.
    const std::vector<NewFileBatch::Outcome> outcomes = batch.commit();
    for (std::size_t i = 0; i < outcomes.size(); ++i) {
        const PendingPlaylist& playlist = pending[i];
        NewFileResult result = outcomes[i].result;
        QString error = outcomes[i].error;
        QString path = outcomes[i].path;
        int attempt = playlist.attempt;
        // Example: if attempt 3 was taken since the scan, attempts 4, 5 and so on are written
        // directly until one succeeds, another error stops it, or 99 is reached.
        while (result == NewFileResult::Exists && attempt < kMaxNameTries) {
            ++attempt;
            path = JoinNativePath(playlist.folder, numberedName(playlist.name, attempt));
            result = WriteNewFile(path, playlist.text, &error);
        }
        if (result == NewFileResult::Written) {
            noteMade(report, playlist, attempt);
        } else {
            report.notWritten.push_back(
                {path, result == NewFileResult::Exists ? QStringLiteral("every name up to (99) is taken") : error});
        }
    }
    pending.clear();
}

}  // namespace

PlaylistMakerReport MakeAlbumPlaylists(const QString& nativeFolder,
                                       const PlaylistMakerOptions& options) {
    PlaylistMakerReport report;
    // A false answer from the callback cancels the run; with no callback the run is never
    // cancelled.
    const auto tell = [&](int done, int total, const QString& folder) {
        return !options.progress || options.progress({done, total, folder});
    };
    AlbumFolderScan scan =
        ScanAlbumFolders(nativeFolder, [&](const QString& folder) { return tell(0, 0, folder); });
    report.skipped = std::move(scan.withPlaylist);
    report.unreadable = std::move(scan.unreadable);
    report.notFollowed = std::move(scan.notFollowed);
    // Canonical path of the chosen folder, used to refuse any album folder that now leads outside
    // it.
    const QString root = QFileInfo(nativeFolder).canonicalFilePath();
    // A cancelled scan writes nothing but still reports what the scan found.
    if (scan.cancelled) {
        report.cancelled = true;
        return report;
    }

    // Playlists are written in batches with one flush to disk each; a batch is named before
    // the run reports progress past it, and before a cancel returns.
    constexpr int kBatch = 64;
    NewFileBatch batch;
    std::vector<PendingPlaylist> pending;
    const int total = static_cast<int>(scan.albums.size());
    for (int n = 0; n < total; ++n) {
        const AlbumFolder& album = scan.albums[static_cast<std::size_t>(n)];
        // Progress is told before each album, n of total, and a cancel stops the loop before that
        // album is read.
        if (!tell(n, total, album.folder)) {
            report.cancelled = true;
            break;
        }
        std::vector<AlbumSong> songs;
        for (const QString& name : album.songs) {
            const QString path = JoinNativePath(album.folder, name);
            AlbumSong song{name, ReadSongTags(path)};
            int error = 0;
            // A song whose tags cannot be read is still listed, under its file name, as long as
            // the file opens; one that cannot be opened goes to unreadable with the error text.
            if (!song.tags.readable && !canOpen(path, error)) {
                report.unreadable.push_back({path, ErrorText(error)});
                continue;
            }
            songs.push_back(std::move(song));
        }
        // A folder left with no usable songs gets no playlist and no report entry.
        if (songs.empty()) continue;
        SortAlbumSongs(songs);
        PendingPlaylist playlist{album.folder, AlbumPlaylistName(songs, QFileInfo(album.folder).fileName(),
                                                                      QFileInfo(QFileInfo(album.folder).path()).fileName()),
                                 1,
                                 static_cast<int>(songs.size()), AlbumPlaylistText(songs)};
        playlist.attempt = firstFreeAttempt(playlist.folder, playlist.name);
        // When every number is taken, attempt is 0 and the path shown uses number 1.
        const QString path = JoinNativePath(playlist.folder, numberedName(playlist.name, std::max(1, playlist.attempt)));
        if (playlist.attempt == 0) {
            report.notWritten.push_back({path, QStringLiteral("every name up to (99) is taken")});
            continue;
        }
        if (!LiesInside(playlist.folder, root)) {
            report.notWritten.push_back({path, QStringLiteral("its folder now leads out of %1").arg(nativeFolder)});
            continue;
        }
        // A dry run reports the playlist as made under its chosen number and writes nothing.
        if (options.dryRun) {
            noteMade(report, playlist, playlist.attempt);
            continue;
        }
        QString error;
        // A file the batch refuses is reported as not written and is not queued in pending.
        if (!batch.add(path, playlist.text, &error)) {
            report.notWritten.push_back({path, error});
            continue;
        }
        pending.push_back(std::move(playlist));
        // Each full batch of 64 is committed and named before the loop reports progress on the
        // next album.
        if (batch.size() >= kBatch) commitBatch(batch, pending, report);
    }
    // Also runs after a cancel, so every playlist already added to the batch is named before the
    // function returns.
    commitBatch(batch, pending, report);
    // The final progress call, total of total, is made only when the run was not cancelled.
    if (!report.cancelled) tell(total, total, QString());
    return report;
}

}  // namespace platterix
