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

// The least a visitor can use: buttons a finger hits, text read from a step away.
struct MiniPlayerMinimums {
    int buttonSide = 0;  // pixels, both sides of the play/pause button and the volume's width
    int fontPixels = 0;
};
// The minimums on a display of this physical resolution (dots per inch) and pixel ratio.
MiniPlayerMinimums TouchMinimums(double physicalDpi, double devicePixelRatio);

// The parts in a rectangle of `size`; buttons and text never smaller than `minimums` when the
// rectangle is at least miniPlayerMinimumSize(minimums) (a smaller one has its parts in
// proportion to its size).
MiniPlayerGeometry miniPlayerGeometry(QSize size, MiniPlayerMinimums minimums = {});
// The smallest rectangle that holds every part at its minimum, with a time up to "59:59/59:59"
// at the minimum text size.
QSize miniPlayerMinimumSize(MiniPlayerMinimums minimums);

// "m:ss" below an hour, "h:mm:ss" from there; nothing sensible (negative, not a number) is 0.
QString playTimeText(double seconds);
// "0:12/3:45", or only the elapsed time while the length is unknown (not positive).
QString elapsedAndTotalText(double elapsed, double total);

}  // namespace platterix
