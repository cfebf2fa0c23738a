#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <atomic>

namespace platterix {

// The largest picture read, from a file or from a song's tags. Covers are a few MiB.
inline constexpr qint64 kMaxPictureBytes = 64LL * 1024 * 1024;
// The most of a song's tags read to find its picture: the picture and the song's other tags.
inline constexpr qint64 kMaxEmbeddedTagBytes = kMaxPictureBytes + 1024 * 1024;

// Where a cover picture comes from, and which version of it was seen: a picture file, or a
// song whose tags carry the picture. Two sources name the same picture when their kind and
// native path agree; the picture is still the same when the file's modification time and
// size agree too. Covers decoded at display size are kept under this name.
struct PictureSource {
    enum class Kind { File, InSong };
    Kind kind = Kind::File;
    QString path;  // native path of the file that holds the picture
    QString shownPath;  // the same file in drive form, as the operator knows it (may be empty)
    QDateTime modified;
    qint64 size = -1;

    // A picture file, or a song carrying a picture, as it is on disk now.
    static PictureSource OfFile(const QString& nativePath, const QString& shownPath = {});
    static PictureSource InSong(const QString& nativePath, const QString& shownPath = {});

    QString key() const;
    bool sameVersion(const PictureSource& other) const {
        return modified == other.modified && size == other.size;
    }
    // How the picture is named to people: the picture file's path, or "embedded:" followed
    // by the song's path.
    QString text() const;

    friend bool operator==(const PictureSource& a, const PictureSource& b) {
        return a.kind == b.kind && a.path == b.path;
    }
};

// The encoded picture of a source (the file's bytes, or the picture in the song's tags);
// empty when it cannot be read or is larger than kMaxPictureBytes. Only regular files are
// read. `cancelled` stops the reading. Safe on any thread.
QByteArray ReadPictureBytes(const PictureSource& source,
                            const std::atomic<bool>* cancelled = nullptr);

}  // namespace platterix
