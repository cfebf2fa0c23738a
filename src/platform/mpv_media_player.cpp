#include "mpv_media_player.h"

#include "file_system.h"
#include "mini_player_controls.h"
#include "mini_player_layout.h"
#include "mpv_end_reason.h"
#include "mpv_options.h"
#include "mpv_video_view.h"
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

#include <algorithm>
#include <clocale>
#include <cmath>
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

}  // namespace

MpvMediaPlayer::MpvMediaPlayer(const FileSystem& fs, QWidget* parent)
    : MpvMediaPlayer(fs, SoundChoices(), parent) {}

MpvMediaPlayer::MpvMediaPlayer(const FileSystem& fs, const SoundChoices& choices, QWidget* parent)
    : MediaPlayer(parent), fs_(fs), choices_(choices) {
    retryTimer_.setSingleShot(true);
    connect(&retryTimer_, &QTimer::timeout, this, &MpvMediaPlayer::retryOutput);
    fadeClock_.start();
    fadeTimer_.setInterval(40);
    connect(&fadeTimer_, &QTimer::timeout, this, &MpvMediaPlayer::applyVolume);
    setFocusPolicy(Qt::ClickFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    buildControls();
    startBackend();
    layoutControls();
    showState();
    connect(qApp, &QApplication::focusChanged, this, &MpvMediaPlayer::onFocusChanged);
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

void MpvMediaPlayer::startBackend() {
    // libmpv refuses to start under a numeric locale other than "C"; QApplication may have
    // set the user's.
    std::setlocale(LC_NUMERIC, "C");
    QuietSoundLibraries();
    mpv_ = mpv_create();
    if (!mpv_) {
        failSetup(QStringLiteral("mpv_create failed"));
        return;
    }

    const QByteArray audio = qgetenv("PLATTERIX_AUDIO");
    std::vector<MpvOption> options = mpvOptions(audio);
    for (MpvOption& option : SoundOptions(choices_, audio)) options.push_back(std::move(option));
    for (const MpvOption& option : options) {
        const int rc = mpv_set_option_string(mpv_, option.name.c_str(), option.value.c_str());
        if (rc < 0) {
            failSetup(QStringLiteral("option %1=%2: %3")
                          .arg(QString::fromStdString(option.name),
                               QString::fromStdString(option.value),
                               QString::fromUtf8(mpv_error_string(rc))));
            return;
        }
    }
    if (const int rc = mpv_initialize(mpv_); rc < 0) {
        failSetup(
            QStringLiteral("mpv_initialize: %1").arg(QString::fromUtf8(mpv_error_string(rc))));
        return;
    }
    // Without it a video file plays its sound only.
    video_->attach(mpv_);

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
        if (const int rc = mpv_observe_property(mpv_, property.id, property.name, property.format);
            rc < 0) {
            failSetup(
                QStringLiteral("observe %1: %2")
                    .arg(QLatin1String(property.name), QString::fromUtf8(mpv_error_string(rc))));
            return;
        }
    }
    if (volume_ != 100) {
        double value = volume_;
        mpv_set_property(mpv_, "volume", MPV_FORMAT_DOUBLE, &value);
    }
    // Only errors, and only to learn why an output failed; nothing reaches the terminal.
    mpv_request_log_messages(mpv_, "error");
    setupError_.clear();
    appliedFilter_.clear();
    mpv_set_wakeup_callback(mpv_, &MpvMediaPlayer::wakeUp, this);
}

void MpvMediaPlayer::stopBackend() {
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

std::optional<std::int64_t> MpvMediaPlayer::loadFile(const QString& nativePath,
                                                     double startSeconds, const char* mode) {
    const QByteArray file = QFile::encodeName(nativePath);
    // Where a held song stopped; plain digits, so the option list cannot be extended.
    const QByteArray start =
        "start=" + QByteArray::number(std::max(0.0, std::floor(startSeconds)), 'f', 0);
    const char* args[] = {"loadfile", file.constData(), mode, start.constData(), nullptr};
    mpv_node result{};
    if (mpv_command_ret(mpv_, args, &result) < 0) return std::nullopt;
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
    // The prepared file, which libmpv plays (or is about to play) right after the last one.
    if (mpv_ && tracker_.adoptPrepared(native)) {
        pausedByRemote_ = false;
        if (paused_) mpv_set_property_string(mpv_, "pause", "no");
        if (tracker_.adoptedLoaded()) {
            // Its start was read before it was asked for: told now, from the event loop.
            QMetaObject::invokeMethod(
                this,
                [this, entry = tracker_.currentEntry()] {
                    if (tracker_.announceLoaded(entry)) {
                        showState();
                        emit newStream();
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
    const std::optional<std::int64_t> entry = loadFile(nativePath, startSeconds, mode);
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
    const QString native = path.isEmpty() ? QString() : nativeFileOf(path);
    if (tracker_.hasPrepared() && native == tracker_.preparedPath()) return;
    dropPrepared();
    // Only behind a song that plays; a file that names nothing is left to fail when opened.
    if (native.isEmpty() || !mpv_ || !tracker_.hasCurrent()) return;
    // "append-play": should libmpv have finished the song already (its end not read yet), it
    // goes on to this file at once, which is where the jukebox goes too.
    if (const std::optional<std::int64_t> entry = loadFile(native, 0, "append-play")) {
        tracker_.prepared(*entry, native);
    }
}

void MpvMediaPlayer::outputFailed(const QString& reason) {
    if (output_.failed(reason, SoundOutputState::Clock::now())) {
        emit soundOutputLost(output_.reason());
    }
    scheduleRetry();
}

void MpvMediaPlayer::outputWorks() {
    retryTimer_.stop();
    held_ = Held();
    if (output_.works()) emit soundOutputBack();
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

QString MpvMediaPlayer::outputFailureReason() const {
    const QString device = DeviceToUse(choices_, qgetenv("PLATTERIX_AUDIO"));
    QString reason = QString::fromUtf8(mpv_error_string(MPV_ERROR_AO_INIT_FAILED));
    if (device != u"auto") reason += QStringLiteral(" on \"%1\"").arg(device);
    if (!outputDetail_.isEmpty()) reason += QStringLiteral(" (%1)").arg(outputDetail_);
    return reason;
}

void MpvMediaPlayer::setSoundOutput(const QString& device) {
    choices_.output = device == u"auto" ? QString() : device;
    const QByteArray audio = qgetenv("PLATTERIX_AUDIO");
    if (mpv_ && !AudioOverridden(audio)) {
        const QByteArray name = DeviceToUse(choices_, audio).toUtf8();
        mpv_set_property_string(mpv_, "audio-device", name.constData());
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
    if (!mpv_) return;
    const QByteArray mode = ReplayGainMode(on).toUtf8();
    mpv_set_property_string(mpv_, "replaygain", mode.constData());
    applyLoudness();
}

void MpvMediaPlayer::applyLoudness() {
    if (!mpv_) return;
    const QString filter = LoudnessFilter(choices_.evenLoudness, fileHasTrackGain_);
    if (filter == appliedFilter_) return;  // changing the chain restarts the sound
    const QByteArray value = filter.toUtf8();
    if (mpv_set_property_string(mpv_, "af", value.constData()) >= 0) appliedFilter_ = filter;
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
    wanted_ = std::clamp(volume, 0, 100);
    if (wanted_ > 0) audibleVolume_ = wanted_;
    applyVolume();
}

void MpvMediaPlayer::setVolumeLimit(int limit, int fadeMs) {
    const std::int64_t now = fadeClock_.elapsed();
    ceiling_.set(limit, now, fadeMs, volume_);
    if (ceiling_.fadingAt(now)) fadeTimer_.start();
    applyVolume();
}

void MpvMediaPlayer::applyVolume() {
    const std::int64_t now = fadeClock_.elapsed();
    if (!ceiling_.fadingAt(now)) fadeTimer_.stop();
    const int volume = std::min(wanted_, ceiling_.at(now));
    if (mpv_) {
        double value = volume;
        if (mpv_set_property(mpv_, "volume", MPV_FORMAT_DOUBLE, &value) < 0) {
            volumeSlider_->setValue(volume_);
            return;
        }
    }
    volumeSlider_->setValue(volume);
    if (volume_ == volume) return;
    volume_ = volume;
    emit volumeChanged(volume_);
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
    for (int handled = 0; handled < kEventsPerDrain; ++handled) {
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
            dropPlayedEntries();
            break;
        }
        case MPV_EVENT_FILE_LOADED: {
            fileHasTrackGain_ = false;
            double gain = 0;
            if (mpv_get_property(mpv_, "current-tracks/audio/replaygain-track-gain",
                                 MPV_FORMAT_DOUBLE, &gain) >= 0) {
                fileHasTrackGain_ = true;
            }
            applyLoudness();
            if (tracker_.fileLoaded()) {
                showState();
                emit newStream();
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
            if (!tracker_.fileEnded(end->playlist_entry_id, reason)) break;
            if (reason == StreamTracker::EndReason::OutputFailed) {
                // No fault of the song: it is held and tried again with the output.
                // A song tried again keeps the place where its sound stopped first.
                held_ = {path, held_.path == path ? held_.position : position};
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
            showPosition();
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
