#pragma once

#include <QImage>
#include <QSize>

namespace platterix::artwork {

// The program's pictures, painted in code so they stay sharp at any size.

// The splash picture: a record on a dark stage with the product's name.
QImage SplashPicture(const QSize& size);

// The default cover for an album without a picture of its own (170 x 170).
QImage DefaultCover();

// The program's icon, a record with a glowing label.
QImage AppIcon(int size);

}  // namespace platterix::artwork
