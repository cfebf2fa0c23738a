#pragma once

#include <QLatin1String>

namespace platterix {

// The values of the marker fields that several windows set and test. The fields keep the
// system's own texts; code on both sides names them through these constants.

// `ScreenReady`: "0" while start-up parks the jukebox screen, "4" once it has released it.
inline constexpr QLatin1String kScreenHeld("0");
inline constexpr QLatin1String kScreenReleased("4");

// `StreamStarted`: "0" until the player reports a new stream, then "4".
inline constexpr QLatin1String kStreamNotStarted("0");
inline constexpr QLatin1String kStreamStarted("4");

// `SplashClosed`: empty at start, "no" while the splash shows the main windows, "si" once
// it has closed.
inline constexpr QLatin1String kSplashHandingOver("no");
inline constexpr QLatin1String kSplashClosed("si");

// `AlbumClickState`: "full" after a press that queued a whole Album (the click that
// follows it opens nothing), "non" otherwise; empty acts as "non".
inline constexpr QLatin1String kWholeAlbumPressed("full");
inline constexpr QLatin1String kNoWholeAlbumPress("non");

// The switch lines of the settings file's "[Password]" (lock enabled) and "[Mode]"
// (simulator mode) sections.
inline constexpr QLatin1String kSwitchOn("On");
inline constexpr QLatin1String kSwitchOff("Off");

}  // namespace platterix
