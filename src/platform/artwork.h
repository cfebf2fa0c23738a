#pragma once

#include <QImage>
#include <QSize>

namespace platterix::artwork {

// The program's pictures, painted in code so they stay sharp at any size.

// The splash picture: a record on a dark stage with the product's name.
QImage SplashPicture(const QSize& size);

// The default cover for an album without a picture of its own (170 x 170).
QImage DefaultCover();

// The strip behind the jukebox screen's logo.
QImage LogoStrip(const QSize& size);

// The jukebox screen's mouse pointer: an arrow with a note on it (32 x 32, tip at 4, 2).
QImage JukeboxCursor();

// The program's icon, a record with a glowing label.
QImage AppIcon(int size);

}  // namespace platterix::artwork
