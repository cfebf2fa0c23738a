/*
 * Pure functions work out the crossfade's timing, gains and player volume from seconds and
 * settings. FadeClock measures the fade's sounding time from millisecond readings that the caller
 * passes in.
 */
#include "crossfade.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace platterix {

FadeGains EqualPowerGains(double progress) {
    // A non-finite progress counts as the fade's start: the outgoing song is full and the incoming
    // one silent. At 0.5 both gains are about 0.707.
    const double p = std::isfinite(progress) ? std::clamp(progress, 0.0, 1.0) : 0.0;
    const double angle = p * std::numbers::pi / 2;
    // Exact at both ends: the outgoing song is silent at the end, the incoming one at the start.
    if (p >= 1.0) return {0.0, 1.0};
    return {std::cos(angle), std::sin(angle)};
}

bool LongEnoughToFade(double fade, double duration) {
    // With a 5-second fade a song needs at least 10.5 seconds: two fades plus the half second cut
    // from its end.
    return fade > 0 && std::isfinite(duration) && duration >= 2 * fade + kFadeEndsBeforeSongEnd;
}

std::optional<double> FadeLengthAt(double fade, double position, double duration) {
    if (!LongEnoughToFade(fade, duration) || !std::isfinite(position)) return std::nullopt;
    const double end = duration - kFadeEndsBeforeSongEnd;
    // Take fade 5 and duration 200: the fade is due from 194.5. At 197 the result is the 2.5
    // seconds left. At 199.4 the result is nothing, since 0.1 is under the shortest fade.
    if (position < end - fade) return std::nullopt;
    const double left = end - position;
    if (left < kShortestFade) return std::nullopt;
    return std::min(fade, left);
}

NextSongPlace PlaceForNext(double fade, bool loaded, double duration, bool video) {
    if (fade <= 0) return NextSongPlace::Behind;
    if (!loaded) return NextSongPlace::Later;
    return LongEnoughToFade(fade, duration) && !video ? NextSongPlace::Aside
                                                      : NextSongPlace::Behind;
}

double PlayerVolume(int volume, double gain) {
    const double g = std::isfinite(gain) ? std::clamp(gain, 0.0, 1.0) : 0.0;
    // Volume 80 with gain 0.125 gives 80 x 0.5 = 40.
    return std::clamp(volume, 0, 100) * std::cbrt(g);
}

void FadeClock::start(std::int64_t nowMs) {
    startedMs_ = nowMs;
    pausedMs_ = 0;
    pausedAt_.reset();
}

void FadeClock::pause(std::int64_t nowMs) {
    if (!pausedAt_) pausedAt_ = nowMs;
}

void FadeClock::resume(std::int64_t nowMs) {
    if (!pausedAt_) return;
    pausedMs_ += std::max<std::int64_t>(0, nowMs - *pausedAt_);
    pausedAt_.reset();
}

// Take a start at 1000, a pause at 3000 and a resume at 5000. At 6000 this gives 3 seconds. While
// paused, it counts only up to the pause.
double FadeClock::elapsed(std::int64_t nowMs) const {
    const std::int64_t until = pausedAt_ ? *pausedAt_ : nowMs;
    return std::max<std::int64_t>(0, until - startedMs_ - pausedMs_) / 1000.0;
}

}  // namespace platterix
