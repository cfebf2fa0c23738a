/*
 * Computes a volume limit that falls linearly from from_ to target_ over fadeMs_ after it is
 * lowered, and jumps at once when it is raised.
 */
#include "volume_ceiling.h"

#include <algorithm>
#include <cmath>

namespace platterix {

int VolumeCeiling::at(std::int64_t nowMs) const {
    if (!fadingAt(nowMs)) return target_;
    // E.g. from 80 to 40 over 2000 ms: at 500 ms, done is 0.25 and the ceiling is 70.
    const double done = double(std::max<std::int64_t>(nowMs - fadeStartMs_, 0)) / fadeMs_;
    // Rounded up: the fade never drops below its line, and ends on the target.
    return std::max(target_, int(std::ceil(from_ + (target_ - from_) * done)));
}

bool VolumeCeiling::fadingAt(std::int64_t nowMs) const {
    return fadeMs_ > 0 && nowMs < fadeStartMs_ + fadeMs_;
}

void VolumeCeiling::set(int ceiling, std::int64_t nowMs, int fadeMs, int soundingNow) {
    ceiling = std::clamp(ceiling, 0, 100);
    // The fade starts from what actually sounds, never from above the ceiling in force now.
    const int sounding = std::clamp(std::min(soundingNow, at(nowMs)), 0, 100);
    target_ = ceiling;
    if (fadeMs > 0 && ceiling < sounding) {
        from_ = sounding;
        fadeStartMs_ = nowMs;
        fadeMs_ = fadeMs;
    } else {
        from_ = ceiling;
        fadeMs_ = 0;
    }
}

}  // namespace platterix
