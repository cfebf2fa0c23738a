#include "cover_picture.h"

#include <QImageReader>

namespace platterix {

QImage ReadCoverPicture(const QString& nativePath, const QSize& shownSize) {
    QImageReader reader(nativePath);
    reader.setAutoTransform(true);
    // Covers are stretched over their box, so the decoder may scale straight to it; JPEG
    // files then decode at a fraction of their full size.
    if (shownSize.isValid() && !shownSize.isEmpty()) reader.setScaledSize(shownSize);
    QImage picture = reader.read();
    return picture;
}

}  // namespace platterix
