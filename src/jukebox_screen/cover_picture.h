#pragma once

#include "catalogue/picture_source.h"

#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>

namespace platterix {

// Where a picture of `picture` size is drawn in `cell`: as large as fits, its proportions
// kept, centred. An empty rectangle when either size is empty.
QRect FitPictureInto(const QSize& picture, const QRect& cell);

// Decodes a picture right at the size it is shown, fitted into `box` with its proportions
// kept, so that a large file costs little more than a small one (JPEG files decode at a
// fraction of their full size). A null image when it cannot be read or decoded. Safe on any
// thread.
QImage DecodePicture(const PictureSource& source, const QSize& box);

}  // namespace platterix
