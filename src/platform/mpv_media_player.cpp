#include "mpv_media_player.h"

#include "file_system.h"
#include "mini_player_controls.h"
#include "mini_player_layout.h"
#include "mpv_end_reason.h"
#include "mpv_options.h"
#include "mpv_video_view.h"
#include "snapcast_feed.h"
#include "sound_library_quiet.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHideEvent>
#include <QMoveEvent>
#include <QPainter>
#include <QScreen>
#include <QPointer>
#include <QtGlobal>

#include <mpv/client.h>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <algorithm>
#include <chrono>
#include <clocale>
#include <cmath>
#include <utility>
#include <vector>

namespace platterix {
namespace {

// The properties the small player follows, by the id they are observed under.
enum ObservedProperty : std::uint64_t {
    kPause = 1,
    kTimePos,
    kDuration,
    kIdle,
    kVideo,
    kOutput,
};

// Enough to keep the interface responsive while a song ends in milliseconds.
constexpr int kEventsPerDrain = 256;
// How often a fade's volumes move: small steps, so that no step is heard.
constexpr int kFadeStepMs = 15;

std::int64_t SteadyMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// A track that shows a picture (a cover stored in a song is no video).
bool HasVideoTrack(mpv_handle* core) {
    std::int64_t count = 0;
    if (mpv_get_property(core, "track-list/count", MPV_FORMAT_INT64, &count) < 0) return false;
    for (std::int64_t i = 0; i < count; ++i) {
        const QByteArray track = "track-list/" + QByteArray::number(i) + "/";
        char* type = mpv_get_property_string(core, (track + "type").constData());
        const bool video = type && qstrcmp(type, "video") == 0;
        mpv_free(type);
        int cover = 0;
        mpv_get_property(core, (track + "albumart").constData(), MPV_FORMAT_FLAG, &cover);
        if (video && !cover) return true;
    }
    return false;
}

bool HasTrackGain(mpv_handle* core) {
    double gain = 0;
    return mpv_get_property(core, "current-tracks/audio/replaygain-track-gain",
                            MPV_FORMAT_DOUBLE, &gain) >= 0;
}

// Changes that must never wait for a core busy with its own end (a fading song's).
void SetLater(mpv_handle* core, const char* name, double value) {
    mpv_set_property_async(core, 0, name, MPV_FORMAT_DOUBLE, &value);
}
void SetLater(mpv_handle* core, const char* name, bool value) {
    int flag = value ? 1 : 0;
    mpv_set_property_async(core, 0, name, MPV_FORMAT_FLAG, &flag);
}
void StopLater(mpv_handle* core) {
    const char* args[] = {"stop", nullptr};
    mpv_command_async(core, 0, args);
}

void ReleaseFreedMemory() {
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

}  // namespace

MpvMediaPlayer::MpvMediaPlayer(const FileSystem& fs, QWidget* parent)
    : MpvMediaPlayer(fs, SoundChoices(), parent) {}

MpvMediaPlayer::MpvMediaPlayer(const FileSystem& fs, const SoundChoices& choices, QWidget* parent)
    : MediaPlayer(parent), fs_(fs), choices_(choices) {
    retryTimer_.setSingleShot(true);
    connect(&retryTimer_, &QTimer::timeout, this, &MpvMediaPlayer::retryOutput);
    fadeTimer_.setInterval(kFadeStepMs);
    fadeTimer_.setTimerType(Qt::PreciseTimer);
    connect(&fadeTimer_, &QTimer::timeout, this, &MpvMediaPlayer::fadeTick);
    ceilingClock_.start();
    ceilingTimer_.setInterval(40);
    connect(&ceilingTimer_, &QTimer::timeout, this, &MpvMediaPlayer::applyVolume);
    setFocusPolicy(Qt::ClickFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    buildControls();
    makeFeed();
    startBackend();
    layoutControls();
    showState();
    connect(qApp, &QApplication::focusChanged, this, &MpvMediaPlayer::onFocusChanged);
}

void MpvMediaPlayer::makeFeed() {
    const bool wanted = choices_.output == QStringView(kSnapcastOutput) &&
                        !AudioOverridden(qgetenv("PLATTERIX_AUDIO"));
    if (!wanted) {
        feed_.reset();
        return;
    }
    if (feed_ && feed_->target() == choices_.snapcast) return;
    feed_ = std::make_unique<SnapcastFeed>(choices_.snapcast);
    connect(feed_.get(), &SnapcastFeed::lost, this, &MpvMediaPlayer::feedLost);
    connect(feed_.get(), &SnapcastFeed::serverReady, this, [this] {
        // The server is there: a held song need not wait for the next try.
        if (!mpv_) {
            retryTimer_.stop();
            retryOutput();
        }
    });
    connect(feed_.get(), &SnapcastFeed::serverProblem, this, [this](const QString& why) {
        if (!mpv_ && !output_.isDown()) outputFailed(why);
    });
    connect(feed_.get(), &SnapcastFeed::opened, this, [this] {
        if (!mpv_) {
            retryTimer_.stop();
            retryOutput();
        }
    });
    connect(feed_.get(), &SnapcastFeed::openFailed, this, [this](const QString& why) {
        if (mpv_) return;
        setupError_ = why;
        // Before the server's first answer nothing has failed yet: a song waits for it.
        // Otherwise it is told like an output that does not open, and tried again.
        if (!feed_->awaitingServer()) outputFailed(why);
    });
}

void MpvMediaPlayer::holdAndStopBackend() {
    // A song already held stays held (one that raced on to the next was not heard).
    if (held_.path.isEmpty() && tracker_.hasCurrent()) {
        held_ = {tracker_.currentPath(), feed_ ? heardPosition_ : position_};
    }
    wanted_.clear();
    stopBackend();
    aside_ = Aside();
    tracker_.stopped();
    paused_ = false;
    idle_ = true;
    videoShown_ = false;
}

void MpvMediaPlayer::feedLost(const QString& why) {
    holdAndStopBackend();
    setupError_ = why;
    outputFailed(why);
    showState();
}

MpvMediaPlayer::~MpvMediaPlayer() {
    // The children are deleted after this destructor, and a focused one passes the focus on
    // as it goes: the application must not call back into what is no longer a player.
    disconnect(qApp, &QApplication::focusChanged, this, &MpvMediaPlayer::onFocusChanged);
    stopBackend();  // drains already posted die with the object
}

void MpvMediaPlayer::buildControls() {
    video_ = new MpvVideoView(this);
    video_->setObjectName(QStringLiteral("video"));
    video_->hide();

    title_ = new FittedText(FittedText::Overflow::Elide, this);
    title_->setObjectName(QStringLiteral("title"));

    positionSlider_ = new MiniSlider(MiniSlider::Shape::Bar, this);
    positionSlider_->setObjectName(QStringLiteral("position"));
    positionSlider_->setAccessibleName(QStringLiteral("Position"));
    positionSlider_->setRange(0, 0);
    positionSlider_->setSingleStep(5000);
    positionSlider_->setPageStep(30000);
    positionSlider_->setToolTip(tr("Position"));
    connect(positionSlider_, &QAbstractSlider::actionTriggered, this,
            [this] { seekTo(positionSlider_->sliderPosition()); });

    playPause_ = new PlayPauseButton(this);
    playPause_->setObjectName(QStringLiteral("playPause"));
    playPause_->setAccessibleName(QStringLiteral("Play or pause"));
    playPause_->setToolTip(tr("Play/Pause"));
    connect(playPause_, &QAbstractButton::clicked, this, &MpvMediaPlayer::togglePause);

    time_ = new FittedText(FittedText::Overflow::Shrink, this);
    time_->setObjectName(QStringLiteral("time"));

    volumeSlider_ = new MiniSlider(MiniSlider::Shape::Wedge, this);
    volumeSlider_->setObjectName(QStringLiteral("volume"));
    volumeSlider_->setAccessibleName(QStringLiteral("Volume"));
    volumeSlider_->setRange(0, 100);
    volumeSlider_->setSingleStep(5);
    volumeSlider_->setPageStep(20);
    volumeSlider_->setValue(volume_);
    volumeSlider_->setToolTip(tr("Volume"));
    connect(volumeSlider_, &QAbstractSlider::actionTriggered, this,
            [this] { setVolume(volumeSlider_->sliderPosition()); });
}

bool MpvMediaPlayer::showsVideo() const {
    return video_->isVisible() && !video_->picture().isNull();
}

mpv_handle* MpvMediaPlayer::newCore(QString& error) {
    // libmpv refuses to start under a numeric locale other than "C"; QApplication may have
    // set the user's. Set once, before the first core: setlocale is not safe while other
    // threads (libmpv's, the cover workers) read the locale.
    static const bool numericLocaleSet = [] { return std::setlocale(LC_NUMERIC, "C") != nullptr; }();
    Q_UNUSED(numericLocaleSet);
    QuietSoundLibraries();
    mpv_handle* core = mpv_create();
    if (!core) {
        error = QStringLiteral("mpv_create failed");
        return nullptr;
    }
    ++coresCreated_;
    const auto fail = [&](const QString& why) {
        error = why;
        mpv_terminate_destroy(core);
        return nullptr;
    };

    const QByteArray audio = qgetenv("PLATTERIX_AUDIO");
    std::vector<MpvOption> options = mpvOptions(audio);
    for (MpvOption& option : SoundOptions(choices_, audio)) options.push_back(std::move(option));
    if (feed_ && feed_->isOpen()) {
        // Real time comes from the server, which reads its pipe as fast as it plays.
        const SnapcastSampleFormat format = feed_->format();
        for (MpvOption& option : PcmFileOptions(feed_->outputFile(),
                                                {format.rate, format.bits, format.channels},
                                                false)) {
            options.push_back(std::move(option));
        }
    }
    for (const MpvOption& option : options) {
        const int rc = mpv_set_option_string(core, option.name.c_str(), option.value.c_str());
        if (rc < 0) {
            return fail(QStringLiteral("option %1=%2: %3")
                            .arg(QString::fromStdString(option.name),
                                 QString::fromStdString(option.value),
                                 QString::fromUtf8(mpv_error_string(rc))));
        }
    }
    if (const int rc = mpv_initialize(core); rc < 0) {
        return fail(
            QStringLiteral("mpv_initialize: %1").arg(QString::fromUtf8(mpv_error_string(rc))));
    }

    const struct {
        ObservedProperty id;
        const char* name;
        mpv_format format;
    } observed[] = {
        {kPause, "pause", MPV_FORMAT_FLAG},         {kTimePos, "time-pos", MPV_FORMAT_DOUBLE},
        {kDuration, "duration", MPV_FORMAT_DOUBLE}, {kIdle, "idle-active", MPV_FORMAT_FLAG},
        {kVideo, "vo-configured", MPV_FORMAT_FLAG}, {kOutput, "current-ao", MPV_FORMAT_STRING},
    };
    for (const auto& property : observed) {
        if (const int rc = mpv_observe_property(core, property.id, property.name, property.format);
            rc < 0) {
            return fail(
                QStringLiteral("observe %1: %2")
                    .arg(QLatin1String(property.name), QString::fromUtf8(mpv_error_string(rc))));
        }
    }
    // Only errors, and only to learn why an output failed; nothing reaches the terminal.
    mpv_request_log_messages(core, "error");
    return core;
}

void MpvMediaPlayer::startBackend() {
    QString error;
    if (feed_ && !feed_->isOpen()) {
        // The core starts once the stream's pipe is open; meanwhile a song is held.
        feed_->startOpening();
        return;
    }
    mpv_ = newCore(error);
    if (!mpv_) {
        failSetup(error);
        return;
    }
    // Without it a video file plays its sound only.
    video_->attach(mpv_);
    mainGain_ = 1;
    applyVolumes();
    setupError_.clear();
    appliedFilter_.clear();
    fileHasTrackGain_ = false;
    mpv_set_wakeup_callback(mpv_, &MpvMediaPlayer::wakeUp, this);
}

void MpvMediaPlayer::stopBackend() {
    dropSpare();
    if (!mpv_) return;
    // No report may reach this object from a core that is going: the callback is cleared
    // first (libmpv waits for a running call); drains already posted find nothing to read.
    mpv_set_wakeup_callback(mpv_, nullptr, nullptr);
    video_->detach();
    mpv_terminate_destroy(mpv_);
    mpv_ = nullptr;
}

void MpvMediaPlayer::failSetup(const QString& why) {
    setupError_ = why;
    dropSpare();
    video_->detach();
    if (mpv_) mpv_terminate_destroy(mpv_);
    mpv_ = nullptr;
    // Told once, as a sound output that does not work; libmpv is started again later.
    outputFailed(QStringLiteral("the media player could not start (%1)").arg(why));
}

void MpvMediaPlayer::restartBackend() {
    const bool hadSong = tracker_.hasCurrent();
    stopBackend();
    paused_ = false;
    idle_ = true;
    videoShown_ = false;
    position_ = 0;
    duration_ = 0;
    startBackend();
    tracker_.stopped();
    showState();
    if (hadSong) emit endOfStream(true);  // the song ends as one that cannot be played
}

bool MpvMediaPlayer::command(std::initializer_list<const char*> words) {
    if (!mpv_) return false;
    std::vector<const char*> args(words);
    args.push_back(nullptr);
    return mpv_command(mpv_, args.data()) >= 0;
}

std::optional<std::int64_t> MpvMediaPlayer::loadFile(mpv_handle* core, const QString& nativePath,
                                                     double startSeconds, const char* mode) {
    const QByteArray file = QFile::encodeName(nativePath);
    // Where a held song stopped; plain digits, so the option list cannot be extended. Only
    // then: a start given as 0 is a seek all the same, and in real time it cuts the first
    // fifth of a second off a song that follows another.
    const double from = std::floor(startSeconds);
    const QByteArray start =
        from >= 1 ? "start=" + QByteArray::number(from, 'f', 0) : QByteArray();
    const char* args[] = {"loadfile", file.constData(), mode,
                          start.isEmpty() ? nullptr : start.constData(), nullptr};
    mpv_node result{};
    if (!core || mpv_command_ret(core, args, &result) < 0) return std::nullopt;
    std::optional<std::int64_t> entry;
    if (result.format == MPV_FORMAT_NODE_MAP) {
        const mpv_node_list* map = result.u.list;
        for (int i = 0; i < map->num; ++i) {
            if (qstrcmp(map->keys[i], "playlist_entry_id") == 0 &&
                map->values[i].format == MPV_FORMAT_INT64) {
                entry = map->values[i].u.int64;
            }
        }
    }
    mpv_free_node_contents(&result);
    return entry;
}

std::optional<std::int64_t> MpvMediaPlayer::playlistIndexOf(std::int64_t entryId) {
    std::int64_t count = 0;
    if (!mpv_ || mpv_get_property(mpv_, "playlist-count", MPV_FORMAT_INT64, &count) < 0) {
        return std::nullopt;
    }
    for (std::int64_t i = count - 1; i >= 0; --i) {
        const QByteArray name = "playlist/" + QByteArray::number(i) + "/id";
        std::int64_t id = -1;
        if (mpv_get_property(mpv_, name.constData(), MPV_FORMAT_INT64, &id) >= 0 && id == entryId) {
            return i;
        }
    }
    return std::nullopt;
}

void MpvMediaPlayer::dropPrepared() {
    if (!tracker_.hasPrepared()) return;
    // Only this thread changes libmpv's playlist, so the index found is the one removed.
    if (const std::optional<std::int64_t> index = playlistIndexOf(tracker_.preparedEntry())) {
        const QByteArray at = QByteArray::number(*index);
        command({"playlist-remove", at.constData()});
    }
    tracker_.forgetPrepared();
}

void MpvMediaPlayer::dropPlayedEntries() {
    // libmpv only ever moves forward through its playlist: whatever lies before the entry it
    // is on has been played (or skipped) and can go.
    std::int64_t position = -1;
    if (!mpv_ || mpv_get_property(mpv_, "playlist-pos", MPV_FORMAT_INT64, &position) < 0) return;
    for (std::int64_t i = 0; i < position; ++i) command({"playlist-remove", "0"});
}

QString MpvMediaPlayer::nativeFileOf(const QString& path) const {
    const FileSystem::Lookup found = fs_.findNormalFile(path);
    if (found.probe != FileSystem::Probe::Found) return {};
    // Always an absolute path, so that no name is ever read as an option, protocol or address.
    const QString native = QDir::cleanPath(found.native);
    return native.startsWith(u'/') ? native : QString();
}

void MpvMediaPlayer::open(const QString& path) {
    if (path.isEmpty()) {
        stop();
        return;
    }
    // What was named to follow is this song, or no longer follows: the jukebox names the
    // next one after each open. (Kept, it would be placed behind this very song once it
    // starts, and play twice.)
    wanted_.clear();
    // A song opened while another still counts (the desktop's "next") cuts in: the song
    // still fading out goes at once.
    if (fade_.running && tracker_.hasCurrent()) endFade();
    held_ = Held();
    retryTimer_.stop();
    const QString native = nativeFileOf(path);
    if (native.isEmpty()) {
        // A path that names no file: what played stops, and the file ends later, from the
        // event loop, like a song that cannot be played.
        command({"stop"});
        endFailedOpenLater();
        return;
    }
    // The song waiting aside, when the one before ended without a fade (it was moved past
    // its fade): it starts at once from the second core, while what is left of the song
    // before still sounds from there.
    if (mpv_ && !tracker_.hasCurrent() && !fade_.running && aside_.loaded && aside_.path == native) {
        takeAside();
    }
    // The prepared file, which libmpv plays (or is about to play) right after the last one,
    // or which waits paused in the core that took over for a crossfade.
    if (mpv_ && tracker_.adoptPrepared(native)) {
        pausedByRemote_ = false;
        // (The song that waited aside waited paused.)
        if (paused_ || std::exchange(asideTaken_, false)) {
            mpv_set_property_string(mpv_, "pause", "no");
        }
        if (tracker_.adoptedLoaded()) {
            // Its start was read before it was asked for: told now, from the event loop.
            QMetaObject::invokeMethod(
                this,
                [this, entry = tracker_.currentEntry()] {
                    if (tracker_.announceLoaded(entry)) {
                        showState();
                        emit newStream();
                        placeWanted();  // its length is known: the next song can be placed
                    }
                },
                Qt::QueuedConnection);
        }
        showState();
        return;
    }
    if (!mpv_) {
        // No player to hand it to: the song waits for libmpv to start again.
        tracker_.stopped();
        held_ = {native, 0};
        scheduleRetry();
        showState();
        return;
    }
    if (!play(native, 0, false)) {
        command({"stop"});
        endFailedOpenLater();
    }
}

bool MpvMediaPlayer::play(const QString& nativePath, double startSeconds, bool again) {
    // After the last file ended its sound may still be on its way out (gapless audio ends a
    // file as soon as it is decoded): the new one goes behind it instead of cutting it off.
    // A file still playing is replaced.
    const char* mode = tracker_.hasCurrent() ? "replace" : "append-play";
    const std::optional<std::int64_t> entry = loadFile(mpv_, nativePath, startSeconds, mode);
    if (!entry) return false;
    // A prepared file that was not asked for: libmpv may already be on it, and then moves on
    // to the new one.
    dropPrepared();
    pausedByRemote_ = false;
    // A song paused in the small player must not keep the next one silent. (After the load,
    // so that the replaced song does not play on for a moment.)
    mpv_set_property_string(mpv_, "pause", "no");
    tracker_.opened(*entry, nativePath, again);
    showState();
    return true;
}

void MpvMediaPlayer::endFailedOpenLater() {
    const std::uint64_t ticket = tracker_.openFailed();
    showState();
    QMetaObject::invokeMethod(
        this,
        [this, ticket] {
            if (tracker_.takeFailure(ticket)) emit endOfStream(true);
        },
        Qt::QueuedConnection);
}

void MpvMediaPlayer::stop() {
    tracker_.stopped();
    held_ = Held();
    retryTimer_.stop();
    wanted_.clear();
    endFade();
    dropAside();
    command({"stop"});
    showState();
}

void MpvMediaPlayer::resume() {
    pausedByRemote_ = false;
    if (mpv_ && paused_) mpv_set_property_string(mpv_, "pause", "no");
}

void MpvMediaPlayer::setPaused(bool paused) {
    if (!mpv_) return;
    if (!paused) {
        resume();
        return;
    }
    if (idle_ || !tracker_.hasCurrent()) return;
    pausedByRemote_ = true;
    mpv_set_property_string(mpv_, "pause", "yes");
}

void MpvMediaPlayer::prepareNext(const QString& path) {
    wanted_ = path.isEmpty() ? QString() : nativeFileOf(path);
    placeWanted();
}

void MpvMediaPlayer::placeWanted() {
    // Nothing follows a song held for the output: placed, the next song would be loaded,
    // fail and be loaded again at every try (and want a second core for a crossfade). It is
    // placed once the output works.
    if (wanted_.isEmpty() || !held_.path.isEmpty()) {
        dropPrepared();
        dropAside();
        return;
    }
    if ((tracker_.hasPrepared() && tracker_.preparedPath() == wanted_) ||
        (aside_.entry >= 0 && aside_.path == wanted_)) {
        return;
    }
    // Only behind a song that plays; a file that names nothing is left to fail when opened.
    if (!mpv_ || !tracker_.hasCurrent()) {
        dropPrepared();
        return;
    }
    // (Its length only matters to a fade: asking for it waits for the core.)
    double duration = 0;
    if (fadeSeconds_ > 0) mpv_get_property(mpv_, "duration", MPV_FORMAT_DOUBLE, &duration);
    switch (PlaceForNext(fadeSeconds_, tracker_.currentStarted(), duration, videoShown_)) {
        case NextSongPlace::Later:
            return;  // placed once the song has started
        case NextSongPlace::Behind:
            dropAside();
            placeBehind(wanted_);
            return;
        case NextSongPlace::Aside:
            dropPrepared();
            placeAside(wanted_);
            return;
    }
}

void MpvMediaPlayer::placeBehind(const QString& nativePath) {
    dropPrepared();
    if (!mpv_ || !tracker_.hasCurrent()) return;
    // "append-play": should libmpv have finished the song already (its end not read yet), it
    // goes on to this file at once, which is where the jukebox goes too.
    if (const std::optional<std::int64_t> entry = loadFile(mpv_, nativePath, 0, "append-play")) {
        tracker_.prepared(*entry, nativePath);
    }
}

void MpvMediaPlayer::placeAside(const QString& nativePath) {
    // The second core still fades the last song out: the next song waits for the fade to end
    // (it never joins the fade under way).
    if (fade_.running) return;
    if (!ensureSpare()) {
        placeBehind(nativePath);
        return;
    }
    mpv_set_property_string(spare_.mpv, "pause", "yes");
    spareGain_ = 0;
    applyVolumes();
    dropAside();
    if (const std::optional<std::int64_t> entry =
            loadFile(spare_.mpv, nativePath, 0, "replace")) {
        aside_ = {*entry, nativePath, false, 0};
    } else {
        placeBehind(nativePath);
    }
}

void MpvMediaPlayer::dropAside() {
    if (aside_.entry < 0) return;
    aside_ = Aside();
    if (spare_.mpv && !fade_.running) StopLater(spare_.mpv);
}

bool MpvMediaPlayer::ensureSpare() {
    if (spare_.mpv) return true;
    // Two cores cannot share one Snapcast pipe: through all rooms songs follow gaplessly.
    if (!mpv_ || feed_) return false;
    QString error;
    spare_ = SpareCore();
    spare_.mpv = newCore(error);
    if (!spare_.mpv) return false;  // no crossfade then: songs follow gaplessly
    mpv_set_wakeup_callback(spare_.mpv, &MpvMediaPlayer::wakeUp, this);
    return true;
}

void MpvMediaPlayer::dropSpare() {
    fade_ = Fade();
    fadeTimer_.stop();
    aside_ = Aside();
    mainGain_ = 1;
    spareGain_ = 0;
    if (!spare_.mpv) return;
    mpv_set_wakeup_callback(spare_.mpv, nullptr, nullptr);
    mpv_terminate_destroy(spare_.mpv);
    spare_ = SpareCore();
}

void MpvMediaPlayer::setCrossfadeSeconds(double seconds) {
    const double fade = std::isfinite(seconds) && seconds > 0 ? seconds : 0.0;
    if (fade == fadeSeconds_) return;
    fadeSeconds_ = fade;
    // The next song moves to where it now belongs (a fade under way runs to its end).
    const QString wanted = std::exchange(wanted_, QString());
    placeWanted();
    wanted_ = wanted;
    placeWanted();
}

int MpvMediaPlayer::drainSpare(int limit) {
    int handled = 0;
    while (spare_.mpv && handled < limit) {
        const mpv_event* event = mpv_wait_event(spare_.mpv, 0);
        if (event->event_id == MPV_EVENT_NONE) break;
        ++handled;
        if (event->event_id == MPV_EVENT_SHUTDOWN) {
            // It quit on its own: the next crossfade makes a new one.
            const QString wanted = aside_.path;
            dropSpare();
            if (!wanted.isEmpty() && wanted == wanted_) placeBehind(wanted);
            break;
        }
        handleSpareEvent(*event);
    }
    return handled;
}

void MpvMediaPlayer::handleSpareEvent(const mpv_event& event) {
    switch (event.event_id) {
        case MPV_EVENT_START_FILE:
            spare_.lastStarted =
                static_cast<const mpv_event_start_file*>(event.data)->playlist_entry_id;
            break;
        case MPV_EVENT_FILE_LOADED:
            if (aside_.entry >= 0 && spare_.lastStarted == aside_.entry) asideLoaded();
            break;
        case MPV_EVENT_END_FILE: {
            const auto* end = static_cast<const mpv_event_end_file*>(event.data);
            if (end->playlist_entry_id != aside_.entry || aside_.entry < 0) break;
            // The song waiting aside could not be loaded: it waits behind the song instead,
            // where it fails (and is skipped) as any song does.
            const QString path = aside_.path;
            aside_ = Aside();
            if (path == wanted_) placeBehind(path);
            break;
        }
        default:
            break;  // the song fading out, and its end, concern the jukebox no more
    }
}

void MpvMediaPlayer::asideLoaded() {
    aside_.loaded = true;
    double duration = 0;
    mpv_get_property(spare_.mpv, "duration", MPV_FORMAT_DOUBLE, &duration);
    aside_.duration = duration;
    spare_.trackGain = HasTrackGain(spare_.mpv);
    const QString filter = LoudnessFilter(choices_.evenLoudness, spare_.trackGain);
    if (filter != spare_.filter) {
        const QByteArray value = filter.toUtf8();
        if (mpv_set_property_string(spare_.mpv, "af", value.constData()) >= 0) spare_.filter = filter;
    }
    // Too short to fade in and out again, or a picture to show: it follows gaplessly instead.
    if (!LongEnoughToFade(fadeSeconds_, duration) || HasVideoTrack(spare_.mpv)) {
        const QString path = aside_.path;
        dropAside();
        placeBehind(path);
        return;
    }
    maybeStartFade();
}

void MpvMediaPlayer::maybeStartFade() {
    if (fade_.running || aside_.entry < 0 || !tracker_.hasCurrent() || paused_ ||
        videoShown_ || !held_.path.isEmpty()) {
        return;
    }
    const std::optional<double> length = FadeLengthAt(fadeSeconds_, position_, duration_);
    if (!length) return;
    if (aside_.loaded) {
        startFade(*length);
        return;
    }
    // Still loading when its fade is due (a machine that falls behind): it goes behind the
    // song instead and follows it without a gap, rather than starting late after its end.
    const QString path = aside_.path;
    dropAside();
    placeBehind(path);
}

void MpvMediaPlayer::takeAside() {
    // What the second core said while the next song waited in it is its own.
    drainSpare(kEventsPerDrain);
    if (!aside_.loaded) return;
    const Aside incoming = std::exchange(aside_, Aside());
    // The cores trade places: the song that counts is always in `mpv_`, whose events the
    // jukebox hears and whose pictures the small player shows.
    video_->detach();
    std::swap(mpv_, spare_.mpv);
    std::swap(appliedFilter_, spare_.filter);
    std::swap(fileHasTrackGain_, spare_.trackGain);
    spare_.lastStarted = -1;
    video_->attach(mpv_);
    tracker_.handOver(incoming.entry, incoming.path);
    asideTaken_ = true;
    position_ = 0;
    duration_ = incoming.duration;
    idle_ = false;
    mainGain_ = 1;
    spareGain_ = 0;
    applyVolumes();
}

void MpvMediaPlayer::startFade(double length) {
    takeAside();
    if (tracker_.hasCurrent()) return;  // the song waiting aside failed meanwhile
    // The song before plays on in the second core, fading out from where it is.
    fade_.running = true;
    fade_.length = length;
    fade_.clock.start(SteadyMs());
    mainGain_ = 0;
    spareGain_ = 1;
    applyVolumes();
    fadeTimer_.start();
    showState();
    // The song ends for the jukebox now, as the next one starts to sound.
    emit endOfStream(false);
}

void MpvMediaPlayer::fadeTick() {
    if (!fade_.running) return;
    const double progress = fade_.clock.elapsed(SteadyMs()) / fade_.length;
    const FadeGains gains = EqualPowerGains(progress);
    mainGain_ = gains.incoming;
    spareGain_ = gains.outgoing;
    applyVolumes();
    if (progress >= 1) endFade();
}

void MpvMediaPlayer::endFade() {
    if (!fade_.running) return;
    fade_ = Fade();
    fadeTimer_.stop();
    mainGain_ = 1;
    spareGain_ = 0;
    applyVolumes();
    // The song before is silent now; what is left of it is no more than its early end.
    if (spare_.mpv) StopLater(spare_.mpv);
    placeWanted();
}

void MpvMediaPlayer::outputFailed(const QString& reason) {
    // A failed try leaves what libmpv's threads allocated for it freed but cached in their
    // allocator's arenas, a few MB each time and in another arena each time: given back.
    ReleaseFreedMemory();
    if (output_.failed(reason, SoundOutputState::Clock::now())) {
        emit soundOutputLost(output_.reason());
    }
    scheduleRetry();
}

void MpvMediaPlayer::outputWorks() {
    retryTimer_.stop();
    const bool released = !std::exchange(held_, Held()).path.isEmpty();
    if (output_.works()) emit soundOutputBack();
    if (released) placeWanted();
}

void MpvMediaPlayer::scheduleRetry() {
    const int wait = output_.msUntilNextTry(SoundOutputState::Clock::now());
    if (wait < 0) return;
    retryTimer_.start(wait);
}

void MpvMediaPlayer::retryOutput() {
    if (!mpv_) {
        startBackend();  // a failure is told (once) and scheduled again
        if (!mpv_) return;
        if (held_.path.isEmpty()) {
            // Nothing waits to show that sound goes out: a running player is all we can know.
            outputWorks();
            return;
        }
    }
    if (held_.path.isEmpty()) return;  // stopped meanwhile: the next song tries the output
    const Held held = held_;
    if (!play(held.path, held.position, true)) {
        held_ = Held();
        command({"stop"});
        endFailedOpenLater();
    }
}

void MpvMediaPlayer::setSnapcastTarget(const SnapcastTarget& target) {
    if (choices_.snapcast == target) return;
    choices_.snapcast = target;
    if (!feed_) return;
    makeFeed();
    restartOutput();
}

void MpvMediaPlayer::restartOutput() {
    // The song plays on in the new output from where it was (or waits, held, for the server).
    holdAndStopBackend();
    retryTimer_.stop();
    retryOutput();
    showState();
}

QString MpvMediaPlayer::outputFailureReason() const {
    const QString device = DeviceToUse(choices_, qgetenv("PLATTERIX_AUDIO"));
    QString reason = QString::fromUtf8(mpv_error_string(MPV_ERROR_AO_INIT_FAILED));
    if (device != u"auto") reason += QStringLiteral(" on \"%1\"").arg(device);
    if (!outputDetail_.isEmpty()) reason += QStringLiteral(" (%1)").arg(outputDetail_);
    return reason;
}

void MpvMediaPlayer::setSoundOutput(const QString& device) {
    const bool wasFeeding = feed_ != nullptr;
    choices_.output = device == u"auto" ? QString() : device;
    makeFeed();
    if (wasFeeding || feed_) {
        // Into or out of all rooms: another kind of output, so another core.
        restartOutput();
        return;
    }
    const QByteArray audio = qgetenv("PLATTERIX_AUDIO");
    if (!AudioOverridden(audio)) {
        const QByteArray name = DeviceToUse(choices_, audio).toUtf8();
        for (mpv_handle* core : {mpv_, spare_.mpv}) {
            if (core) mpv_set_property_string(core, "audio-device", name.constData());
        }
    }
    // A held song tries the new output at once.
    if (output_.isDown() && !held_.path.isEmpty() && mpv_) {
        retryTimer_.stop();
        retryOutput();
    }
}

std::vector<SoundDevice> MpvMediaPlayer::soundDevices() const {
    std::vector<SoundDevice> devices;
    if (!mpv_) return devices;
    mpv_node list{};
    if (mpv_get_property(mpv_, "audio-device-list", MPV_FORMAT_NODE, &list) < 0) return devices;
    if (list.format == MPV_FORMAT_NODE_ARRAY) {
        for (int i = 0; i < list.u.list->num; ++i) {
            const mpv_node& item = list.u.list->values[i];
            if (item.format != MPV_FORMAT_NODE_MAP) continue;
            SoundDevice device;
            for (int k = 0; k < item.u.list->num; ++k) {
                const mpv_node& value = item.u.list->values[k];
                if (value.format != MPV_FORMAT_STRING) continue;
                const QString text = QString::fromUtf8(value.u.string);
                if (qstrcmp(item.u.list->keys[k], "name") == 0) device.name = text;
                if (qstrcmp(item.u.list->keys[k], "description") == 0) device.description = text;
            }
            if (!device.name.isEmpty()) devices.push_back(device);
        }
    }
    mpv_free_node_contents(&list);
    return devices;
}

void MpvMediaPlayer::setEvenLoudness(bool on) {
    choices_.evenLoudness = on;
    const QByteArray mode = ReplayGainMode(on).toUtf8();
    for (mpv_handle* core : {mpv_, spare_.mpv}) {
        if (core) mpv_set_property_string(core, "replaygain", mode.constData());
    }
    applyLoudness();
}

void MpvMediaPlayer::applyLoudness() {
    // Each core by its own song: the song fading in and the one fading out are each evened
    // out before the fade lowers them.
    const auto apply = [this](mpv_handle* core, bool trackGain, QString& applied) {
        if (!core) return;
        const QString filter = LoudnessFilter(choices_.evenLoudness, trackGain);
        if (filter == applied) return;  // changing the chain restarts the sound
        const QByteArray value = filter.toUtf8();
        if (mpv_set_property_string(core, "af", value.constData()) >= 0) applied = filter;
    };
    apply(mpv_, fileHasTrackGain_, appliedFilter_);
    apply(spare_.mpv, spare_.trackGain, spare_.filter);
}

bool MpvMediaPlayer::controlsOnScreen() const {
    const QWidget* parent = parentWidget();
    return isVisible() && (!parent || parent->rect().intersects(geometry()));
}

void MpvMediaPlayer::keepPlayingUnseen() {
    // A pause asked for by the desktop's media keys holds: the operator has a control.
    if (controlsOnScreen() || pausedByRemote_) return;
    resume();
    if (volume_ == 0) setVolume(audibleVolume_);
}

void MpvMediaPlayer::moveEvent(QMoveEvent* event) {
    MediaPlayer::moveEvent(event);
    keepPlayingUnseen();
}

void MpvMediaPlayer::hideEvent(QHideEvent* event) {
    MediaPlayer::hideEvent(event);
    keepPlayingUnseen();
}

void MpvMediaPlayer::setVolume(int volume) {
    askedVolume_ = std::clamp(volume, 0, 100);
    if (askedVolume_ > 0) audibleVolume_ = askedVolume_;
    applyVolume();
}

void MpvMediaPlayer::setVolumeLimit(int limit, int fadeMs) {
    const std::int64_t now = ceilingClock_.elapsed();
    ceiling_.set(limit, now, fadeMs, volume_);
    if (ceiling_.fadingAt(now)) ceilingTimer_.start();
    applyVolume();
}

// What sounds: the volume the last control asked for, within the limit as it is now (which
// may be fading down), given to the cores with the crossfade's gains.
void MpvMediaPlayer::applyVolume() {
    const std::int64_t now = ceilingClock_.elapsed();
    if (!ceiling_.fadingAt(now)) ceilingTimer_.stop();
    const int volume = std::min(askedVolume_, ceiling_.at(now));
    const int before = std::exchange(volume_, volume);
    if (!applyVolumes()) {
        volume_ = before;
        applyVolumes();
        volumeSlider_->setValue(volume_);
        return;
    }
    volumeSlider_->setValue(volume);
    if (before == volume) return;
    emit volumeChanged(volume_);
}

bool MpvMediaPlayer::applyVolumes() {
    // The only volumes the cores are ever given: the operator's as setVolume keeps it within
    // its limits, lowered by the fade. The second core may be busy with a song's end, and
    // is never waited for.
    if (spare_.mpv) SetLater(spare_.mpv, "volume", PlayerVolume(volume_, spareGain_));
    if (!mpv_) return true;
    double value = PlayerVolume(volume_, mainGain_);
    return mpv_set_property(mpv_, "volume", MPV_FORMAT_DOUBLE, &value) >= 0;
}

void MpvMediaPlayer::wakeUp(void* context) {
    static_cast<MpvMediaPlayer*>(context)->postDrain();
}

void MpvMediaPlayer::postDrain() {
    // Called from libmpv's threads: only posts, and only once until the drain runs.
    if (drainPosted_.exchange(true)) return;
    QMetaObject::invokeMethod(this, &MpvMediaPlayer::drainEvents, Qt::QueuedConnection);
}

void MpvMediaPlayer::drainEvents() {
    drainPosted_.store(false);
    const QPointer<MpvMediaPlayer> self(this);
    for (int handled = drainSpare(kEventsPerDrain); handled < kEventsPerDrain; ++handled) {
        if (!mpv_) return;
        const mpv_event* event = mpv_wait_event(mpv_, 0);
        if (event->event_id == MPV_EVENT_NONE) return;
        if (event->event_id == MPV_EVENT_SHUTDOWN) {
            // The core quit on its own (nothing of ours asks it to): a new one takes over.
            restartBackend();
            return;
        }
        handleEvent(*event);
        if (!self) return;  // a handler deleted the element
    }
    postDrain();  // more waiting: let the interface breathe first
}

void MpvMediaPlayer::handleEvent(const mpv_event& event) {
    switch (event.event_id) {
        case MPV_EVENT_START_FILE: {
            const std::int64_t entry =
                static_cast<const mpv_event_start_file*>(event.data)->playlist_entry_id;
            tracker_.fileStarted(entry);
            outputDetail_.clear();
            position_ = 0;  // until the new file reports its own
            heardPosition_ = 0;
            dropPlayedEntries();
            break;
        }
        case MPV_EVENT_FILE_LOADED: {
            fileHasTrackGain_ = HasTrackGain(mpv_);
            applyLoudness();
            if (tracker_.fileLoaded()) {
                showState();
                emit newStream();
                placeWanted();  // its length is known: the next song can be placed
            }
            break;
        }
        case MPV_EVENT_LOG_MESSAGE: {
            // An output driver's complaint ("ao/alsa"): the first one since the file started
            // says best why the output failed.
            const auto* message = static_cast<const mpv_event_log_message*>(event.data);
            const QString prefix = QString::fromUtf8(message->prefix);
            if (outputDetail_.isEmpty() && prefix.startsWith(QLatin1String("ao/"))) {
                outputDetail_ = prefix.mid(3) + QStringLiteral(": ") +
                                QString::fromUtf8(message->text).trimmed();
            }
            break;
        }
        case MPV_EVENT_END_FILE: {
            const auto* end = static_cast<const mpv_event_end_file*>(event.data);
            const StreamTracker::EndReason reason = EndReasonOf(end->reason, end->error);
            const QString path = tracker_.currentPath();
            const double position = position_;
            if (feed_ && reason == StreamTracker::EndReason::Finished && !feed_->isRead()) {
                // The server stopped reading and the song raced to its end unheard: it is
                // held where it was last heard, and the feed tells the loss.
                if (tracker_.fileEnded(end->playlist_entry_id, reason) && held_.path.isEmpty()) {
                    held_ = {path, heardPosition_};
                }
                showState();
                break;
            }
            if (!tracker_.fileEnded(end->playlist_entry_id, reason)) break;
            if (reason == StreamTracker::EndReason::OutputFailed) {
                // No fault of the song: it is held and tried again with the output.
                // A song tried again keeps the place where its sound stopped first.
                held_ = {path, held_.path == path ? held_.position : position};
                // No crossfade while the song waits: a second core made for the next song
                // meanwhile (its start was told before the output failed) goes, and with it
                // what it holds. A crossfade makes a new one once sound goes out.
                dropSpare();
                showState();
                outputFailed(outputFailureReason());
                break;
            }
            if (reason == StreamTracker::EndReason::Finished) outputWorks();
            // A file that turned into a list of others: none of them is played.
            if (reason == StreamTracker::EndReason::Redirected) command({"stop"});
            showState();
            emit endOfStream(reason != StreamTracker::EndReason::Finished);
            break;
        }
        case MPV_EVENT_PROPERTY_CHANGE:
            handlePropertyChange(event);
            break;
        default:
            break;
    }
}

void MpvMediaPlayer::handlePropertyChange(const mpv_event& event) {
    const auto* property = static_cast<const mpv_event_property*>(event.data);
    const bool isFlag = property->format == MPV_FORMAT_FLAG;
    const bool isDouble = property->format == MPV_FORMAT_DOUBLE;
    const bool flag = isFlag && *static_cast<const int*>(property->data) != 0;
    const double number = isDouble ? *static_cast<const double*>(property->data) : 0.0;
    switch (event.reply_userdata) {
        case kOutput:
            // An output opened for the song: sound goes out again.
            if (property->format == MPV_FORMAT_STRING && tracker_.hasCurrent()) {
                const char* driver = *static_cast<char* const*>(property->data);
                if (driver && driver[0] != '\0') outputWorks();
            }
            return;
        case kPause:
            if (paused_ != flag) {
                paused_ = flag;
                if (!paused_) pausedByRemote_ = false;
                // The song fading out pauses with the one fading in, and so does the fade.
                if (fade_.running) {
                    SetLater(spare_.mpv, "pause", paused_);
                    if (paused_) {
                        fade_.clock.pause(SteadyMs());
                    } else {
                        fade_.clock.resume(SteadyMs());
                    }
                }
                emit pausedChanged(paused_);
            }
            if (paused_) keepPlayingUnseen();
            break;
        case kIdle:
            idle_ = flag;
            break;
        case kVideo:
            videoShown_ = flag;
            break;
        case kTimePos:
            position_ = isDouble ? number : 0.0;
            if (!feed_ || feed_->isRead()) heardPosition_ = position_;
            showPosition();
            maybeStartFade();
            return;
        case kDuration:
            duration_ = isDouble && number > 0 ? number : 0.0;
            showPosition();
            return;
        default:
            return;
    }
    showState();
}

void MpvMediaPlayer::togglePause() {
    if (idle_) return;
    pausedByRemote_ = false;
    command({"cycle", "pause"});
}

void MpvMediaPlayer::seekTo(int milliseconds) {
    if (idle_ || duration_ <= 0) return;
    const QByteArray seconds = QByteArray::number(milliseconds / 1000.0, 'f', 3);
    command({"seek", seconds.constData(), "absolute"});
}

void MpvMediaPlayer::showPosition() {
    const int total = static_cast<int>(std::lround(std::min(duration_, 1e6) * 1000));
    positionSlider_->setRange(0, total);
    positionSlider_->setEnabled(total > 0);
    // A drag in progress shows where the user is going, not where the song is.
    if (!positionSlider_->isSliderDown()) {
        positionSlider_->setValue(static_cast<int>(std::lround(std::max(position_, 0.0) * 1000)));
    }
    time_->setText(elapsedAndTotalText(position_, duration_));
}

void MpvMediaPlayer::showState() {
    const bool holdsSong = tracker_.hasCurrent() && !idle_;
    playPause_->setPlaying(holdsSong && !paused_);
    playPause_->setEnabled(mpv_ != nullptr);
    showPosition();
    title_->setText(tracker_.hasCurrent() ? QFileInfo(tracker_.currentPath()).completeBaseName()
                                          : QString());
    // The picture of a video file in place of the song's name.
    const bool video = videoShown_ && holdsSong;
    if (!video) video_->clear();
    video_->setVisible(video);
    title_->setVisible(!video);
}

void MpvMediaPlayer::layoutControls() {
    const QScreen* display = screen();
    const MiniPlayerGeometry g = miniPlayerGeometry(
        size(), display ? TouchMinimums(display->physicalDotsPerInch(), display->devicePixelRatio())
                        : TouchMinimums(0, 1));
    video_->setGeometry(g.display);
    title_->setGeometry(g.display.adjusted(2, 0, -2, 0));
    title_->setMaxPixelSize(g.fontPixelSize);
    positionSlider_->setGeometry(g.position);
    playPause_->setGeometry(g.playPause);
    time_->setGeometry(g.time);
    time_->setMaxPixelSize(g.fontPixelSize);
    volumeSlider_->setGeometry(g.volume);
}

void MpvMediaPlayer::resizeEvent(QResizeEvent* event) {
    MediaPlayer::resizeEvent(event);
    layoutControls();
}

void MpvMediaPlayer::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), QColor(16, 16, 16));
}

void MpvMediaPlayer::onFocusChanged(QWidget* old, QWidget* now) {
    const auto inside = [this](QWidget* widget) {
        return widget && (widget == this || isAncestorOf(widget));
    };
    if (!inside(now) || inside(old)) return;
    // Raised from the event loop: a handler that moves the focus away again does so outside
    // the toolkit's own focus change.
    QMetaObject::invokeMethod(this, &MediaPlayer::gotFocus, Qt::QueuedConnection);
}

}  // namespace platterix
