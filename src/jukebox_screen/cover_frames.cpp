#include "jukebox_screen/cover_frames.h"

#include <algorithm>
#include <cmath>

namespace platterix {

namespace {

// Design pixels at 800 by 600: the selection frame 5 in from the cover's edge, the playing
// frame's pen 1 out from it.
constexpr double kSelectionInset = 5;
constexpr double kPlayingGap = 1;
constexpr double kDesignWidth = 800;
constexpr double kDesignHeight = 600;

}  // namespace

CoverFrames FramesAroundCover(const QRect& drawn, float w, float h, int playingLineWidth, int floorY) {
    // One scale for both directions, so the gaps are even on all four sides of the cover.
    const double scale = std::max(0.5, std::min(w / kDesignWidth, h / kDesignHeight));
    CoverFrames frames;

    const int inset = std::max(1, static_cast<int>(std::lround(kSelectionInset * scale)));
    const int insetX = std::min(inset, std::max(0, (drawn.width() - 2) / 2));
    const int insetY = std::min(inset, std::max(0, (drawn.height() - 2) / 2));
    frames.selection = drawn.adjusted(insetX, insetY, -insetX, -insetY);

    // Pen edges on whole pixels: the pen (square-capped, centred on its line) lies `gap` off
    // the picture, on the window, and a pixel clear of the page bar below; where the room
    // above the bar is short, the pen is made thinner rather than laid over the picture.
    const int gap = std::max(1, static_cast<int>(std::lround(kPlayingGap * scale)));
    const int belowCover = drawn.bottom() + 1 + gap;  // first row the bottom pen may use
    const int pen = std::clamp(floorY - 1 - belowCover, 1, std::max(1, playingLineWidth));
    frames.lineWidth = pen;
    const double half = pen / 2.0;
    const double left = std::max(half, drawn.left() - gap - half);
    const double top = std::max(half, drawn.top() - gap - half);
    const double right = drawn.right() + 1 + gap + half;
    const double bottom = belowCover + half;
    frames.top = QLineF(left, top, right, top);
    frames.bottom = QLineF(left, bottom, right, bottom);
    frames.left = QLineF(left, top, left, bottom);
    frames.right = QLineF(right, top, right, bottom);
    return frames;
}

QRect TitleInsideFrame(const QRect& designed, const QRect& selection, int frameWidth) {
    const int pen = std::max(0, frameWidth);
    const QRect inside = designed & selection.adjusted(pen, pen, -pen, -pen);
    // A frame too small to write in: the title keeps its box rather than vanish.
    return inside.isEmpty() ? designed : inside;
}

}  // namespace platterix
