/*
 * Turns one Album of a loaded Catalogue into the inspector's JSON object: its lines from 1 up to
 * kLastAlbumLine, its songs from 1 to songCount with title and path, and the cover FindAlbumArt
 * finds for it.
 */
#include "catalogue_json.h"

#include "catalogue/album_art.h"
#include "catalogue/model.h"

#include <QJsonArray>

namespace platterix {

QJsonObject AlbumJson(const Catalogue& catalogue, int album, const FileSystem& fs) {
    QJsonArray lines;
    for (int n = 1; n <= kLastAlbumLine; ++n) lines.append(catalogue.AlbumLines(album, n));
    QJsonArray songs;
    for (int k = 1; k <= catalogue.songCount(album); ++k) {
        songs.append(QJsonObject{{"title", catalogue.songTitle(album, k)},
                                 {"path", catalogue.songPath(album, k)}});
    }
    const AlbumArt art = FindAlbumArt(catalogue, album, fs);
    const bool hasPicture = art.picture.has_value();
    // Exactly one of cover and title is non-null: a found picture gives its text as cover and a
    // null title, and without one the title is given and cover is null.
    return QJsonObject{
        {"number", album},
        {"path", catalogue.AlbumPaths[album]},
        {"lineCount", catalogue.AlbumLineCounts[album]},
        {"lines", lines},
        {"songs", songs},
        {"cover", hasPicture ? QJsonValue(art.picture->text()) : QJsonValue(QJsonValue::Null)},
        {"title", hasPicture ? QJsonValue(QJsonValue::Null) : QJsonValue(art.title)},
    };
}

}  // namespace platterix
