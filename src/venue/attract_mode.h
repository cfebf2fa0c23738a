#pragma once

#include "venue_settings.h"

#include <QRectF>
#include <QSizeF>

#include <cstdint>
#include <optional>

namespace platterix {

// What attract mode does at a look (once a second, on the venue's clock).
enum class AttractStep { Nothing, Begin, End, PlaySong };

// The jukebox as attract mode sees it at a look.
struct AttractSituation {
    std::int64_t nowMs = 0;
    bool screenShown = false;     // the jukebox screen is on the display
    bool anyAlbum = false;        // there are covers to show
    bool anythingChosen = false;  // a visitor's song plays or waits
    bool silent = false;          // nothing plays at all
};

// When attract mode begins and ends, and when it plays a song. It begins once nobody has
// touched the screen for the operator's time while nothing is chosen; any touch, key or coin
// ends it at once, and so does a song being chosen or the screen going away. While it lasts
// and the jukebox is silent, it plays one random song every so often (the first at once).
class AttractMode {
public:
    bool active() const { return active_; }
    std::int64_t startedMs() const { return startedMs_; }

    // A guest's touch, key or coin: the idle time starts again. True when this ended attract
    // mode, which the caller then takes off the screen at once.
    bool touch(std::int64_t nowMs);
    AttractStep look(const AttractSettings& settings, const AttractSituation& now);

private:
    bool active_ = false;
    std::optional<std::int64_t> lastTouchMs_;
    std::int64_t startedMs_ = 0;
    std::optional<std::int64_t> lastSongMs_;
};

// The covers one by one: each for kAttractCoverMs, fading in over the one before during its
// first kAttractFadeMs.
inline constexpr int kAttractCoverMs = 9000;
inline constexpr int kAttractFadeMs = 1500;

struct AttractFrame {
    int cover = 0;              // covers shown since attract mode began, counted from 0
    std::int64_t intoCover = 0;  // milliseconds since that cover began
    double opacity = 1;         // of that cover; the one before shows beneath while below 1
};
AttractFrame AttractFrameAt(std::int64_t msSinceStart);

// The Album of cover `index` (0, 1, ...) when the show began with Album `first` of `count`
// (both from 1): the Albums in turn, from `first` on.
int AttractAlbum(int first, int index, int count);

// Where cover `index` is drawn `msIntoCover` after it began, in a `viewport`: a picture of
// `picture`'s proportions, at most 70 % of the viewport, drifting slowly (a tenth of the
// viewport's shorter side over its time) from a place and in a direction that change from
// cover to cover, so that no picture stays still and over time every part of the viewport is
// lit by turns. Always within the viewport.
QRectF AttractCoverPlace(int index, std::int64_t msIntoCover, QSizeF viewport, QSizeF picture);

}  // namespace platterix
