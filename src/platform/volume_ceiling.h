#pragma once

#include <cstdint>

namespace platterix {

// The loudest the player may sound (0 to 100), on a clock of milliseconds. A ceiling lowered
// while a song sounds is not a jump: the sound goes down to it over a short fade, from the
// loudness it had. A ceiling raised applies at once (what sounds comes up to the volume asked
// for, at most the new ceiling).
class VolumeCeiling {
public:
    static constexpr int kFadeMs = 2000;

    // The ceiling at `nowMs`, part of the way down while a fade lasts.
    int at(std::int64_t nowMs) const;
    // The ceiling the fade leads to (or the ceiling, when there is none).
    int target() const { return target_; }
    bool fadingAt(std::int64_t nowMs) const;

    // A new ceiling at `nowMs`. Lower than `soundingNow` (the loudness that sounds) with
    // `fadeMs` above 0: reached after `fadeMs`, down from `soundingNow`; otherwise at once.
    void set(int ceiling, std::int64_t nowMs, int fadeMs, int soundingNow);

private:
    int target_ = 100;
    int from_ = 100;
    std::int64_t fadeStartMs_ = 0;
    int fadeMs_ = 0;
};

}  // namespace platterix
