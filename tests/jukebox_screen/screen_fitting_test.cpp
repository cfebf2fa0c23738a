/*
 * Tests the pure helpers that fit the jukebox screen to a display and the touch gesture tracker.
 * Each test feeds small hand-picked inputs and compares the exact results. Some tests cover
 * physical resolution to pixels, clipping the song list and growing a rectangle within bounds.
 * Others cover the parts of other monitors the screen leaves uncovered and the taskbar title. Edge
 * cases include zero, NaN and absurd resolutions, empty or duplicate monitors, and touches that
 * end without a touch-down.
 */
#include "jukebox_screen/screen_fitting.h"
#include "jukebox_screen/touch_gesture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>

// Rectangles in failure messages as the X tools write them.
inline void PrintTo(const QRect& r, std::ostream* os) {
    *os << r.width() << "x" << r.height() << "+" << r.x() << "+" << r.y();
}

namespace platterix {
namespace {

// The table expects results rounded up: 7 mm at 96 dpi is 26.46 px, giving 27; at 160 dpi it is
// 44.09, giving 45. The ratio divides: 192 dpi at ratio 2 gives the same 27 as 96 dpi. A dpi of 0,
// 5, 50000 or NaN, and a ratio of 0, all give the 96 dpi result.
TEST(PixelsForMillimetres, FromThePhysicalResolution) {
    struct Case {
        double mm, dpi, ratio;
        int pixels;
    };
    const Case cases[] = {
        {7, 96, 1, 27},    {7, 100, 1, 28},  {7, 160, 1, 45},  {7, 192, 2, 27},
        {7, 0, 1, 27},     {7, 5, 1, 27},    {7, 50000, 1, 27},  // unknown or made up: 96 dpi
        {7, std::numeric_limits<double>::quiet_NaN(), 1, 27},
        {7, 96, 0, 27},    {25.4, 300, 1, 300},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PixelsForMillimetres(c.mm, c.dpi, c.ratio), c.pixels)
            << c.mm << " mm at " << c.dpi << " dpi, ratio " << c.ratio;
    }
}

TEST(SongListClearOf, EndsAboveTheBackButton) {
    // The 800 x 600 reference: the list reaches 581, the button starts at 571.
    const LayoutRect list{555, 110, 236, 471};
    const LayoutRect back{618, 571, 110, 20};
    // The list bottom is 110 + 471 = 581, past the button top at 571. The clipped list must end
    // the gap of 2 above it, so its height is 571 - 2 - 110 = 459.
    const LayoutRect clear = SongListClearOf(list, back, 2);
    EXPECT_FLOAT_EQ(clear.height, 571 - 2 - 110);
    EXPECT_EQ(clear.top, list.top);
    EXPECT_EQ(clear.width, list.width);
    // A list that already ends above it, and one below it, stay as they are.
    const LayoutRect shortList{555, 110, 200, 300};
    // 110 + 300 = 410 already ends above 569, and the second list starts at 590, below the button
    // top. Neither height changes.
    EXPECT_EQ(SongListClearOf(shortList, back, 2).height, 300);
    const LayoutRect below{555, 590, 236, 5};
    EXPECT_EQ(SongListClearOf(below, back, 2).height, 5);
}

// Bounds are the 800 x 600 reference screen.
TEST(GrowInPlace, KeepsTheCornerAndStaysInside) {
    const QRect bounds(0, 0, 800, 600);
    // Grown leftwards and upwards from its bottom-right corner.
    EXPECT_EQ(GrowInPlace(QRect(720, 552, 72, 45), QSize(150, 60), bounds),
              QRect(642, 537, 150, 60));
    // Large enough already: unchanged.
    EXPECT_EQ(GrowInPlace(QRect(700, 500, 90, 90), QSize(50, 50), bounds),
              QRect(700, 500, 90, 90));
    // Growing past the edge moves it back in; never larger than the bounds.
    EXPECT_EQ(GrowInPlace(QRect(10, 10, 20, 20), QSize(100, 100), bounds), QRect(0, 0, 100, 100));
    // The bottom-right corner 792,597 is kept: 792 - 150 = 642 and 597 - 60 = 537. Growing the 20
    // x 20 box at 10,10 to 100 x 100 would put its left at -70, so it is shifted to 0,0. A request
    // larger than the bounds is clamped to the bounds themselves.
    EXPECT_EQ(GrowInPlace(QRect(10, 10, 20, 20), QSize(900, 700), bounds), bounds);
}

// Each case lists the expected uncovered rectangles in the exact order QList equality demands.
TEST(UncoveredParts, EveryMonitorBesideTheScreenAndNothingUnderIt) {
    const QRect screen(0, 0, 1024, 768);
    struct Case {
        const char* what;
        QList<QRect> monitors;
        QList<QRect> uncovered;
    };
    // The larger mirror yields the full-width band below the screen (1080 - 768 = 312 high) and
    // then the band to its right (1920 - 1024 = 896 wide, screen height). A monitor around the
    // screen yields top, bottom, left and right bands. A duplicate monitor appears once, and a
    // zero-size one is dropped.
    const Case cases[] = {
        {"one monitor", {screen}, {}},
        {"none at all", {}, {}},
        {"a second one to the right", {screen, QRect(1024, 0, 1920, 1080)},
         {QRect(1024, 0, 1920, 1080)}},
        {"one to the left and one above",
         {QRect(-1280, 0, 1280, 1024), screen, QRect(0, -600, 800, 600)},
         {QRect(-1280, 0, 1280, 1024), QRect(0, -600, 800, 600)}},
        {"a larger mirror of the same place: its bands right and below",
         {screen, QRect(0, 0, 1920, 1080)},
         {QRect(0, 768, 1920, 312), QRect(1024, 0, 896, 768)}},
        {"a smaller mirror inside it", {screen, QRect(0, 0, 800, 600)}, {}},
        {"a monitor the screen overlaps in its middle", {QRect(-100, -100, 1224, 968)},
         {QRect(-100, -100, 1224, 100), QRect(-100, 768, 1224, 100), QRect(-100, 0, 100, 768),
          QRect(1024, 0, 100, 768)}},
        {"the same monitor twice, and an empty one",
         {QRect(1024, 0, 800, 600), QRect(1024, 0, 800, 600), QRect(5000, 0, 0, 0)},
         {QRect(1024, 0, 800, 600)}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(UncoveredParts(c.monitors, screen), c.uncovered) << c.what;
    }
    // However many monitors there are, the covers are bounded; the first ones are kept.
    QList<QRect> many;
    // A thousand side-by-side monitors, none overlapping the screen, so every one is uncovered in
    // full.
    for (int i = 1; i <= 1000; ++i) many.append(QRect(1024 * i, 0, 1024, 768));
    const QList<QRect> bounded = UncoveredParts(many, screen);
    EXPECT_EQ(bounded, many.mid(0, kMaxUncoveredParts));
}

TEST(TaskbarTitle, EmptyIsABlank) {
    // An empty title becomes a single space rather than an empty caption.
    EXPECT_EQ(TaskbarTitle(QString()), QString(" "));
    EXPECT_EQ(TaskbarTitle(QStringLiteral("Song")), QString("Song"));
}

// Every case starts at 300,300 at time 1000 and moves halfway to its end point before lifting, so
// the gesture is decided from start, end and hold time. A horizontal swipe counts even when held
// 900 ms. An 80 x 60 slant, a 30 px drag and a long hold followed by a 40 px move all give no
// gesture.
TEST(TouchTracker, TapLongPressSwipeAndDrag) {
    const TouchThresholds limits;
    struct Case {
        const char* what;
        QPointF to;
        qint64 heldMs;
        TouchGesture gesture;
    };
    const QPointF from(300, 300);
    const Case cases[] = {
        {"tap", from + QPointF(3, -2), 120, TouchGesture::Tap},
        {"long press", from, limits.longPressMs + 10, TouchGesture::LongPress},
        {"swipe left", from - QPointF(limits.swipePixels, 10), 200, TouchGesture::SwipeForward},
        {"swipe right", from + QPointF(200, 40), 900, TouchGesture::SwipeBackward},
        {"slanted drag", from + QPointF(80, 60), 200, TouchGesture::None},
        {"short drag", from + QPointF(30, 0), 200, TouchGesture::None},
        {"held then dragged", from + QPointF(0, 40), limits.longPressMs + 10, TouchGesture::None},
    };
    for (const Case& c : cases) {
        TouchTracker tracker(limits);
        tracker.begin(from, 1000);
        tracker.move((from + c.to) / 2);
        EXPECT_EQ(tracker.end(c.to, 1000 + c.heldMs), c.gesture) << c.what;
        // Ending a touch always leaves the tracker up, whatever gesture it reported.
        EXPECT_FALSE(tracker.isDown());
    }
}

TEST(TouchTracker, LongPressActsOnceWhileHeld) {
    TouchTracker tracker;
    tracker.begin({10, 10}, 0);
    EXPECT_FALSE(tracker.takeLongPress(100));
    tracker.move({14, 12});  // a finger trembles a little
    // A move of 4,2 still counts as holding still, so the long press is reported once at 700 ms
    // and never again for the same touch.
    EXPECT_TRUE(tracker.takeLongPress(700));
    EXPECT_FALSE(tracker.takeLongPress(900));
    EXPECT_EQ(tracker.end({12, 10}, 1000), TouchGesture::None);  // already acted on

    tracker.begin({10, 10}, 0);
    // A 50 px move cancels the long press for this touch.
    tracker.move({10, 60});
    EXPECT_FALSE(tracker.takeLongPress(700));  // moved away: no long press
    EXPECT_EQ(tracker.end({10, 10}, 800), TouchGesture::None);
    EXPECT_EQ(tracker.end({10, 10}, 900), TouchGesture::None);  // no touch down
}

}  // namespace
}  // namespace platterix
