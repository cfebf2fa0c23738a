#pragma once

#include <QString>

namespace platterix {

class FileSystem;

// What a slot shows for an Album: its picture, or the default cover with a title over it.
struct AlbumArt {
    QString picture;  // drive-form path of the picture found (its name as stored), or empty
    QString title;    // the text over the default cover (shown when there is no picture)
};

// Looks for the picture beside a playlist: the playlist's path without its ".pls" or ".m3u"
// extension (letter case ignored) followed by ".jpg", ".gif" or ".bmp", in that order.
// Without a picture the title is the playlist's name without that extension; a playlist
// whose name has neither extension has no picture and its whole file name as title.
AlbumArt FindAlbumArt(const QString& albumPath, const FileSystem& fs);

}  // namespace platterix
