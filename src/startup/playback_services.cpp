/*
 * Connects the jukebox screen's play events to the play history and to the song memory random play
 * uses, and serves the desktop's media controls through MprisService. songStarted() records a play
 * and fills now_; songEnded() closes the play only while one is marked open, so a call from the
 * destructor records an end only for a song still playing. The controls read pause, volume,
 * position and length from the media player at each query; refreshControls() pushes changes on
 * pause, volume and new stream signals and, when registered, once a second.
 */
#include "playback_services.h"

#include "catalogue/album_art.h"
#include "collection_window/most_played_dialog.h"
#include "collection_window/playback_menu.h"
#include "collection_window/player_window.h"
#include "context/jukebox_context.h"
#include "jukebox_screen/jukebox_window.h"
#include "platform/media_player.h"
#include "platform/mpris_service.h"
#include "settings/playback_config.h"

#include <QDateTime>

#include <cmath>

namespace platterix {
namespace {

std::int64_t NowMs() {
    return QDateTime::currentMSecsSinceEpoch();
}

}  // namespace

PlaybackServices::PlaybackServices(JukeboxContext& context, JukeboxWindow& screen,
                                   PlayerWindow& player, std::function<bool()> locked,
                                   QObject* parent)
    : QObject(parent),
      context_(context),
      screen_(screen),
      player_(player),
      locked_(std::move(locked)) {
    // The memory gets its rule from the configuration, then is seeded with recent plays that
    // arrive later through recentReady.
    SongMemory& memory = screen_.songMemory();
    memory.setRule(ReadNoRepeatRule(context_.config));
    // What played lately in earlier runs, as far back as any rule reaches.
    connect(&history_, &PlayHistory::recentReady, this, [&memory](const QList<RecentPlay>& plays) {
        for (const RecentPlay& play : plays) memory.played(play.path, play.startedMs);
    });
    // The cast to 64 bits comes before the multiplication so hours times 3,600,000 cannot overflow
    // an int; if kMaxHours were 48, the earliest time asked for would be now minus 172,800,000 ms.
    // At most kMaxRemembered plays are asked for.
    history_.askRecent(NowMs() - std::int64_t(NoRepeatRule::kMaxHours) * 3600 * 1000,
                       SongMemory::kMaxRemembered);
    // Clearing the history also empties the memory, so random play forgets plays no longer
    // recorded.
    connect(&history_, &PlayHistory::cleared, this, [&memory] { memory.clear(); });
    connect(&history_, &PlayHistory::problem, this,
            [this](const QString& why) { context_.notices.raise(NoticeTopic::PlayHistory, why); });
    connect(&history_, &PlayHistory::recovered, this,
            [this] { context_.notices.clear(NoticeTopic::PlayHistory); });

    connect(&screen_, &JukeboxWindow::songPlayStarted, this, &PlaybackServices::songStarted);
    connect(&screen_, &JukeboxWindow::songPlayEnded, this, &PlaybackServices::songEnded);
    PlaybackMenu& menu = player_.playbackMenu();
    connect(&menu, &PlaybackMenu::noRepeatRuleChanged, this,
            [&memory](const NoRepeatRule& rule) { memory.setRule(rule); });
    // The crossfade the operator chose, from the start and whenever it changes.
    screen_.mediaPlayer().setCrossfadeSeconds(ReadCrossfadeSeconds(context_.config));
    connect(&menu, &PlaybackMenu::crossfadeChanged, this,
            [this](int seconds) { screen_.mediaPlayer().setCrossfadeSeconds(seconds); });
    connect(&menu, &PlaybackMenu::mostPlayedRequested, this, [this] { showMostPlayed(); });

    mpris_ = std::make_unique<MprisService>(*this);
    MediaPlayer& mediaPlayer = screen_.mediaPlayer();
    connect(&mediaPlayer, &MediaPlayer::pausedChanged, this, &PlaybackServices::refreshControls);
    connect(&mediaPlayer, &MediaPlayer::volumeChanged, this, &PlaybackServices::refreshControls);
    connect(&mediaPlayer, &MediaPlayer::newStream, this, &PlaybackServices::refreshControls);
    controlsTick_.setInterval(1000);
    connect(&controlsTick_, &QTimer::timeout, this, &PlaybackServices::refreshControls);
    // The tick runs only when registration succeeded; it carries the lock's changes, which no
    // signal here reports.
    if (mpris_->registered()) controlsTick_.start();
}

PlaybackServices::~PlaybackServices() {
    // The Most Played window, made with history_, goes first; then a play still open is ended so
    // the history gets its end time.
    delete mostPlayed_.data();
    songEnded();
}

MostPlayedDialog& PlaybackServices::showMostPlayed() {
    // The first call makes the window, which deletes itself on close and so empties the QPointer;
    // a call while it is open refreshes it instead.
    if (!mostPlayed_) {
        mostPlayed_ = new MostPlayedDialog(history_, &player_);
        mostPlayed_->setAttribute(Qt::WA_DeleteOnClose);
    } else {
        mostPlayed_->refresh();
    }
    mostPlayed_->show();
    mostPlayed_->raise();
    mostPlayed_->activateWindow();
    return *mostPlayed_;
}

void PlaybackServices::songStarted(const QString& path, const QString& title, int album,
                                   bool chosen) {
    // Album numbers outside 1 to kAlbumSlots - 1 give an empty album path, e.g. album 0 looks up
    // no path; the art is then searched on that empty path.
    const QString albumPath =
        album > 0 && album < kAlbumSlots ? context_.catalogue.AlbumPaths[std::size_t(album)] : QString();
    const AlbumArt art = FindAlbumArt(albumPath, context_.fs);
    // The history gets the title trimmed, while the media controls get it as given.
    history_.playStarted({NowMs(), path, title.trimmed(), art.title, albumPath, chosen});

    now_.hasSong = true;
    // Each start gets a new number, even a second start of the same song.
    ++now_.play;
    now_.title = title;
    now_.album = art.title;
    // Only a picture read from a file gives artFile; any other kind leaves it empty.
    now_.artFile = art.picture && art.picture->kind == PictureSource::Kind::File
                       ? art.picture->path
                       : QString();
    refreshControls();
}

void PlaybackServices::songEnded() {
    // Without an open song nothing is recorded, so a second end, or an end with no start, leaves
    // the history alone.
    if (!now_.hasSong) return;
    history_.playEnded(NowMs());
    now_.hasSong = false;
    refreshControls();
}

void PlaybackServices::refreshControls() {
    if (mpris_) mpris_->refresh();
}

NowPlayingInfo PlaybackServices::nowPlaying() const {
    NowPlayingInfo info = now_;
    const double seconds = screen_.mediaPlayer().durationSeconds();
    // The length is read from the player at each query, in microseconds: 3.5 s gives 3,500,000,
    // and a duration of zero or less gives 0.
    info.lengthUs = seconds > 0 ? std::llround(seconds * 1e6) : 0;
    return info;
}

bool PlaybackServices::paused() const {
    return screen_.mediaPlayer().isPaused();
}

double PlaybackServices::volume() const {
    // A player volume of 75 gives 0.75.
    return screen_.mediaPlayer().volume() / 100.0;
}

std::int64_t PlaybackServices::positionUs() const {
    // A negative position counts as 0 before the conversion to microseconds.
    return std::llround(std::max(screen_.mediaPlayer().positionSeconds(), 0.0) * 1e6);
}

bool PlaybackServices::controlsRefused() const {
    // Controls are refused whenever the owner's callback says the screen keeps visitors on it.
    return locked_();
}

void PlaybackServices::next() {
    screen_.skipSong();
}

void PlaybackServices::setPaused(bool paused) {
    screen_.mediaPlayer().setPaused(paused);
}

// A volume of 0.456 from the controls becomes 46 after rounding.
void PlaybackServices::setVolume(double volume) {
    // Through the player's one volume door, where a limit on the volume belongs.
    screen_.mediaPlayer().setVolume(static_cast<int>(std::lround(volume * 100)));
}

}  // namespace platterix
