#include "platform/volume_ceiling.h"
#include "venue/volume_limits.h"

#include <gtest/gtest.h>

namespace platterix {
namespace {

TEST(VolumeLimitsTest, TheLimitOfTheHour) {
    VolumeSettings overMidnight{80, true, QTime(22, 0), QTime(7, 0), 30};
    VolumeSettings afternoon{80, true, QTime(13, 0), QTime(15, 30), 50};
    VolumeSettings none = overMidnight;
    none.quietEnd = none.quietStart;  // no quiet hours at all
    VolumeSettings off = overMidnight;
    off.quietHours = false;
    VolumeSettings quietLouder = afternoon;
    quietLouder.quietMaximum = 95;  // never louder than the maximum
    struct Case {
        const VolumeSettings& settings;
        QTime now;
        std::optional<int> attract;
        int limit;
    };
    const Case cases[] = {
        {overMidnight, QTime(21, 59, 59), {}, 80},
        {overMidnight, QTime(22, 0), {}, 30},
        {overMidnight, QTime(0, 0), {}, 30},
        {overMidnight, QTime(6, 59, 59), {}, 30},
        {overMidnight, QTime(7, 0), {}, 80},
        {afternoon, QTime(12, 59), {}, 80},
        {afternoon, QTime(13, 0), {}, 50},
        {afternoon, QTime(15, 30), {}, 80},
        {none, QTime(22, 0), {}, 80},
        {off, QTime(23, 0), {}, 80},
        {quietLouder, QTime(14, 0), {}, 80},
        {overMidnight, QTime(12, 0), 25, 25},   // attract mode's song
        {overMidnight, QTime(23, 0), 45, 30},   // never louder than the quiet hours
        {overMidnight, QTime(), {}, 80},        // no time: no quiet hours
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.now.toString().toStdString());
        EXPECT_EQ(VolumeLimitAt(c.settings, c.now, c.attract), c.limit);
    }
}

TEST(VolumeCeilingTest, ALowerCeilingFadesDownFromWhatSoundsAndAHigherOneAppliesAtOnce) {
    VolumeCeiling ceiling;
    EXPECT_EQ(ceiling.at(0), 100);
    ceiling.set(30, 1000, 2000, 90);  // quiet hours begin while a song sounds at 90
    struct Point {
        std::int64_t ms;
        int at;
    };
    const Point fade[] = {{1000, 90}, {1500, 75}, {2000, 60}, {2999, 31}, {3000, 30}, {9000, 30}};
    int last = 100;
    for (const Point& point : fade) {
        SCOPED_TRACE(point.ms);
        EXPECT_EQ(ceiling.at(point.ms), point.at);
        EXPECT_LE(ceiling.at(point.ms), last);  // only ever down
        last = ceiling.at(point.ms);
    }
    EXPECT_EQ(ceiling.target(), 30);
    EXPECT_FALSE(ceiling.fadingAt(3000));

    ceiling.set(80, 4000, 2000, 30);  // raised: at once
    EXPECT_EQ(ceiling.at(4000), 80);
    ceiling.set(50, 5000, 2000, 40);  // lower than before, but above what sounds: at once
    EXPECT_EQ(ceiling.at(5000), 50);
    EXPECT_FALSE(ceiling.fadingAt(5000));
    ceiling.set(-20, 6000, 0, 50);  // bounded, and without a fade
    EXPECT_EQ(ceiling.at(6000), 0);
    ceiling.set(400, 7000, 0, 0);
    EXPECT_EQ(ceiling.at(7000), 100);
}

}  // namespace
}  // namespace platterix
