#include "search_hit_text.h"

#include "album_art.h"
#include "model.h"

namespace platterix {

namespace {

// Titles keep the blanks their playlist gave them; lists show them from their first letter.
QString fromFirstLetter(const QString& title) {
    qsizetype first = 0;
    while (first < title.size() && title[first].isSpace()) ++first;
    return title.mid(first);
}

}  // namespace

SearchHitText TextOfHit(const Catalogue& catalogue, const SearchHit& hit) {
    if (hit.album < 1 || hit.album >= kAlbumSlots) return {};
    const QString album = AlbumTitleOf(catalogue.AlbumPaths[hit.album]);
    if (hit.isAlbum()) {
        const int songs = catalogue.songCount(hit.album);
        return {album, songs == 1 ? QStringLiteral("Album, 1 song")
                                  : QStringLiteral("Album, %1 songs").arg(songs)};
    }
    if (hit.song > catalogue.songCount(hit.album)) return {};
    return {fromFirstLetter(catalogue.songTitle(hit.album, hit.song)), album};
}

}  // namespace platterix
