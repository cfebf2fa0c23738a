/*
 * Describes where a cover picture lives and reads its bytes. sourceOf stamps a source with the
 * file's current modification time and size. key and text give its cache name and its shown name.
 * ReadPictureBytes reads either a picture file or, through ReadEmbeddedPicture, a song's tags, and
 * both paths are bounded by kMaxPictureBytes.
 */
#include "picture_source.h"

#include "embedded_picture.h"

#include <QFile>
#include <QFileInfo>

namespace platterix {

namespace {

PictureSource sourceOf(PictureSource::Kind kind, const QString& nativePath,
                       const QString& shownPath) {
    const QFileInfo info(nativePath);
    PictureSource source;
    source.kind = kind;
    source.path = nativePath;
    source.shownPath = shownPath;
    // A missing file leaves modified invalid and size at -1, so two sources taken from a missing
    // file compare as the same version.
    if (info.exists()) {
        source.modified = info.lastModified();
        source.size = info.size();
    }
    return source;
}

}  // namespace

PictureSource PictureSource::OfFile(const QString& nativePath, const QString& shownPath) {
    return sourceOf(Kind::File, nativePath, shownPath);
}

PictureSource PictureSource::InSong(const QString& nativePath, const QString& shownPath) {
    return sourceOf(Kind::InSong, nativePath, shownPath);
}

QString PictureSource::key() const {
    // The kind prefix gives one path two distinct keys, one for it as a picture file and one for
    // the picture embedded in it.
    return (kind == Kind::InSong ? QStringLiteral("embedded:") : QStringLiteral("file:")) + path;
}

QString PictureSource::text() const {
    return kind == Kind::InSong ? QStringLiteral("embedded:") + shownPath : shownPath;
}

QByteArray ReadPictureBytes(const PictureSource& source, const std::atomic<bool>* cancelled) {
    // A FIFO or device named like a picture would block or never end.
    if (!QFileInfo(source.path).isFile()) return {};
    if (source.kind == PictureSource::Kind::InSong) {
        return ReadEmbeddedPicture(source.path, cancelled);
    }
    QFile file(source.path);
    // A file over the limit gives nothing rather than a cut-off picture, and the read is capped as
    // well in case the file grows after the size check.
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxPictureBytes) return {};
    return file.read(kMaxPictureBytes);
}

}  // namespace platterix
