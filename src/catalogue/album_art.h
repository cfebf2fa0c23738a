#pragma once

#include "picture_source.h"

#include <QList>
#include <QStringList>
#include <QString>

#include <optional>

namespace platterix {

class Catalogue;
class FileSystem;

// What a slot shows for an Album: its picture, or the default cover with a title over it.
struct AlbumArt {
    std::optional<PictureSource> picture;  // the picture found, or none
    QString title;  // the text over the default cover (shown when there is no picture)
    // No picture file was found, and the pictures in the Album's songs come next.
    bool songsNext = false;
};

// Looks for an Album's picture file, first rule first:
// 1. beside the playlist: the playlist's path without its ".pls" or ".m3u" extension (letter
//    case ignored) followed by ".jpg", ".gif" or ".bmp", in that order;
// 2. in the playlist's folder: folder, cover, front or album (in that order), each with
//    ".jpg", ".jpeg" or ".png", letter case ignored.
// Without a picture the title is the playlist's name without that extension; a playlist
// whose name has neither extension has no picture and its whole file name as title.
AlbumArt FindAlbumArt(const QString& albumPath, const FileSystem& fs);

// The songs of Album `album` that may carry its picture: the existing song files, in the
// Album's order, as sources not yet looked into.
QList<PictureSource> SongsOfAlbum(const Catalogue& catalogue, int album, const FileSystem& fs);
// The same for songs given by their paths.
QList<PictureSource> SongsOfPaths(const QStringList& paths, const FileSystem& fs);

// 3. The first of these songs whose tags carry a picture (of at most kMaxPictureBytes; the
//    picture is not copied out). Parses the songs (TagLib): safe on any thread, but not
//    cheap. `cancelled` stops the search (none is found then).
std::optional<PictureSource> FindSongPicture(const QList<PictureSource>& songs,
                                             const std::atomic<bool>* cancelled = nullptr);

// The title of the Album loaded from `albumPath`, as the default cover shows it: the
// playlist's name without its ".pls" or ".m3u" extension (letter case ignored), or its whole
// file name when it has neither.
QString AlbumTitleOf(const QString& albumPath);

// All three rules for Album `album` of the Catalogue.
AlbumArt FindAlbumArt(const Catalogue& catalogue, int album, const FileSystem& fs);

}  // namespace platterix
