#include "platform/crossfade.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace platterix {
namespace {

constexpr double kNan = std::numeric_limits<double>::quiet_NaN();

TEST(Crossfade, TheTwoSongsTogetherAreAsLoudAsEitherAlone) {
    double lastIn = -1;
    for (int step = 0; step <= 100; ++step) {
        const FadeGains g = EqualPowerGains(step / 100.0);
        EXPECT_NEAR(g.outgoing * g.outgoing + g.incoming * g.incoming, 1.0, 1e-9) << step;
        EXPECT_GT(g.incoming, lastIn) << "the incoming song only rises";
        lastIn = g.incoming;
    }
    // Half way each is 3 dB down, not 6 dB as a straight line would have it.
    EXPECT_NEAR(EqualPowerGains(0.5).outgoing, std::sqrt(0.5), 1e-9);
    EXPECT_NEAR(EqualPowerGains(0.5).incoming, std::sqrt(0.5), 1e-9);
}

TEST(Crossfade, GainsStayWithinTheFade) {
    const struct {
        double progress;
        double outgoing;
        double incoming;
    } cases[] = {{0, 1, 0}, {1, 0, 1}, {-3, 1, 0}, {7, 0, 1}, {kNan, 1, 0},
                 {std::numeric_limits<double>::infinity(), 1, 0}};
    for (const auto& c : cases) {
        const FadeGains g = EqualPowerGains(c.progress);
        EXPECT_EQ(g.outgoing, c.outgoing) << c.progress;
        EXPECT_EQ(g.incoming, c.incoming) << c.progress;
    }
}

TEST(Crossfade, OnlyLongEnoughSongsFade) {
    const struct {
        double fade;
        double duration;
        bool fades;
    } cases[] = {
        {0, 300, false},     // off
        {-2, 300, false},    // no such fade
        {3, 0, false},       // length unknown
        {3, kNan, false},
        {3, 6.4, false},     // shorter than twice the fade and its early end
        {3, 6.5, true},
        {12, 300, true},
        {1, 2.5, true},
        {1, 2.4, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LongEnoughToFade(c.fade, c.duration), c.fades) << c.fade << " " << c.duration;
    }
}

TEST(Crossfade, TheFadeBeginsItsLengthBeforeTheSongsEarlyEnd) {
    const double fade = 4;
    const double duration = 200;  // the fade-out ends at 199.5 s
    const struct {
        double position;
        std::optional<double> length;
    } cases[] = {
        {0, std::nullopt},
        {195.49, std::nullopt},       // still to come
        {195.5, 4.0},                 // on time
        {196.0, 3.5},                 // met late: the rest of it
        {199.25, 0.25},               // the shortest fade there is
        {199.3, std::nullopt},        // too late: no fade
        {250, std::nullopt},          // past the end
        {kNan, std::nullopt},
    };
    for (const auto& c : cases) {
        const std::optional<double> length = FadeLengthAt(fade, c.position, duration);
        ASSERT_EQ(length.has_value(), c.length.has_value()) << c.position;
        if (length) {
            EXPECT_NEAR(*length, *c.length, 1e-9) << c.position;
        }
    }
    EXPECT_FALSE(FadeLengthAt(4, 5, 8)) << "a song too short never fades out";
    EXPECT_FALSE(FadeLengthAt(0, 199, 200)) << "off";
}

TEST(Crossfade, TheNextSongWaitsWhereItCanFollow) {
    using Place = NextSongPlace;
    const struct {
        double fade;
        bool loaded;
        double duration;
        bool video;
        Place place;
    } cases[] = {
        {0, false, 0, false, Place::Behind},   // off: gapless as ever
        {0, true, 300, false, Place::Behind},
        {5, false, 0, false, Place::Later},    // its length is not known yet
        {5, true, 300, false, Place::Aside},
        {5, true, 8, false, Place::Behind},    // too short to fade out of
        {5, true, 0, false, Place::Behind},    // no length at all
        {5, true, 300, true, Place::Behind},   // a picture stays in its player
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PlaceForNext(c.fade, c.loaded, c.duration, c.video), c.place)
            << c.fade << " " << c.loaded << " " << c.duration << " " << c.video;
    }
}

TEST(Crossfade, APlayersVolumeIsTheOperatorsLoweredByTheFade) {
    // libmpv's amplitude for a volume v is (v / 100)³.
    const auto amplitude = [](double volume) { return std::pow(volume / 100, 3); };
    for (const int volume : {0, 30, 70, 100}) {
        for (const double gain : {0.0, 0.1, 0.5, 0.9, 1.0}) {
            EXPECT_NEAR(amplitude(PlayerVolume(volume, gain)), amplitude(volume) * gain, 1e-9)
                << volume << " " << gain;
        }
    }
    EXPECT_EQ(PlayerVolume(100, 2.0), 100) << "a fade never raises";
    EXPECT_EQ(PlayerVolume(100, kNan), 0);
    EXPECT_EQ(PlayerVolume(250, 1.0), 100) << "nothing passes the volume's limit";
    EXPECT_EQ(PlayerVolume(-5, 1.0), 0);
}

TEST(Crossfade, TheFadesClockStandsStillWhilePaused) {
    FadeClock clock;
    clock.start(10'000);
    EXPECT_DOUBLE_EQ(clock.elapsed(10'500), 0.5);
    clock.pause(10'500);
    EXPECT_DOUBLE_EQ(clock.elapsed(60'000), 0.5);
    clock.pause(70'000);  // a second pause changes nothing
    clock.resume(80'000);
    EXPECT_DOUBLE_EQ(clock.elapsed(80'250), 0.75);
    clock.resume(90'000);  // nor a second resume
    EXPECT_DOUBLE_EQ(clock.elapsed(80'250), 0.75);
    EXPECT_DOUBLE_EQ(clock.elapsed(5'000), 0) << "a clock set back never runs backwards";
}

}  // namespace
}  // namespace platterix
