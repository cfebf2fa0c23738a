#pragma once

#include <QLineF>
#include <QRect>

namespace platterix {

// The green selection frame and the yellow now-playing frame of one slot, placed around the
// cover as it is drawn (its picture fitted into the cell, proportions kept), not around the
// cell: on a wide or tall screen a square cover leaves the cell's sides empty.
struct CoverFrames {
    QRect selection;  // `Shape1(s)`: just inside the cover's edge
    // The four `Line5` segments of the slot: just outside the cover's edge.
    QLineF top;
    QLineF bottom;
    QLineF left;
    QLineF right;
    int lineWidth = 1;  // the segments' pen: the band's, or less where the room is short
};

// `drawn` is the cover's picture rectangle in the window's pixels (the cell itself when the
// slot shows no picture); `w` and `h` the window's inner size, which scales the design's gaps
// (the selection frame 5 pixels inside the cover, the playing frame's pen 1 pixel outside it,
// at 800 by 600). `playingLineWidth` is the band's pen for the segments; no part of them lies
// on the picture, reaches `floorY` or below (the page bar's top), or lies above or left of 0.
CoverFrames FramesAroundCover(const QRect& drawn, float w, float h, int playingLineWidth, int floorY);

// Where a cover's title is written: its designed box (`designed`, the grid cell's), kept inside
// the selection frame `selection` of pen `frameWidth`, so that the frame, when shown, crosses
// none of its letters (a square cover in a wide cell is narrower than the cell).
QRect TitleInsideFrame(const QRect& designed, const QRect& selection, int frameWidth);

}  // namespace platterix
