/*
 * Drives the screen timer handlers against the recording effects to check the marquee crawl, title
 * and frame blinking, album-view timeout and idle detection. The fixture keeps a ScreenState, a
 * PlayQueue and the recorder. Its RunUntil simulates the window's event loop by firing due timers
 * in time order on the simulated clock. Tests call handlers directly when only tick order matters,
 * and use RunUntil when exact times do.
 */
#include "jukebox_screen/screen_timers.h"

#include "recording_screen_effects.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace platterix {
namespace {

using testing::RecordingScreenEffects;

// Shared state for every test, reset per test by gtest and per case by reassignment where a test
// loops.
class ScreenTimersTest : public ::testing::Test {
protected:
    // Fires every tick due up to `until` (ms), in time order, as the window's timers would.
    void RunUntil(long long until) {
        // Each pass picks the running timer due earliest at or before `until`; on equal times the
        // lower index wins, because the comparison is strict. The clock jumps to that tick, then
        // `dueAt` advances by one interval before the handler runs. A handler that restarts or
        // stops the timer therefore overrides that advance.
        for (;;) {
            int next = -1;
            for (int i = 0; i < 4; ++i) {
                const auto& t = effects.timers[static_cast<std::size_t>(i)];
                if (!t.running || t.dueAt > until) continue;
                if (next < 0 || t.dueAt < effects.timers[static_cast<std::size_t>(next)].dueAt) {
                    next = i;
                }
            }
            if (next < 0) break;
            auto& t = effects.timers[static_cast<std::size_t>(next)];
            effects.now = t.dueAt;
            t.dueAt += t.interval;
            Fire(static_cast<ScreenTimer>(next));
        }
        // Leaves the clock at `until`, so a restart made next by the test counts from there.
        effects.now = until;
    }

    // The switch covers the four timers RunUntil can produce from indices 0 to 3.
    void Fire(ScreenTimer timer) {
        switch (timer) {
            case ScreenTimer::Timer1:
                return Timer1_Timer(state, queue, effects);
            case ScreenTimer::Timer2:
                return Timer2_Timer(state, effects);
            case ScreenTimer::Timer4:
                return Timer4_Timer(state, effects);
            case ScreenTimer::Timer5:
                return Timer5_Timer(state, queue, effects);
        }
    }

    // What opening an Album does to the timers: the user is active, a new 30 s interval.
    void OpenAlbumAt(long long at) {
        // Ticks due before the action fire first, so counters already advanced are kept.
        RunUntil(at);
        NoteUserActivity(state, effects);
        effects.restartTimer(ScreenTimer::Timer2);
    }

    // Puts the title at the head of the queue and builds the marquee the way the tests expect it:
    // title, two spaces, a middle dot.
    void Play(const QString& title, int album) {
        queue.replaceWith(title, QString(), album);
        state.MarqueeText = title + QStringLiteral("  \u00B7");
    }

    // Sorted so it compares directly with `visibleSegments`, which lists indices in ascending
    // order.
    static std::vector<int> FrameOf(int slot) {
        const SlotFrame& f = SlotFrames()[static_cast<std::size_t>(slot)];
        std::vector<int> segments = {f.top, f.bottom, f.left, f.right};
        std::sort(segments.begin(), segments.end());
        return segments;
    }

    ScreenState state;
    PlayQueue queue;
    RecordingScreenEffects effects;
};

// --- Marquee ---------------------------------------------------------------------------------

TEST_F(ScreenTimersTest, LongMarqueeCrawlsAndComesBackAfterItsLength) {
    // 16 characters plus the three-character suffix give 19, one more than the 18-wide marquee, so
    // it must crawl.
    const QString titleOf19 = QStringLiteral(" Fifteen letters");  // 16 + "  ·" = 19
    for (const QString& text : {titleOf19 + QStringLiteral("  \u00B7"),
                                QString::fromUtf8(ScreenState::kProductMarquee)}) {
        SCOPED_TRACE(text.toStdString());
        state.MarqueeText = text;
        queue.replaceWith(titleOf19, QString(), 0);
        const QString twice = text + text;
        // Each tick rotates the text left by one character. The caption is the first kMarqueeWidth
        // characters of that rotation, read from the doubled text. After `text.size()` ticks the
        // text is back where it started.
        for (int tick = 1; tick <= text.size(); ++tick) {
            Timer1_Timer(state, queue, effects);
            ASSERT_EQ(effects.nowPlayingCaption, twice.mid(tick, kMarqueeWidth)) << tick;
            ASSERT_EQ(effects.taskbarCaption, effects.nowPlayingCaption);
            ASSERT_TRUE(effects.nowPlayingVisible);
            ASSERT_EQ(state.MarqueeText, twice.mid(tick, text.size()));
        }
        EXPECT_EQ(state.MarqueeText, text);
        EXPECT_EQ(state.TitleBlinkTicks, 0);
    }
}

// " Fourteen chars" is 15 characters plus the suffix, exactly the marquee width, so nothing
// scrolls.
TEST_F(ScreenTimersTest, ShortMarqueeStandsStillAndBlinksThreeOnOneOff) {
    Play(QStringLiteral(" Fourteen chars"), 1);
    ASSERT_EQ(state.MarqueeText.size(), kMarqueeWidth);
    const QString marquee = state.MarqueeText;
    // The expectations fit hiding on every fourth tick: counts 1 to 3 shown, 4 hidden. The taskbar
    // caption empties on the hidden ticks.
    const std::vector<bool> pattern = {true, true, true, false, true, true, true, false};
    for (std::size_t tick = 0; tick < pattern.size(); ++tick) {
        SCOPED_TRACE(tick);
        Timer1_Timer(state, queue, effects);
        EXPECT_EQ(effects.nowPlayingCaption, QStringLiteral("Fourteen chars"));
        EXPECT_EQ(effects.nowPlayingVisible, pattern[tick]);
        EXPECT_EQ(effects.taskbarCaption, pattern[tick] ? effects.nowPlayingCaption : QString());
    }
    EXPECT_EQ(state.MarqueeText, marquee);
}

// 699 is shown and 700, a multiple of four, is hidden. The counter then restarts low and the next
// tick reads 8, also a multiple of four, so two hidden ticks come in a row before 9 shows both
// again.
TEST_F(ScreenTimersTest, BlinkCountersWrapFrom700To7WithTwoDarkTicksInARow) {
    Play(QStringLiteral(" Short"), 1);
    state.TitleBlinkTicks = 698;
    state.FrameBlinkTicks = 698;
    struct Expected {
        int ticks;
        bool titleShown;
        bool frameShown;
    };
    // 699 shows both; 700 and the wrap to 8 hide both; 9 shows both again.
    for (const Expected& e : std::vector<Expected>{
             {699, true, true}, {700, false, false}, {8, false, false}, {9, true, true}}) {
        SCOPED_TRACE(e.ticks);
        Timer1_Timer(state, queue, effects);
        Timer5_Timer(state, queue, effects);
        EXPECT_EQ(state.TitleBlinkTicks, e.ticks);
        EXPECT_EQ(state.FrameBlinkTicks, e.ticks);
        EXPECT_EQ(effects.nowPlayingVisible, e.titleShown);
        EXPECT_EQ(effects.visibleSegments().empty(), !e.frameShown);
    }
}

// With no marquee text the tick makes no call at all and leaves the blink counter untouched.
TEST_F(ScreenTimersTest, EmptyMarqueeDoesNothing) {
    state.MarqueeText.clear();
    queue.replaceWith(QStringLiteral(" Something"), QString(), 0);
    Timer1_Timer(state, queue, effects);
    EXPECT_EQ(effects.calls, 0);
    EXPECT_EQ(state.TitleBlinkTicks, 0);
}

// --- Album-view and idle timeouts ------------------------------------------------------------

TEST_F(ScreenTimersTest, SongListClosesOnTheThirdTickCounted) {
    struct Case {
        std::vector<long long> openings;
        long long closesAt;
    };
    // Timer2 ticks every 30 s and the view closes on its third counted tick. Opening again
    // restarts the interval but keeps the count. With openings at 0 and 40000, the 30000 tick
    // counts once, then ticks at 70000 and 100000 make three.
    const std::vector<Case> cases = {
        {{0}, 90000},                 // three full intervals from a counter at 0
        {{0, 40000}, 100000},         // 30 s tick already counted: 60 s after the second
        {{0, 40000, 80000}, 110000},  // two ticks counted: 30 s after the third
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.closesAt);
        state = ScreenState();
        effects = RecordingScreenEffects();
        for (long long at : c.openings) OpenAlbumAt(at);
        RunUntil(c.closesAt - 1);
        EXPECT_EQ(effects.queueViews, 0);
        RunUntil(c.closesAt);
        // Closing shows the queue view exactly once, stops Timer2 and zeroes the counter, so no
        // later tick reopens anything.
        EXPECT_EQ(effects.queueViews, 1);
        EXPECT_FALSE(effects.timer(ScreenTimer::Timer2).running);
        EXPECT_EQ(state.AlbumViewTicks, 0);
        RunUntil(c.closesAt + 200000);
        EXPECT_EQ(effects.queueViews, 1);
    }
}

TEST_F(ScreenTimersTest, UserCountsAsGone45To90SecondsAfterTheLastAction) {
    struct Case {
        std::vector<long long> actions;
        long long goneAt;
    };
    // Timer4 ticks every 45 s and the second counted tick marks the user gone. Activity restarts
    // the interval but keeps the count. With an action at 50000, the 45000 tick counted, and the
    // next tick at 95000 is the second. With an action at 30000, nothing was counted, so 75000 and
    // 120000 are needed.
    const std::vector<Case> cases = {
        {{0}, 90000},          // two full intervals
        {{0, 50000}, 95000},   // one tick counted before the action: 45 s after it
        {{0, 30000}, 120000},  // no tick before the action: 90 s after it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.goneAt);
        state = ScreenState();
        effects = RecordingScreenEffects();
        for (long long at : c.actions) {
            RunUntil(at);
            NoteUserActivity(state, effects);
        }
        RunUntil(c.goneAt - 1);
        EXPECT_TRUE(state.UserActive);
        RunUntil(c.goneAt);
        EXPECT_FALSE(state.UserActive);
        EXPECT_EQ(state.IdleTicks, 0);
        EXPECT_FALSE(effects.timer(ScreenTimer::Timer4).running);
    }
}

// --- Now-playing frame -----------------------------------------------------------------------

TEST_F(ScreenTimersTest, FrameBlinksAroundThePlayingSlot) {
    // Album 18 + slot + 1 lands in that slot of page 3, the page already shown. The first Timer5
    // tick hides everything but the frame's four segments, and the second hides those too. No page
    // turn is needed.
    for (int slot = 0; slot < kSlotCount; ++slot) {
        SCOPED_TRACE(slot);
        state = ScreenState();
        effects = RecordingScreenEffects();
        effects.page = 3;
        effects.segments.fill(true);
        queue.replaceWith(QString(), QString(), 18 + slot + 1);  // page 3

        Timer5_Timer(state, queue, effects);
        EXPECT_EQ(effects.visibleSegments(), FrameOf(slot));
        Timer5_Timer(state, queue, effects);
        EXPECT_TRUE(effects.visibleSegments().empty());
        EXPECT_TRUE(effects.pageTurns.empty());
    }
    // Album 14 lies in slot 4 of page 2: its frame is the segments 4, 16, 13 and 11.
    EXPECT_EQ(FrameOf(SlotOfAlbum(14)), (std::vector<int>{4, 11, 13, 16}));
}

// Being active does not hide the frame when the playing album is on the page in view.
TEST_F(ScreenTimersTest, ActiveUserOnThePlayingPageSeesTheFrame) {
    queue.replaceWith(QString(), QString(), 14);
    effects.page = 2;
    state.UserActive = true;
    Timer5_Timer(state, queue, effects);
    EXPECT_EQ(effects.visibleSegments(), FrameOf(4));
}

// Timer5 is started by hand so its 500 ms ticks run alongside the 45 s idle timer.
TEST_F(ScreenTimersTest, BrowsingUserSeesNoFrameUntilIdleThenThePageTurnsBack) {
    Play(QStringLiteral(" Song of Album 14"), 14);
    effects.page = 5;
    effects.segments.fill(true);
    NoteUserActivity(state, effects);
    effects.restartTimer(ScreenTimer::Timer5);

    // While the user browses page 5, every frame tick hides the segments and leaves the page
    // alone.
    RunUntil(89999);
    EXPECT_TRUE(effects.pageTurns.empty());
    EXPECT_EQ(effects.page, 5);
    EXPECT_TRUE(effects.visibleSegments().empty());
    EXPECT_TRUE(state.UserActive);

    // At 90000 the idle timer's second tick marks the user gone. The next frame tick turns back to
    // page 2, where album 14 plays, exactly once.
    RunUntil(90500);
    EXPECT_FALSE(state.UserActive);
    EXPECT_EQ(effects.pageTurns, std::vector<int>{2});
    // From then on the frame blinks around slot 4 of page 2.
    std::vector<std::vector<int>> seen;
    // Four samples 500 ms apart span both phases of the blink, so the frame and the dark state
    // each appear.
    for (long long at = 91000; at <= 92500; at += 500) {
        RunUntil(at);
        seen.push_back(effects.visibleSegments());
    }
    EXPECT_TRUE(std::find(seen.begin(), seen.end(), FrameOf(4)) != seen.end());
    EXPECT_TRUE(std::find(seen.begin(), seen.end(), std::vector<int>{}) != seen.end());
    EXPECT_EQ(effects.pageTurns.size(), 1u);
}

// With an empty queue there is no album to frame, so every segment is hidden and the page stays at
// 4.
TEST_F(ScreenTimersTest, NoAlbumAtTheHeadShowsNoFrameAndTurnsNoPage) {
    queue.clear();  // nothing at the head, as after giving up
    effects.page = 4;
    effects.segments.fill(true);
    for (int tick = 0; tick < 2; ++tick) Timer5_Timer(state, queue, effects);
    EXPECT_TRUE(effects.visibleSegments().empty());
    EXPECT_TRUE(effects.pageTurns.empty());
}

}  // namespace
}  // namespace platterix
