#include "playlist_parser.h"

#include "model.h"
#include "playlist_header.h"
#include "song_title_line.h"
#include "platform/file_system.h"

#include <QUrl>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <vector>

namespace platterix {

namespace {

// Scratch space of one re-ordering: slots not filled by this call are empty.
using ScratchLines = std::array<QString, 2001>;

// Most songs whose path line still fits the table: path line 2j + 1 <= 210.
constexpr int kMaxSongsInTable = (kLastAlbumLine - 1) / 2;  // 104

QString afterEquals(const QString& line) {
    const qsizetype eq = line.indexOf(u'=');
    return eq < 0 ? line : line.mid(eq + 1);
}

bool hasDrivePrefix(const QString& path) {
    if (path.size() < 3) return false;
    const QChar letter = path.at(0);
    const bool isLetter = (letter >= u'a' && letter <= u'z') || (letter >= u'A' && letter <= u'Z');
    return isLetter && path.at(1) == u':' && (path.at(2) == u'\\' || path.at(2) == u'/');
}

// Fills line k (k = 2, 3, ..., 210) with the scratch slot first + (k - 2) / 2 for titles and
// first + (k - 3) / 2 for paths, stepping by `step` per song.
void placeSongs(Catalogue& catalogue, int album, const ScratchLines& scratch, int firstPath,
                int firstTitle, int step) {
    catalogue.AlbumLines(album, 1).clear();
    for (int k = 3, i = firstPath; k <= kLastAlbumLine; k += 2, i += step) {
        catalogue.AlbumLines(album, k) = scratch[i];
    }
    for (int k = 2, i = firstTitle; k <= kLastAlbumLine; k += 2, i += step) {
        catalogue.AlbumLines(album, k) = scratch[i];
    }
}

// Re-orders the lines of the given layout; returns the new line count.
int reorder(Catalogue& catalogue, int album, PlaylistLayout layout, int linesRead) {
    ScratchLines scratch;
    switch (layout) {
        case PlaylistLayout::PlainList: {
            for (int k = 0; k <= std::min(linesRead, kLastAlbumLine); ++k) {
                scratch[k] = catalogue.AlbumLines(album, k);
            }
            placeSongs(catalogue, album, scratch, 1, 1, 1);
            return 2 * std::min(linesRead, kMaxSongsInTable) + 1;
        }
        case PlaylistLayout::GroupedPls: {
            for (int k = 0; k <= linesRead - 1; ++k) {
                scratch[k] = afterEquals(catalogue.AlbumLines(album, k));
            }
            placeSongs(catalogue, album, scratch, 2, 3, 3);
            return static_cast<int>(std::lround(2.0 * linesRead / 3.0 - 1.0));
        }
        case PlaylistLayout::FileOnlyPls: {
            // The last line read holds the entry count, and a closing "Version=2" after it
            // is no entry either.
            int used = linesRead;
            if (used > 2 && catalogue.AlbumLines(album, used) == u"Version=2") --used;
            for (int k = 2; k <= used - 1; ++k) {
                scratch[k] = afterEquals(catalogue.AlbumLines(album, k));
            }
            placeSongs(catalogue, album, scratch, 2, 2, 1);
            return 2 * std::clamp(used - 2, 0, kMaxSongsInTable);
        }
        case PlaylistLayout::ExtendedM3u:
        case PlaylistLayout::Unrecognised:
            break;
    }
    return linesRead;
}

// The lines a layout counts. Empty lines at the end of a PLS file are no entries: its
// layouts read the entry count and "Version=2" from the last lines, and an editor's closing
// blank line would otherwise turn those into a song.
int linesCounted(const Catalogue& catalogue, int album, PlaylistLayout layout, int readCounter) {
    int lines = readCounter - 1;
    if (layout != PlaylistLayout::GroupedPls && layout != PlaylistLayout::FileOnlyPls) return lines;
    while (lines > 0 && catalogue.AlbumLines(album, lines).isEmpty()) --lines;
    return lines;
}

// The titles of the songs whose title lines say where their artist ends (lines Make
// Playlists writes), by line number; whether the album's artists differ is decided among them.
std::map<int, QString> exactTitlesOf(const Catalogue& catalogue, int album, int count) {
    std::vector<int> lines;
    std::vector<SongTitleParts> parts;
    for (int j = 2; j <= count; j += 2) {
        if (auto read = ReadSongTitleLine(catalogue.AlbumLines(album, j))) {
            lines.push_back(j);
            parts.push_back(std::move(*read));
        }
    }
    const std::vector<QString> shown = ShownSongTitles(parts);
    std::map<int, QString> titles;
    for (std::size_t n = 0; n < lines.size(); ++n) titles.emplace(lines[n], shown[n]);
    return titles;
}

}  // namespace

PlaylistLayout RecognizeLayout(const Catalogue& catalogue, int album) {
    auto line = [&](int n) -> const QString& { return catalogue.AlbumLines(album, n); };
    if (IsExtendedM3uHeader(line(1))) return PlaylistLayout::ExtendedM3u;
    if (LooksLikeM3uPlaylist(line(1))) return PlaylistLayout::PlainList;
    const bool plsStart = LooksLikePlsPlaylist(line(1), line(2));
    // Whether the entries carry titles tells the two PLS layouts apart. A closing "Version=2"
    // does not: playlists of file lines alone often end with it too, and a playlist longer
    // than the lines read has lost it.
    if (plsStart && line(3).left(5) == u"Title") return PlaylistLayout::GroupedPls;
    if (plsStart) return PlaylistLayout::FileOnlyPls;
    return PlaylistLayout::Unrecognised;
}

QString TitleAfterDashOrComma(const QString& line) {
    qsizetype p = line.indexOf(u'-');
    if (p < 0) p = line.indexOf(u',');
    return p < 0 ? line : line.mid(p + 1);
}

QString TitleFromFileName(const QString& line) {
    const QString kept = line.left(std::abs(line.size() - 4));
    const qsizetype slash = std::max(kept.lastIndexOf(u'\\'), kept.lastIndexOf(u'/'));
    return kept.mid(slash + 1);
}

QString ResolveSongPath(const QString& line, const QString& albumPath, const FileSystem& fs) {
    QString x = line;
    if (x.startsWith(QStringLiteral("file://"), Qt::CaseInsensitive)) {
        const QString local = QUrl(x).toLocalFile();
        if (const auto form = fs.fromNative(local)) x = *form;
    } else if (x.startsWith(u'/')) {
        if (const auto form = fs.fromNative(x)) x = *form;
    }
    if (hasDrivePrefix(x)) return x;

    const QString folder = albumPath.left(albumPath.lastIndexOf(u'\\') + 1);
    const bool fromRoot = x.startsWith(u'\\') || x.startsWith(u'/');
    const QString candidate = (fromRoot ? albumPath.left(2) : folder) + x;
    if (fs.isNormalFile(candidate)) return candidate;
    return folder.left(3) + x;
}

void ParseAlbumLines(Catalogue& catalogue, int album, int readCounter, const FileSystem& fs,
                     QStringList* writtenTitles) {
    if (writtenTitles) writtenTitles->clear();
    const PlaylistLayout layout = RecognizeLayout(catalogue, album);
    if (layout == PlaylistLayout::Unrecognised) return;

    const int linesRead = linesCounted(catalogue, album, layout, readCounter);
    const int count = reorder(catalogue, album, layout, linesRead);
    catalogue.AlbumLineCounts[album] = static_cast<std::uint8_t>(count);

    const QString& albumPath = catalogue.AlbumPaths[album];
    const bool dashTitles =
        layout == PlaylistLayout::ExtendedM3u || layout == PlaylistLayout::GroupedPls;
    const std::map<int, QString> exactTitles =
        layout == PlaylistLayout::ExtendedM3u ? exactTitlesOf(catalogue, album, count) : std::map<int, QString>();
    for (int j = 1; j <= count; ++j) {
        QString& text = catalogue.AlbumLines(album, j);
        if (j % 2 == 1) {
            text = ResolveSongPath(text, albumPath, fs);
        } else {
            // A title cut from a file name was written as the song's path: nothing more.
            if (writtenTitles) writtenTitles->append(dashTitles ? text : QString());
            const auto exact = exactTitles.find(j);
            if (exact != exactTitles.end()) {
                text = exact->second;
            } else {
                text = dashTitles ? TitleAfterDashOrComma(text) : TitleFromFileName(text);
            }
        }
    }
    // With an even count the last song's path lies just above the count; resolve it too, so
    // that song can play.
    if (count % 2 == 0 && count + 1 <= kLastAlbumLine) {
        QString& lastPath = catalogue.AlbumLines(album, count + 1);
        if (!lastPath.isEmpty()) lastPath = ResolveSongPath(lastPath, albumPath, fs);
    }
}

}  // namespace platterix
