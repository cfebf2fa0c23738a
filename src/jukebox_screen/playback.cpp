#include "jukebox_screen/playback.h"

#include "jukebox_screen/screen_timers.h"

#include <QDateTime>

#include <utility>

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

bool CreditsOn(const Playback& p) {
    return p.credits && p.credits->enabled();
}

// A paid song played to its end: its credits are spent.
void SettleHead(Playback& p) {
    if (const std::optional<int> paid = p.queue.takePaid(0); paid && p.credits) {
        p.credits->settle(*paid);
    }
}

// Paid songs leave the queue without having played to their end: their credits come back.
void GiveBack(Playback& p, int from, int to) {
    for (int i = from; i <= to; ++i) {
        if (const std::optional<int> paid = p.queue.takePaid(i); paid && p.credits) {
            p.credits->giveBack(*paid);
        }
    }
}

void GiveBackAll(Playback& p) {
    GiveBack(p, 0, p.queue.QueueLast());
}

void Shift(Playback& p) {
    GiveBack(p, 0, 0);
    p.queue.shiftTowardsHead();
    ShowAllQueueLabels(p);
}

// An empty queue has no head, whatever an earlier fill left in its columns.
QString HeadPath(const Playback& p) {
    return p.queue.isEmpty() ? QString() : p.queue.QueuePaths(0);
}

std::int64_t NowMs() {
    return QDateTime::currentMSecsSinceEpoch();
}

std::optional<RandomSongLine> PickRandom(Playback& p) {
    return PickFreshSongLine(p.catalogue, p.random, p.memory, NowMs());
}

// The song that sounded last has ended, whichever way.
void EndSounding(Playback& p) {
    if (!p.watch.sounding) return;
    p.watch.sounding = false;
    p.effects.songEnded();
}

bool UpcomingBlocked(const Playback& p) {
    if (!p.memory || !p.watch.upcoming) return false;
    const QString path = SongLine(p.catalogue, p.watch.upcoming->album, p.watch.upcoming->line);
    return !path.isEmpty() && p.memory->blocks(path, NowMs());
}

// Tells the player what follows the head: the next chosen song, else the random song drawn
// ahead for when the queue runs dry.
void PrepareNext(Playback& p) {
    if (p.watch.quiet || p.queue.isEmpty() || p.queue.QueuePaths(0).isEmpty()) {
        p.effects.prepareNextInPlayer(QString());
        return;
    }
    if (p.queue.QueueLast() >= 1) {
        p.effects.prepareNextInPlayer(p.queue.QueuePaths(1));
        return;
    }
    if (!p.watch.upcoming) p.watch.upcoming = PickRandom(p);
    p.effects.prepareNextInPlayer(
        p.watch.upcoming ? SongLine(p.catalogue, p.watch.upcoming->album, p.watch.upcoming->line)
                         : QString());
}

// Opens the head even when its path is empty, which stops the player.
void OpenHead(Playback& p) {
    EndSounding(p);
    p.state.MarqueeText = MarqueeOf(p.queue.QueueTitles(0));
    p.effects.openInPlayer(HeadPath(p));
    p.watch.streamSinceOpen = false;
}

// Gives up on the dry queue. The player was just handed the empty path, so it is stopped;
// the next chosen song starts at once from an empty queue.
void GoQuiet(Playback& p) {
    p.watch.quiet = true;
    p.watch.upcoming.reset();
    p.effects.prepareNextInPlayer(QString());
    p.watch.headIsRandom = false;
    GiveBackAll(p);
    p.queue.clear();  // no Album at the head: the frame shows nothing
    p.effects.setQueueLabel(0, QString());
}

// Opens the new head; an empty one is skipped while chosen songs wait behind it, and a dry
// queue takes random songs until one has a path.
void PlayNewHead(Playback& p) {
    int picks = 0;
    for (;;) {
        OpenHead(p);
        if (!HeadPath(p).isEmpty()) {
            PrepareNext(p);
            return;
        }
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
        // The song drawn ahead first (the player may have it ready), then fresh draws.
        if (UpcomingBlocked(p)) p.watch.upcoming.reset();
        std::optional<RandomSongLine> pick = std::exchange(p.watch.upcoming, std::nullopt);
        if (!pick) pick = PickRandom(p);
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


// Attract mode's song gives way to a chosen one, which starts at once (the jukebox was silent).
void DropAttractSong(Playback& p) {
    if (!p.watch.attractSong) return;
    EndSounding(p);
    p.watch.attractSong = false;
    p.watch.headIsRandom = false;
    p.queue.clear();
    p.effects.setQueueLabel(0, QString());
}

void EndAttractSong(Playback& p) {
    DropAttractSong(p);
    p.effects.restoreMediaWidth();
    // As silent as before it: the product's marquee before the first choice, none after giving up.
    p.state.MarqueeText = p.state.PlaybackStarted ? QString() : ScreenState().MarqueeText;
    p.effects.setNowPlayingCaption(QString());
}

// Who put a song in the queue: the visitor at the screen, whose choice brings the queue view
// back, or someone elsewhere, who must not disturb what the visitor at the screen is doing.
enum class ChosenBy { Screen, Afar };

void Place(Playback& p, const ChosenSong& song, std::optional<int> paid,
           ChosenBy by = ChosenBy::Screen) {
    if (const std::optional<int> at = p.queue.add(song.title, song.path, song.album, paid)) {
        p.effects.setQueueLabel(*at, song.title);
    }
    if (by == ChosenBy::Screen) {
        p.effects.ShowQueueView();
    } else {
        p.effects.refreshQueueView();
    }
    // After giving up the jukebox is as idle as before its first song.
    if (!p.state.PlaybackStarted || p.watch.quiet) {
        StartHeadSong(p);
    } else {
        p.effects.resumePlayer();
        // The song just chosen may be the next one now.
        PrepareNext(p);
    }
    if (by == ChosenBy::Screen) p.effects.focusSink();
}

}  // namespace

bool EnqueueSong(Playback& p, const QString& title, const QString& path, int album) {
    // A song the full queue drops costs nothing.
    const int price = CreditsOn(p) && !p.queue.isFull() ? p.credits->rules().songPrice : 0;
    if (price > 0 && !p.credits->take(price)) {
        p.effects.sayInsertCoin(price, false);
        return false;
    }
    DropAttractSong(p);
    Place(p, {title, path, album}, price > 0 ? std::optional(price) : std::nullopt);
    return true;
}

bool EnqueueWholeAlbum(Playback& p, const QList<ChosenSong>& songs) {
    if (!CreditsOn(p)) {
        DropAttractSong(p);
        for (const ChosenSong& song : songs) Place(p, song, std::nullopt);
        return true;
    }
    // Only the songs that fit are paid for, and only those are queued.
    const int room = p.watch.attractSong ? kLastQueuePosition + 1 : p.queue.room();
    const int fit = std::min(int(songs.size()), room);
    if (fit == 0) {
        if (!songs.isEmpty()) Place(p, songs.front(), std::nullopt);  // dropped, as when full
        return true;
    }
    const int price = WholeAlbumPrice(p.credits->rules(), fit);
    if (!p.credits->take(price)) {
        p.effects.sayInsertCoin(price, true);
        return false;
    }
    DropAttractSong(p);
    const QList<int> shares = PriceShares(price, fit);
    for (int i = 0; i < fit; ++i) Place(p, songs[i], shares[i]);
    return true;
}

void StartHeadSong(Playback& p) {
    EndSounding(p);
    p.watch = PlayerWatch();
    OpenHead(p);
    p.state.PlaybackStarted = true;
    p.effects.restartTimer(ScreenTimer::Timer5);
    // A chosen song without a path would leave the player silent with no end to wait for.
    if (HeadPath(p).isEmpty()) {
        MoveOn(p);
    } else {
        PrepareNext(p);
    }
}

namespace {

// A tick in the song list of `album`: item `item` (0-based), whose text is `itemText`.
void TickSong(Playback& p, int album, int item, const QString& itemText) {
    p.effects.stopTimer(ScreenTimer::Timer2);
    NoteUserActivity(p.state, p.effects);
    if (!EnqueueSong(p, QLatin1Char(' ') + itemText, SongLine(p.catalogue, album, 2 * item + 3),
                     album)) {
        // Refused: the song list stays open, and closes by itself as before.
        p.effects.restartTimer(ScreenTimer::Timer2);
    }
}

}  // namespace

void List1_ItemCheck(Playback& p, int item, const QString& itemText) {
    TickSong(p, p.state.SelectedAlbum, item, itemText);
}

void TickFoundSong(Playback& p, int album, int song) {
    if (album < 1 || album >= kAlbumSlots || song < 1 || song > p.catalogue.songCount(album)) return;
    TickSong(p, album, song - 1, p.catalogue.songTitle(album, song));
}

RequestOutcome RequestSong(Playback& p, int album, int song) {
    if (album < 1 || album > p.catalogue.AlbumCount || song < 1 ||
        song > p.catalogue.songCount(album)) {
        return RequestOutcome::NoSuchSong;
    }
    const QString path = SongLine(p.catalogue, album, 2 * song + 1);
    if (path.isEmpty()) return RequestOutcome::NoSuchSong;
    if (p.queue.isFull() && !p.watch.attractSong) return RequestOutcome::QueueFull;
    DropAttractSong(p);
    Place(p, {QLatin1Char(' ') + p.catalogue.songTitle(album, song), path, album}, std::nullopt,
          ChosenBy::Afar);
    return RequestOutcome::Queued;
}

void MediaPlayer1_EndOfStream(Playback& p, bool songFailed) {
    if (p.watch.attractSong) {
        EndAttractSong(p);
        return;
    }
    // Nothing is playing after giving up; a late report must not wake the jukebox.
    if (p.watch.quiet) return;
    EndSounding(p);
    p.effects.restoreMediaWidth();
    const bool failed = songFailed || !p.watch.streamSinceOpen;
    p.watch.failedRandomRun = p.watch.headIsRandom && failed ? p.watch.failedRandomRun + 1 : 0;
    // A paid song that could not play gives its credits back as it leaves the queue.
    if (!failed) SettleHead(p);
    MoveOn(p);
}

void MediaPlayer1_NewStream(Playback& p) {
    p.state.StreamStarted = kStreamStarted;
    p.watch.streamSinceOpen = true;
    const QString path = HeadPath(p);
    if (path.isEmpty() || (p.watch.quiet && !p.watch.attractSong)) return;
    EndSounding(p);
    p.watch.sounding = true;
    if (p.memory) {
        p.memory->played(path, NowMs());
        // A song drawn ahead before this one was remembered may be this one: draw again.
        if (UpcomingBlocked(p)) {
            p.watch.upcoming.reset();
            PrepareNext(p);
        }
    }
    p.effects.songStarted(path, p.queue.QueueTitles(0), p.queue.QueueAlbums(0),
                          !p.watch.headIsRandom);
}

void SkipHeadSong(Playback& p) {
    if (p.watch.quiet || !p.state.PlaybackStarted || p.queue.isEmpty()) return;
    p.effects.restoreMediaWidth();
    p.watch.failedRandomRun = 0;
    MoveOn(p);
}

void MediaPlayer1_GotFocus(ScreenEffects& effects) {
    if (effects.simulatorMode()) effects.focusSink();
}

void ResetPlaybackForReload(Playback& p) {
    EndSounding(p);
    GiveBackAll(p);
    p.queue.clear();
    p.watch = PlayerWatch();
}

bool ChoicesPending(const Playback& p) {
    return !p.queue.isEmpty() && !(p.watch.headIsRandom && p.queue.QueueLast() == 0);
}

bool JukeboxSilent(const Playback& p) {
    return p.queue.isEmpty() && (!p.state.PlaybackStarted || p.watch.quiet);
}

bool PlayAttractSong(Playback& p) {
    if (!JukeboxSilent(p)) return false;
    for (int picks = 0; picks < kMaxRandomPicks; ++picks) {
        const std::optional<RandomSongLine> pick = PickRandom(p);
        if (!pick) return false;
        if (SongLine(p.catalogue, pick->album, pick->line).isEmpty()) continue;
        PlaceAtHead(p.queue, p.catalogue, *pick);
        p.watch.attractSong = true;
        p.watch.headIsRandom = true;
        OpenHead(p);
        p.effects.prepareNextInPlayer(QString());  // alone: nothing follows it
        return true;
    }
    return false;
}

}  // namespace platterix
