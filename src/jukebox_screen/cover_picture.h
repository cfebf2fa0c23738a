#pragma once

#include <QDateTime>
#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>

namespace platterix {

// Where a picture of `picture` size is drawn in `cell`: as large as fits, its proportions
// kept, centred. An empty rectangle when either size is empty.
QRect FitPictureInto(const QSize& picture, const QRect& cell);

// Where a cover picture comes from, and which version of it was seen. Today a picture file
// (beside the playlist); other kinds of source (a picture inside a song file, say) add a kind
// and are read by DecodePicture(). Two descriptors name the same picture when their kind and
// path agree; the picture is still the same when its modification time and size agree too.
struct PictureSource {
    enum class Kind { File };
    Kind kind = Kind::File;
    QString path;  // native path of the file that holds the picture
    QDateTime modified;
    qint64 size = -1;

    // A picture file as it is on disk now.
    static PictureSource OfFile(const QString& nativePath);

    QString key() const;
    bool sameVersion(const PictureSource& other) const {
        return modified == other.modified && size == other.size;
    }
};

// Decodes a picture right at the size it is shown, fitted into `box` with its proportions
// kept, so that a large file costs little more than a small one (JPEG files decode at a
// fraction of their full size). A null image when it cannot be read or decoded. Safe on any
// thread.
QImage DecodePicture(const PictureSource& source, const QSize& box);

}  // namespace platterix
