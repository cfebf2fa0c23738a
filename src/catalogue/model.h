#pragma once

#include <QString>

#include <cstdint>
#include <vector>

namespace platterix {

// Sizes and limits of the Catalogue. Albums are numbered from 1; slot 0 is never used.
inline constexpr int kAlbumSlots = 2011;     // AlbumPaths 0..2010
inline constexpr int kMaxAlbums = 2000;      // albums loaded by one reload
inline constexpr int kAlbumLineSlots = 211;  // AlbumLines (album, 0..210)
inline constexpr int kLastAlbumLine = 210;
inline constexpr int kMaxLinesRead = 200;  // lines read from one playlist
inline constexpr int kMaxLineCount = 255;  // AlbumLineCounts is 8 bits
inline constexpr int kAlbumsPerPage = 9;
inline constexpr int kMaxPages = (kMaxAlbums + kAlbumsPerPage - 1) / kAlbumsPerPage;  // 223

// Every playlist of the jukebox list loaded as one Album. All tables are allocated at
// their full size once and keep their index ranges for the whole run.
class Catalogue {
public:
    Catalogue();

    // Path (PathOf of the entry) of the playlist loaded as Album `album`; empty = no Album.
    std::vector<QString> AlbumPaths;
    // Highest line in use of each Album.
    std::vector<std::uint8_t> AlbumLineCounts;
    // Number of Albums loaded by the last reload.
    std::int16_t AlbumCount = 0;

    // Line `line` (0..210) of Album `album` (0..2010): line 2k is the title of song k and
    // line 2k + 1 its path.
    QString& AlbumLines(int album, int line) { return lines_[index(album, line)]; }
    const QString& AlbumLines(int album, int line) const { return lines_[index(album, line)]; }

    int songCount(int album) const { return AlbumLineCounts[album] / 2; }
    const QString& songTitle(int album, int song) const { return AlbumLines(album, 2 * song); }
    const QString& songPath(int album, int song) const { return AlbumLines(album, 2 * song + 1); }

private:
    static std::size_t index(int album, int line);
    std::vector<QString> lines_;
};

// Album shown in `slot` (0..8) of AlbumPage `page` (1-based).
constexpr int AlbumOfSlot(int page, int slot) {
    return kAlbumsPerPage * (page - 1) + slot + 1;
}
constexpr int PageOfAlbum(int album) {
    return (album + kAlbumsPerPage - 1) / kAlbumsPerPage;
}
constexpr int SlotOfAlbum(int album) {
    return (album - 1) % kAlbumsPerPage;
}
// Number of AlbumPages: the Album count divided by 9, rounded up.
constexpr int PageCount(int albumCount) {
    return (albumCount + kAlbumsPerPage - 1) / kAlbumsPerPage;
}

}  // namespace platterix
