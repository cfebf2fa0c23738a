#pragma once

namespace platterix {

// The smallest thing a finger hits reliably, and the smallest text read at arm's length.
inline constexpr double kTouchTargetMillimetres = 7.0;
inline constexpr int kMinimumTextPixels = 12;

// Logical pixels for a length on a display, from its physical resolution (dots per inch) and
// its device pixel ratio. A resolution no display has (unknown, or from a made-up physical
// size) counts as 96 dpi.
int PixelsForMillimetres(double millimetres, double physicalDpi, double devicePixelRatio = 1.0);

}  // namespace platterix
