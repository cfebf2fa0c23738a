#include "cover_picture.h"

#include <QBuffer>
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

QImage DecodePicture(const PictureSource& source, const QSize& box) {
    QByteArray bytes = ReadPictureBytes(source);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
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
