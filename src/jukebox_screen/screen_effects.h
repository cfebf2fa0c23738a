#pragma once

#include <QString>

namespace platterix {

// The jukebox screen's timers: marquee (300 ms), album-view timeout (30 s), idle timeout
// (45 s) and frame blink (500 ms).
enum class ScreenTimer { Timer1, Timer2, Timer4, Timer5 };

// What the jukebox screen's logic does to the window. The logic (pages, selection, queue,
// timers) is plain code over the screen's state; the window implements these calls on its
// widgets, and tests record them.
class ScreenEffects {
public:
    virtual ~ScreenEffects() = default;

    // Restarting stops and starts, so a new full interval begins; tick counters stay.
    virtual void restartTimer(ScreenTimer timer) = 0;
    virtual void stopTimer(ScreenTimer timer) = 0;

    // Puts the right-hand panel into the queue view: the song list and the Back button
    // hidden, the queue labels 0..QueueLast, the queue background, the gradient panel and the
    // media player element shown, every selection frame hidden.
    virtual void ShowQueueView() = 0;
    // The queue changed without the visitor at the screen (a request from a phone): the queue
    // view brought up to date as ShowQueueView does, except that a song list the visitor has
    // open stays open as it is (the new lines appear when it closes).
    virtual void refreshQueueView() = 0;

    // `Label2(index)`: the caption mirrors QueueTitles(index).
    virtual void setQueueLabel(int index, const QString& caption) = 0;

    // The media player element: open a file by its drive-form path (the empty path stops it
    // and leaves it holding no song), and its width back to the one the last layout gave it.
    virtual void openInPlayer(const QString& path) = 0;
    virtual void restoreMediaWidth() = 0;
    // Plays on if the song was paused in the small player (a chosen song never waits behind
    // a pause).
    virtual void resumePlayer() = 0;
    // The file that will most likely follow the head (empty: none), made ready in the player
    // so that it follows without a gap.
    virtual void prepareNextInPlayer(const QString& path) = 0;

    // A song at the head began to sound (`chosen`: a visitor chose it; else random), and the
    // song that sounded last ended (finished, skipped, failed or stopped).
    virtual void songStarted(const QString& path, const QString& title, int album,
                             bool chosen) = 0;
    virtual void songEnded() = 0;

    // The now-playing label `Label1` and the task-bar proxy's caption.
    virtual void setNowPlayingCaption(const QString& caption) = 0;
    virtual void setNowPlayingVisible(bool visible) = 0;
    virtual void setTaskbarCaption(const QString& caption) = 0;

    // The 24 grid segments `Line5(0..23)` of the now-playing frame.
    virtual void setSegmentVisible(int segment, bool visible) = 0;
    // The frame of slot s is about to be shown: its segments may follow the slot's cover.
    virtual void placePlayingFrame(int /*slot*/) {}

    // The page scroll bar `HScroll1`. Setting a different value raises the page change before
    // it returns, as a user's move of the bar does.
    virtual int pageScrollValue() const = 0;
    virtual void setPageScrollValue(int page) = 0;

    // Moves the keyboard focus to the off-screen button `Command1` (failures are ignored).
    virtual void focusSink() = 0;

    // The mode menu's marks: true while "JukeBox Simulator" is ticked.
    virtual bool simulatorMode() const = 0;

    // A choice the guest's credits do not pay for: the screen says so (a song costing `price`
    // credits, or a whole Album) and leaves the song list as it was before the tick.
    virtual void sayInsertCoin(int price, bool wholeAlbum) = 0;
};

}  // namespace platterix
