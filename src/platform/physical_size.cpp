#include "platform/physical_size.h"

#include <cmath>

namespace platterix {

namespace {
// From a small panel held close to a wall-sized screen; outside this the physical size the
// system reports is taken to be wrong.
constexpr double kLowestDpi = 40;
constexpr double kHighestDpi = 1000;
constexpr double kFallbackDpi = 96;
constexpr double kMillimetresPerInch = 25.4;
}  // namespace

int PixelsForMillimetres(double millimetres, double physicalDpi, double devicePixelRatio) {
    const bool plausible =
        std::isfinite(physicalDpi) && physicalDpi >= kLowestDpi && physicalDpi <= kHighestDpi;
    const double dpi = plausible ? physicalDpi : kFallbackDpi;
    const double ratio =
        std::isfinite(devicePixelRatio) && devicePixelRatio > 0 ? devicePixelRatio : 1.0;
    return static_cast<int>(std::ceil(millimetres / kMillimetresPerInch * dpi / ratio));
}

}  // namespace platterix
