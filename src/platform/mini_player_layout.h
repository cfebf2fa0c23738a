#pragma once

#include <QRect>
#include <QSize>
#include <QString>

namespace platterix {

// Where the small player puts its parts inside the element's rectangle. From the top: the
// display (the video picture, or the song's name), the position slider, and a row with
// play/pause, the elapsed and total time and the volume wedge. Every part scales with the
// rectangle; the display gives way first when it is very low.
struct MiniPlayerGeometry {
    QRect display;
    QRect position;
    QRect playPause;
    QRect time;
    QRect volume;
    int fontPixelSize = 0;  // the largest text size that suits the control row
};

MiniPlayerGeometry miniPlayerGeometry(QSize size);

// "m:ss" below an hour, "h:mm:ss" from there; nothing sensible (negative, not a number) is 0.
QString playTimeText(double seconds);
// "0:12/3:45", or only the elapsed time while the length is unknown (not positive).
QString elapsedAndTotalText(double elapsed, double total);

}  // namespace platterix
