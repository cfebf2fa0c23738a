#pragma once

#include <cstdint>
#include <optional>

namespace platterix {

// The crossfade's rules: when one song may fade into the next, where in the song the fade
// begins, how loud each of the two songs is on the way, and the volume a player is given for
// that. Times are seconds of the song, or milliseconds of a steady clock.

// The last part of a song is already on its way to the sound output, past where a change of
// its volume still reaches it (libmpv's buffer and the sound server's). The fade-out therefore
// ends this long before the song does; the song is stopped there.
inline constexpr double kFadeEndsBeforeSongEnd = 0.5;
// A fade that would be shorter than this (the song was moved close to its end) is no fade:
// the song plays to its end and the next one follows.
inline constexpr double kShortestFade = 0.25;

// How loud the two songs are (as amplitudes, 0 to 1) at `progress` (0 to 1) of the fade:
// equal power, cos and sin of a quarter turn, so that outgoing² + incoming² stays 1 and the
// two together sound as loud as either alone.
struct FadeGains {
    double outgoing = 1;
    double incoming = 0;
};
FadeGains EqualPowerGains(double progress);

// A song may take part in a fade of `fade` seconds (0: off) when it is at least twice as long
// (and the early end of its fade-out on top): it never fades out while it still fades in.
// A length of 0 (unknown) never fades.
bool LongEnoughToFade(double fade, double duration);

// Where the song that plays should fade into the next one, given where it is now. Empty
// while the fade is still to come, and when it is too late for one (the song was moved past
// its fade); otherwise the fade's length: the whole fade, or what is left when the moment
// was met a little late.
std::optional<double> FadeLengthAt(double fade, double position, double duration);

// Where the next song waits while one plays.
enum class NextSongPlace {
    Behind,  // behind the song in the same player: gapless, no fade
    Aside,   // in the second player, paused and silent, ready to fade in
    Later,   // not yet: the song's own length is still unknown
};
// `loaded`: the song that plays has loaded (its `duration` is known, 0 when it has none);
// `video`: it shows a picture, which stays in one player and never fades.
NextSongPlace PlaceForNext(double fade, bool loaded, double duration, bool video);

// The volume a player is given (libmpv's, 0 to 100) for the operator's volume (0 to 100,
// already within its limits) and a fade's gain (amplitude, 0 to 1). libmpv's volume is
// cubic (amplitude = (volume / 100)³), so the gain enters by its cube root; a fade only ever
// lowers the volume.
double PlayerVolume(int volume, double gain);

// The fade's clock: runs from the start, stands still while the sound is paused.
class FadeClock {
public:
    void start(std::int64_t nowMs);
    void pause(std::int64_t nowMs);
    void resume(std::int64_t nowMs);
    bool paused() const { return pausedAt_.has_value(); }
    // Seconds that sounded since the start.
    double elapsed(std::int64_t nowMs) const;

private:
    std::int64_t startedMs_ = 0;
    std::int64_t pausedMs_ = 0;  // paused time before the current pause
    std::optional<std::int64_t> pausedAt_;
};

}  // namespace platterix
