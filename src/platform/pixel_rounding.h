#pragma once

#include <cmath>

namespace platterix {

// A layout coordinate (unrounded single precision pixels) as the pixel a widget is placed
// at: to the nearest, halves away from zero.
inline int rounded(float value) {
    return static_cast<int>(std::lround(value));
}

}  // namespace platterix
