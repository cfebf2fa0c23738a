#pragma once

#include "catalogue/picture_source.h"

#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>

#include <atomic>

namespace platterix {

// Where a picture of `picture` size is drawn in `cell`: as large as fits, its proportions
// kept, centred. An empty rectangle when either size is empty.
QRect FitPictureInto(const QSize& picture, const QRect& cell);

// The picture of a source decoded at the size it is shown, fitted into `box` with its
// proportions kept (ReadPictureBytes, then DecodePictureBytes, with their bounds). A null
// image when it cannot be read or decoded, or is refused. `cancelled` stops it. Safe on any
// thread; slow, so never on the screen's.
QImage DecodePicture(const PictureSource& source, const QSize& box,
                     const std::atomic<bool>* cancelled = nullptr);

}  // namespace platterix
