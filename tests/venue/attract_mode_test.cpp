#include "venue/attract_mode.h"

#include <gtest/gtest.h>

#include <set>

namespace platterix {
namespace {

AttractSituation Idle(std::int64_t ms) {
    return {.nowMs = ms, .screenShown = true, .anyAlbum = true, .anythingChosen = false, .silent = true};
}

TEST(AttractModeTest, BeginsAfterTheIdleTimeEndsAtATouchAndPlaysSongsWhileSilent) {
    const AttractSettings settings{60, AttractStyle::OverTheWall, 300, 30};
    AttractMode mode;
    struct Step {
        std::int64_t ms;
        AttractSituation (*change)(AttractSituation);
        AttractStep expected;
    };
    const auto same = [](AttractSituation s) { return s; };
    const auto chosen = [](AttractSituation s) { s.anythingChosen = true; s.silent = false; return s; };
    const auto hidden = [](AttractSituation s) { s.screenShown = false; return s; };
    const auto playing = [](AttractSituation s) { s.silent = false; return s; };
    const Step steps[] = {
        {0, same, AttractStep::Nothing},            // the first look starts the idle time
        {59'999, same, AttractStep::Nothing},
        {60'000, hidden, AttractStep::Nothing},     // not while the screen is away
        {60'000, chosen, AttractStep::Nothing},     // not while a chosen song waits
        {60'000, same, AttractStep::Begin},
        {61'000, same, AttractStep::PlaySong},      // its first song at once
        {62'000, same, AttractStep::Nothing},
        {361'000, playing, AttractStep::Nothing},   // due, but something sounds
        {362'000, same, AttractStep::PlaySong},
        {363'000, chosen, AttractStep::End},        // a song chosen ends it
        {364'000, same, AttractStep::Nothing},      // and the idle time starts again
        {423'000, same, AttractStep::Begin},
        {424'000, same, AttractStep::PlaySong},
        {30'000, same, AttractStep::Nothing},       // a clock set back: no song, no stall
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.ms);
        EXPECT_EQ(mode.look(settings, step.change(Idle(step.ms))), step.expected);
    }
    EXPECT_TRUE(mode.active());
    EXPECT_TRUE(mode.touch(31'000));   // a touch ends it, at once
    EXPECT_FALSE(mode.touch(31'500));  // and only once
    EXPECT_EQ(mode.look(settings, Idle(91'499)), AttractStep::Nothing);  // from the last touch
    EXPECT_EQ(mode.look(settings, Idle(91'500)), AttractStep::Begin);

    AttractMode never;  // off by default
    EXPECT_EQ(never.look(AttractSettings{}, Idle(0)), AttractStep::Nothing);
    EXPECT_EQ(never.look(AttractSettings{}, Idle(1'000'000'000)), AttractStep::Nothing);
}

TEST(AttractModeTest, CoversComeInTurnAndNoneStaysStill) {
    EXPECT_EQ(AttractAlbum(3, 0, 5), 3);
    EXPECT_EQ(AttractAlbum(3, 2, 5), 5);
    EXPECT_EQ(AttractAlbum(3, 3, 5), 1);
    EXPECT_EQ(AttractAlbum(9, 0, 5), 5);  // a first Album past the count: the last
    EXPECT_EQ(AttractAlbum(1, 4, 0), 0);

    const AttractFrame fading = AttractFrameAt(kAttractCoverMs + kAttractFadeMs / 2);
    EXPECT_EQ(fading.cover, 1);
    EXPECT_NEAR(fading.opacity, 0.5, 0.01);
    EXPECT_EQ(AttractFrameAt(0).opacity, 1.0);
    EXPECT_EQ(AttractFrameAt(-5).cover, 0);

    const QSizeF viewports[] = {{800, 600}, {1920, 1080}, {1080, 1920}, {300, 40}};
    const QSizeF pictures[] = {{64, 64}, {1000, 200}, {200, 1000}};
    std::set<std::pair<int, int>> corners;
    for (const QSizeF& viewport : viewports) {
        for (const QSizeF& picture : pictures) {
            for (int index = 0; index < 40; ++index) {
                const QRectF start = AttractCoverPlace(index, 0, viewport, picture);
                const QRectF end = AttractCoverPlace(index, kAttractCoverMs - 1, viewport, picture);
                for (const QRectF& place : {start, end}) {
                    EXPECT_TRUE(QRectF(QPointF(), viewport).adjusted(-0.01, -0.01, 0.01, 0.01).contains(place))
                        << index;
                    EXPECT_LE(place.width(), viewport.width() * 0.7 + 0.01);
                }
                EXPECT_NE(start.topLeft(), end.topLeft()) << index;  // it drifts
                if (viewport == QSizeF(800, 600) && picture == QSizeF(64, 64)) {
                    corners.insert({start.center().x() < 400, start.center().y() < 300});
                }
            }
        }
    }
    EXPECT_EQ(corners.size(), 4u);  // over time the covers light every part of the screen
    EXPECT_TRUE(AttractCoverPlace(0, 0, QSizeF(), QSizeF(10, 10)).isEmpty());
}

}  // namespace
}  // namespace platterix
