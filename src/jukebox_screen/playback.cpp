#include "jukebox_screen/playback.h"

#include "jukebox_screen/screen_timers.h"

namespace platterix {

namespace {

QString MarqueeOf(const QString& title) {
    return title + QStringLiteral("  \u00B7");
}

void ShowAllQueueLabels(Playback& p) {
    for (int i = 0; i <= kLastQueuePosition; ++i) {
        p.effects.setQueueLabel(i, p.queue.QueueTitles(i));
    }
}

void Shift(Playback& p) {
    p.queue.shiftTowardsHead();
    ShowAllQueueLabels(p);
}

// An empty queue has no head, whatever an earlier fill left in its columns.
QString HeadPath(const Playback& p) {
    return p.queue.isEmpty() ? QString() : p.queue.QueuePaths(0);
}

// Opens the head even when its path is empty, which stops the player.
void OpenHead(Playback& p) {
    p.state.MarqueeText = MarqueeOf(p.queue.QueueTitles(0));
    p.effects.openInPlayer(HeadPath(p));
    p.watch.streamSinceOpen = false;
}

// Gives up on the dry queue. The player was just handed the empty path, so it is stopped;
// the next chosen song starts at once from an empty queue.
void GoQuiet(Playback& p) {
    p.watch.quiet = true;
    p.watch.headIsRandom = false;
    p.queue.clear();  // no Album at the head: the frame shows nothing
    p.effects.setQueueLabel(0, QString());
}

// Opens the new head; an empty one is skipped while chosen songs wait behind it, and a dry
// queue takes random songs until one has a path.
void PlayNewHead(Playback& p) {
    int picks = 0;
    for (;;) {
        OpenHead(p);
        if (!HeadPath(p).isEmpty()) return;
        if (p.queue.QueueLast() >= 1) {
            // A chosen song without a path: the songs behind it keep their turn.
            Shift(p);
            continue;
        }

        p.state.MarqueeText.clear();
        p.effects.setNowPlayingCaption(QString());
        if (p.watch.failedRandomRun >= kMaxFailedRandomSongs || picks >= kMaxRandomPicks) {
            GoQuiet(p);
            return;
        }
        const std::optional<RandomSongLine> pick = PickRandomSongLine(p.catalogue, p.random);
        if (!pick) {
            GoQuiet(p);
            return;
        }
        ++picks;
        PlaceAtHead(p.queue, p.catalogue, *pick);
        p.effects.setQueueLabel(0, p.queue.QueueTitles(0));
        p.watch.headIsRandom = true;
    }
}

void MoveOn(Playback& p) {
    Shift(p);
    p.watch.headIsRandom = false;
    PlayNewHead(p);
}

}  // namespace

void EnqueueSong(Playback& p, const QString& title, const QString& path, int album) {
    if (const std::optional<int> at = p.queue.add(title, path, album)) {
        p.effects.setQueueLabel(*at, title);
    }
    p.effects.ShowQueueView();
    // After giving up the jukebox is as idle as before its first song.
    if (!p.state.PlaybackStarted || p.watch.quiet) {
        StartHeadSong(p);
    } else {
        p.effects.resumePlayer();
    }
    p.effects.focusSink();
}

void StartHeadSong(Playback& p) {
    p.watch = PlayerWatch();
    OpenHead(p);
    p.state.PlaybackStarted = true;
    p.effects.restartTimer(ScreenTimer::Timer5);
    // A chosen song without a path would leave the player silent with no end to wait for.
    if (HeadPath(p).isEmpty()) MoveOn(p);
}

namespace {

// A tick in the song list of `album`: item `item` (0-based), whose text is `itemText`.
void TickSong(Playback& p, int album, int item, const QString& itemText) {
    p.effects.stopTimer(ScreenTimer::Timer2);
    NoteUserActivity(p.state, p.effects);
    EnqueueSong(p, QLatin1Char(' ') + itemText, SongLine(p.catalogue, album, 2 * item + 3), album);
}

}  // namespace

void List1_ItemCheck(Playback& p, int item, const QString& itemText) {
    TickSong(p, p.state.SelectedAlbum, item, itemText);
}

void TickFoundSong(Playback& p, int album, int song) {
    if (album < 1 || album >= kAlbumSlots || song < 1 || song > p.catalogue.songCount(album)) return;
    TickSong(p, album, song - 1, p.catalogue.songTitle(album, song));
}

void MediaPlayer1_EndOfStream(Playback& p, bool songFailed) {
    // Nothing is playing after giving up; a late report must not wake the jukebox.
    if (p.watch.quiet) return;
    p.effects.restoreMediaWidth();
    const bool failed = songFailed || !p.watch.streamSinceOpen;
    p.watch.failedRandomRun = p.watch.headIsRandom && failed ? p.watch.failedRandomRun + 1 : 0;
    MoveOn(p);
}

void MediaPlayer1_NewStream(Playback& p) {
    p.state.StreamStarted = kStreamStarted;
    p.watch.streamSinceOpen = true;
}

void MediaPlayer1_GotFocus(ScreenEffects& effects) {
    if (effects.simulatorMode()) effects.focusSink();
}

void ResetPlaybackForReload(Playback& p) {
    p.queue.clear();
    p.watch = PlayerWatch();
}

}  // namespace platterix
