#pragma once

#include <QImage>
#include <QSize>
#include <QString>

namespace platterix {

// Reads a cover picture (JPEG, GIF, BMP or any format Qt reads) decoded right at the size it
// is shown, so that a large file costs little more than a small one. A null image when the
// file cannot be read or decoded.
QImage ReadCoverPicture(const QString& nativePath, const QSize& shownSize);

}  // namespace platterix
