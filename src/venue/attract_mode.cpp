/*
 * Decides when attract mode runs and what it draws. AttractMode keeps the last touch time, whether
 * the show runs, when it began and when it last played a song. look() turns the settings and the
 * situation at one moment into a single step, and touch() restarts the idle time. AttractFrameAt,
 * AttractAlbum and AttractCoverPlace depend only on time, index and sizes, so the same moment
 * always gives the same cover at the same place.
 */
#include "attract_mode.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace platterix {

namespace {

constexpr double kCoverShare = 0.7;  // of the viewport, at most
constexpr double kDriftShare = 0.1;  // of the viewport's shorter side, over a cover's time

// Two numbers in [0, 1) that look random but are the same for the same index.
std::pair<double, double> Scatter(int index) {
    // Mixes the index's bits with fixed multipliers and shifts. The top 24 bits give the first
    // number and the 24 bits above the lowest 16 give the second, each divided by 2^24.
    std::uint64_t x = std::uint64_t(index) * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    x ^= x >> 31;
    return {double(x >> 40) / double(1ull << 24), double((x >> 16) & 0xFFFFFF) / double(1ull << 24)};
}

}  // namespace

bool AttractMode::touch(std::int64_t nowMs) {
    lastTouchMs_ = nowMs;
    const bool ended = active_;
    active_ = false;
    return ended;
}

AttractStep AttractMode::look(const AttractSettings& given, const AttractSituation& now) {
    const AttractSettings settings = given.bounded();
    // The first look, or a clock set back, counts as a touch.
    if (!lastTouchMs_ || now.nowMs < *lastTouchMs_) lastTouchMs_ = now.nowMs;
    if (!active_) {
        // With idleSeconds 60 and a last touch at 10000 ms, the show can begin at a look at 70000
        // ms or later. idleSeconds 0 never begins it.
        const bool idleLongEnough = settings.idleSeconds > 0 &&
                                    now.nowMs - *lastTouchMs_ >= std::int64_t(settings.idleSeconds) * 1000;
        if (!idleLongEnough || !now.screenShown || !now.anyAlbum || now.anythingChosen) {
            return AttractStep::Nothing;
        }
        active_ = true;
        startedMs_ = now.nowMs;
        // With no last song, the first song is due at the first silent look of this show.
        lastSongMs_.reset();
        return AttractStep::Begin;
    }
    // Setting idleSeconds to 0 while the show runs ends it, and the end counts as a touch, so the
    // idle time starts over.
    if (settings.idleSeconds == 0 || !now.screenShown || !now.anyAlbum || now.anythingChosen) {
        active_ = false;
        lastTouchMs_ = now.nowMs;
        return AttractStep::End;
    }
    if (lastSongMs_ && now.nowMs < *lastSongMs_) lastSongMs_ = now.nowMs;  // clock set back
    const bool songDue =
        settings.songEverySeconds > 0 &&
        (!lastSongMs_ || now.nowMs - *lastSongMs_ >= std::int64_t(settings.songEverySeconds) * 1000);
    // A due song waits while anything plays; lastSongMs_ stays unchanged, so the song plays at the
    // first silent look.
    if (songDue && now.silent) {
        lastSongMs_ = now.nowMs;
        return AttractStep::PlaySong;
    }
    return AttractStep::Nothing;
}

AttractFrame AttractFrameAt(std::int64_t msSinceStart) {
    msSinceStart = std::max<std::int64_t>(msSinceStart, 0);
    AttractFrame frame;
    // The cap keeps the count inside an int on very long shows.
    frame.cover = int(std::min<std::int64_t>(msSinceStart / kAttractCoverMs, 1 << 30));
    frame.intoCover = msSinceStart % kAttractCoverMs;
    // The very first cover shows at once; every later one fades in.
    frame.opacity = frame.cover == 0 ? 1.0 : std::min(1.0, double(frame.intoCover) / kAttractFadeMs);
    return frame;
}

int AttractAlbum(int first, int index, int count) {
    if (count <= 0) return 0;
    // first is clamped into 1..count and a negative index counts as 0. With first 3 and count 4,
    // indexes 0 to 3 give Albums 3, 4, 1, 2.
    const std::int64_t from = std::clamp(first, 1, count) - 1;
    return int((from + std::max(index, 0)) % count) + 1;
}

QRectF AttractCoverPlace(int index, std::int64_t msIntoCover, QSizeF viewport, QSizeF picture) {
    if (viewport.isEmpty() || picture.isEmpty()) return {};
    // For example, a 1000x800 viewport and a 400x400 picture give scale 0.7 × min(2.5, 2) = 1.4, a
    // size of 560x560, room 440 by 240, and a drift of 80.
    const double scale = kCoverShare * std::min(viewport.width() / picture.width(),
                                                viewport.height() / picture.height());
    const QSizeF size = picture * scale;
    const double roomX = viewport.width() - size.width();
    const double roomY = viewport.height() - size.height();

    const auto [fx, fy] = Scatter(index);
    // The angle lies between 15° and 75° and is taken from the scatter of another index.
    const double angle = (15 + 60 * Scatter(index + 7919).first) * std::numbers::pi / 180;
    // Towards the middle, so that the drift has room.
    const double drift = kDriftShare * std::min(viewport.width(), viewport.height());
    // A cover placed past the middle (fx above 0.5) drifts left and one before it drifts right;
    // the same holds vertically with fy.
    const double dx = drift * std::cos(angle) * (fx > 0.5 ? -1 : 1);
    const double dy = drift * std::sin(angle) * (fy > 0.5 ? -1 : 1);
    const double along = double(std::max<std::int64_t>(msIntoCover, 0)) / kAttractCoverMs;
    // The clamp keeps the whole picture inside the viewport even where the drift would carry it
    // past an edge.
    const double x = std::clamp(fx * roomX + dx * along, 0.0, roomX);
    const double y = std::clamp(fy * roomY + dy * along, 0.0, roomY);
    return QRectF(QPointF(x, y), size);
}

}  // namespace platterix
