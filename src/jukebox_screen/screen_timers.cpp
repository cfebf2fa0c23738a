/*
 * Tick handlers for the screen's timers, plus the user-activity note. Each reads and updates
 * ScreenState and acts only through ScreenEffects. NoteUserActivity() sets UserActive and restarts
 * Timer4. Timer4 clears UserActive after kIdleTimeoutTicks. Timer5 reads UserActive to decide
 * whether it may turn to the playing Album's page. Timer1 either crawls a long marquee text or
 * blinks the playing title, and Timer2 returns to the queue view after the album-view timeout.
 */
#include "jukebox_screen/screen_timers.h"

#include "catalogue/model.h"
#include "jukebox_screen/layout.h"

namespace platterix {

namespace {

int NextBlinkTick(int ticks) {
    // At the wrap point, 700 is followed by 8 rather than 701, so the counter never grows without
    // bound.
    if (ticks == kBlinkWrapAt) ticks = kBlinkWrapTo;
    return ticks + 1;
}

void HideAllSegments(ScreenEffects& effects) {
    for (int segment = 0; segment < kGridSegmentCount; ++segment) {
        effects.setSegmentVisible(segment, false);
    }
}

}  // namespace

void NoteUserActivity(ScreenState& state, ScreenEffects& effects) {
    state.UserActive = true;
    effects.restartTimer(ScreenTimer::Timer4);
}

void Timer1_Timer(ScreenState& state, const PlayQueue& queue, ScreenEffects& effects) {
    QString& text = state.MarqueeText;
    if (text.isEmpty()) return;

    if (text.size() > kMarqueeWidth) {
        effects.setNowPlayingVisible(true);
        // Rotates the text left by one character each tick: "abc" becomes "bca".
        text = text.mid(1) + text.front();
        const QString window = text.left(kMarqueeWidth);
        effects.setNowPlayingCaption(window);
        effects.setTaskbarCaption(window);
        return;
    }

    // Every queue title starts with a blank.
    const QString title = queue.QueueTitles(0).mid(1);
    effects.setNowPlayingCaption(title);
    state.TitleBlinkTicks = NextBlinkTick(state.TitleBlinkTicks);
    // The title hides on every fourth tick (4, 8, 12, ...), so it shows on three ticks out of
    // four.
    const bool shown = state.TitleBlinkTicks % 4 != 0;
    effects.setNowPlayingVisible(shown);
    effects.setTaskbarCaption(shown ? title : QString());
}

void Timer2_Timer(ScreenState& state, ScreenEffects& effects) {
    ++state.AlbumViewTicks;
    // Ticks 1 and 2 return here. On tick 3 the queue view comes back, the timer stops and the
    // count starts over.
    if (state.AlbumViewTicks < kAlbumViewTimeoutTicks) return;
    effects.ShowQueueView();
    effects.stopTimer(ScreenTimer::Timer2);
    state.AlbumViewTicks = 0;
}

void Timer4_Timer(ScreenState& state, ScreenEffects& effects) {
    ++state.IdleTicks;
    // The first tick returns. On the second, the user is marked gone and the timer stops until
    // NoteUserActivity() restarts it.
    if (state.IdleTicks < kIdleTimeoutTicks) return;
    state.UserActive = false;
    state.IdleTicks = 0;
    effects.stopTimer(ScreenTimer::Timer4);
}

void Timer5_Timer(ScreenState& state, const PlayQueue& queue, ScreenEffects& effects) {
    state.FrameBlinkTicks = NextBlinkTick(state.FrameBlinkTicks);
    const int album = queue.QueueAlbums(0);
    // No Album at the head (the jukebox gave up and stays quiet): no frame, no page turn.
    if (album < 1) {
        HideAllSegments(effects);
        return;
    }
    const int page = PageOfAlbum(album);

    // The page is turned to the playing Album only while the user is idle.
    if (effects.pageScrollValue() != page) {
        // The user is browsing another page: leave it alone and show no frame.
        if (state.UserActive) {
            HideAllSegments(effects);
            return;
        }
        effects.setPageScrollValue(page);
    }

    HideAllSegments(effects);
    // The previous frame is always cleared, and a new one is drawn only on odd ticks, which makes
    // it blink.
    if (state.FrameBlinkTicks % 2 == 0) return;
    const int slot = SlotOfAlbum(album);
    effects.placePlayingFrame(slot);
    const SlotFrame& frame = SlotFrames()[static_cast<std::size_t>(slot)];
    for (int segment : {frame.top, frame.bottom, frame.left, frame.right}) {
        effects.setSegmentVisible(segment, true);
    }
}

}  // namespace platterix
