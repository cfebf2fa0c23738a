#include "cover_picture.h"

#include <QFileInfo>
#include <QImageReader>

#include <algorithm>

namespace platterix {

QRect FitPictureInto(const QSize& picture, const QRect& cell) {
    if (picture.isEmpty() || cell.isEmpty()) return {};
    const QSize fitted = picture.scaled(cell.size(), Qt::KeepAspectRatio);
    const QSize shown(std::max(1, fitted.width()), std::max(1, fitted.height()));
    return QRect(cell.x() + (cell.width() - shown.width()) / 2,
                 cell.y() + (cell.height() - shown.height()) / 2, shown.width(), shown.height());
}

PictureSource PictureSource::OfFile(const QString& nativePath) {
    const QFileInfo info(nativePath);
    PictureSource source;
    source.path = nativePath;
    if (info.exists()) {
        source.modified = info.lastModified();
        source.size = info.size();
    }
    return source;
}

QString PictureSource::key() const {
    switch (kind) {
        case Kind::File:
            break;
    }
    return QStringLiteral("file:") + path;
}

QImage DecodePicture(const PictureSource& source, const QSize& box) {
    switch (source.kind) {
        case PictureSource::Kind::File:
            break;
    }
    QImageReader reader(source.path);
    reader.setAutoTransform(true);
    // A picture turned by its orientation tag fits with its sides swapped; the decoder's
    // scaled size is the one before the turn.
    const bool turned = reader.transformation() & QImageIOHandler::TransformationRotate90;
    QSize size = reader.size();
    if (size.isValid() && turned) size.transpose();
    const QRect shown = FitPictureInto(size, QRect(QPoint(0, 0), box));
    if (!shown.isEmpty() && shown.width() < size.width()) {
        QSize scaled = shown.size();
        if (turned) scaled.transpose();
        reader.setScaledSize(scaled);
    }
    return reader.read();
}

}  // namespace platterix
