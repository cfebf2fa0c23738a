#pragma once

#include "program_config.h"

#include <QList>

namespace platterix {

// How long a song is kept out of random play after it played: until `songs` other songs have
// played, or, when `hours` is above 0, until that many hours have passed.
struct NoRepeatRule {
    static constexpr int kDefaultSongs = 50;
    static constexpr int kMaxSongs = 5000;
    static constexpr int kMaxHours = 168;  // a week

    int songs = kDefaultSongs;
    int hours = 0;

    bool operator==(const NoRepeatRule&) const = default;
    // Within the bounds above; a count or hours outside them become the nearest bound.
    NoRepeatRule bounded() const;
};

// The choices the Mode menu offers, in order, with their captions.
struct NoRepeatChoice {
    const char* caption;
    NoRepeatRule rule;
};
const QList<NoRepeatChoice>& NoRepeatChoices();

// The rule in the program's configuration file: "random/noRepeatSongs" and
// "random/noRepeatHours" (whole numbers). Read leniently: a value that is no number is the
// default, one out of bounds the nearest bound.
NoRepeatRule ReadNoRepeatRule(const ProgramConfig& config);
void RememberNoRepeatRule(ProgramConfig& config, const NoRepeatRule& rule);

// The crossfade between songs: off (0) or 1 to 12 seconds, "playback/crossfadeSeconds" in
// the program's configuration file; off unless the operator chose a length.
inline constexpr int kMinCrossfadeSeconds = 1;
inline constexpr int kMaxCrossfadeSeconds = 12;
// 0 or a length within 1 to 12 s; anything else is off.
int BoundedCrossfadeSeconds(int seconds);
int ReadCrossfadeSeconds(const ProgramConfig& config);
void RememberCrossfadeSeconds(ProgramConfig& config, int seconds);

}  // namespace platterix
