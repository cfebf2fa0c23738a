/*
 * Places a picture's size centred in a cell with proportions kept, and decodes a source by handing
 * the platform reader's bytes to the decoder, with the same cancel flag passed to both.
 */
#include "cover_picture.h"

#include "platform/picture_decoder.h"

#include <algorithm>

namespace platterix {

QRect FitPictureInto(const QSize& picture, const QRect& cell) {
    if (picture.isEmpty() || cell.isEmpty()) return {};
    const QSize fitted = picture.scaled(cell.size(), Qt::KeepAspectRatio);
    // At least one pixel each way: a 1000x1 picture fitted into 100x100 scales to 100x0 and is
    // drawn as 100x1.
    const QSize shown(std::max(1, fitted.width()), std::max(1, fitted.height()));
    return QRect(cell.x() + (cell.width() - shown.width()) / 2,
                 cell.y() + (cell.height() - shown.height()) / 2, shown.width(), shown.height());
}

QImage DecodePicture(const PictureSource& source, const QSize& box,
                     const std::atomic<bool>* cancelled) {
    return DecodePictureBytes(ReadPictureBytes(source, cancelled), box, cancelled);
}

}  // namespace platterix
