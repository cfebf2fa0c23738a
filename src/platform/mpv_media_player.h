#pragma once

#include "crossfade.h"
#include "media_player.h"
#include "sound_options.h"
#include "sound_output_state.h"
#include "stream_tracker.h"
#include "volume_ceiling.h"

#include <QElapsedTimer>
#include <QString>
#include <QTimer>

#include <atomic>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>

struct mpv_handle;
struct mpv_event;

namespace platterix {

class FileSystem;
class MpvVideoView;
class FittedText;
class MiniSlider;
class PlayPauseButton;
class SnapcastFeed;

// The media player element on libmpv, with its small player: play/pause, a position slider
// with the elapsed and total time, a volume wedge, and the picture of a video file.
//
// Paths are drive-form paths, turned into native ones by the file system; a path that names
// no normal file is never handed to libmpv and ends as a file that cannot be played.
// libmpv reports from its own threads; the reports are drained on the user-interface thread.
//
// When the sound output cannot be opened (or libmpv cannot start at all), the song is held,
// not ended: it is tried again every few seconds and plays once the output works. While no
// control of the small player is on screen, the player never stays paused or silent.
class MpvMediaPlayer : public MediaPlayer {
    Q_OBJECT

public:
    explicit MpvMediaPlayer(const FileSystem& fs, QWidget* parent = nullptr);
    MpvMediaPlayer(const FileSystem& fs, const SoundChoices& choices, QWidget* parent = nullptr);
    ~MpvMediaPlayer() override;
    MpvMediaPlayer(const MpvMediaPlayer&) = delete;
    MpvMediaPlayer& operator=(const MpvMediaPlayer&) = delete;

    void open(const QString& path) override;
    void stop() override;
    void resume() override;
    void prepareNext(const QString& path) override;
    void setCrossfadeSeconds(double seconds) override;
    double crossfadeSeconds() const override { return fadeSeconds_; }
    void setPaused(bool paused) override;

    void setSoundOutput(const QString& device) override;
    QString soundOutput() const override { return choices_.output; }
    std::vector<SoundDevice> soundDevices() const override;
    void setEvenLoudness(bool on) override;
    void setSnapcastTarget(const SnapcastTarget& target) override;
    bool evenLoudness() const override { return choices_.evenLoudness; }
    QString soundOutputProblem() const override { return output_.reason(); }
    const SoundOutputState& outputState() const { return output_; }
    // The audio filter in use (empty: none).
    QString audioFilter() const { return appliedFilter_; }

    // 0 to 100, as the volume wedge shows it; 100 at first. Every change (the wedge, the
    // desktop's controls) goes through setVolume, where a limit on it belongs.
    int volume() const override { return volume_; }
    void setVolume(int volume) override;
    void setVolumeLimit(int limit, int fadeMs = 0) override;
    int volumeLimit() const override { return ceiling_.target(); }

    double positionSeconds() const override { return position_; }
    double durationSeconds() const override { return duration_; }

    // What libmpv last reported: a song paused, no file loaded.
    bool isPaused() const override { return paused_; }
    // The file prepared to follow the current one (native path; empty when none), behind it
    // for a gapless start or aside, in the second core, for a crossfade.
    QString preparedFile() const {
        return aside_.entry >= 0 ? aside_.path : tracker_.preparedPath();
    }
    // A crossfade is under way: the song before still fades out.
    bool fading() const { return fade_.running; }
    bool isIdle() const { return idle_; }
    // The picture of a video file is on screen in the small player.
    bool showsVideo() const;

    // Empty when libmpv is running. Otherwise why it is not: songs are then held and libmpv
    // is started again every few seconds.
    QString setupError() const { return setupError_; }
    // The file held while the sound output fails (native path; empty when none).
    QString heldFile() const { return held_.path; }
    // libmpv cores made over the player's life: the first, one for each start after libmpv
    // failed or quit, and the second one a crossfade needs.
    int coresCreated() const { return coresCreated_; }
    // The second core, for crossfades, is running.
    bool hasSecondCore() const { return spare_.mpv != nullptr; }
    // While all rooms play (the "snapcast" output): the feed into the server's stream and its
    // control connection; null otherwise.
    SnapcastFeed* snapcastFeed() const { return feed_.get(); }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void buildControls();
    void startBackend();
    void stopBackend();
    void failSetup(const QString& why);
    void restartBackend();
    void layoutControls();

    // A core with the player's options, initialised and observed; null (and why) when libmpv
    // refuses.
    mpv_handle* newCore(QString& error);
    bool command(std::initializer_list<const char*> words);
    // `mode` is libmpv's: "replace", "append" or "append-play".
    std::optional<std::int64_t> loadFile(mpv_handle* core, const QString& nativePath,
                                         double startSeconds, const char* mode);
    // Takes the prepared file out of libmpv's playlist (if it is still there).
    void dropPrepared();
    // Removes the entries libmpv has played past, so that its playlist stays short.
    void dropPlayedEntries();
    std::optional<std::int64_t> playlistIndexOf(std::int64_t entryId);
    // Hands a file to libmpv; false when it could not be handed over.
    bool play(const QString& nativePath, double startSeconds, bool again);
    void endFailedOpenLater();

    // The sound output: failed (the song, if any, is held), works, tried again.
    void outputFailed(const QString& reason);
    void outputWorks();
    void scheduleRetry();
    void retryOutput();
    QString outputFailureReason() const;
    // All rooms: the feed is made for the "snapcast" output (unless PLATTERIX_AUDIO picks
    // the output), the core is started only while its pipe is open, and a song stops where
    // it is, held, when the server stops reading.
    void makeFeed();
    void feedLost(const QString& why);
    // The song that sounds is held where it is and the core goes; a new core plays it on.
    void holdAndStopBackend();
    // Holds the song and opens the output anew (another kind of output, or another server).
    void restartOutput();
    void applyLoudness();
    // Each core's volume: the operator's (as setVolume keeps it) lowered by the fade.
    bool applyVolumes();

    // Crossfade. The next song the jukebox named goes where it can follow: behind the song
    // in the same core (gapless), or aside in the second core, paused and silent, until the
    // song reaches its fade; then the cores trade places.
    void placeWanted();
    void placeBehind(const QString& nativePath);
    void placeAside(const QString& nativePath);
    void dropAside();
    bool ensureSpare();
    void dropSpare();
    int drainSpare(int limit);
    void handleSpareEvent(const mpv_event& event);
    void asideLoaded();
    void maybeStartFade();
    // The song waiting aside becomes the core's song, to be adopted by the next open.
    void takeAside();
    void startFade(double length);
    void fadeTick();
    void endFade();
    // No control of the small player on screen: play on, and never silently.
    bool controlsOnScreen() const;
    void keepPlayingUnseen();
    QString nativeFileOf(const QString& path) const;

    static void wakeUp(void* context);
    void postDrain();
    void drainEvents();
    // Copies what it needs from the event before any signal is raised.
    void handleEvent(const mpv_event& event);
    void handlePropertyChange(const mpv_event& event);

    // What sounds: the volume asked for, at most the limit (part of the way down a fade).
    void applyVolume();
    void togglePause();
    void seekTo(int milliseconds);
    void showPosition();
    void showState();
    void onFocusChanged(QWidget* old, QWidget* now);

    const FileSystem& fs_;
    mpv_handle* mpv_ = nullptr;  // the core of the song that counts
    // The second core, made for the first crossfade: the next song waits in it, or the song
    // before fades out in it. Its loudness filter as the main core's below.
    struct SpareCore {
        mpv_handle* mpv = nullptr;
        QString filter;
        bool trackGain = false;
        std::int64_t lastStarted = -1;
    } spare_;
    struct Aside {
        std::int64_t entry = -1;
        QString path;  // native
        bool loaded = false;
        double duration = 0;
    } aside_;
    QString wanted_;  // the next song the jukebox named (native), placed as soon as it can be
    double fadeSeconds_ = 0;
    struct Fade {
        bool running = false;
        double length = 0;  // seconds
        FadeClock clock;
    } fade_;
    QTimer fadeTimer_;
    bool asideTaken_ = false;  // the core took over with the song that waited aside, paused
    double mainGain_ = 1;   // the fade's gain of the song that counts
    double spareGain_ = 0;  // and of the second core's
    QString setupError_;
    int coresCreated_ = 0;
    std::atomic<bool> drainPosted_{false};
    StreamTracker tracker_;

    SoundChoices choices_;
    std::unique_ptr<SnapcastFeed> feed_;
    SoundOutputState output_;
    QTimer retryTimer_;
    struct Held {
        QString path;        // native; empty when nothing is held
        double position = 0;  // seconds, where the sound stopped
    } held_;
    QString outputDetail_;  // the first complaint of an output driver since the file started
    bool fileHasTrackGain_ = false;
    QString appliedFilter_;
    int audibleVolume_ = 100;  // the operator's last volume above 0

    bool paused_ = false;
    bool pausedByRemote_ = false;  // the desktop's media keys paused it: the pause holds
    bool idle_ = true;
    bool videoShown_ = false;
    double position_ = 0;  // seconds
    // Through all rooms: the position while the server still read the pipe. A write into a
    // pipe nobody reads fails at once, so a song races on unheard until the loss is told.
    double heardPosition_ = 0;
    double duration_ = 0;  // seconds, 0 while unknown
    int volume_ = 100;   // what sounds
    int askedVolume_ = 100;  // what the last control asked for
    VolumeCeiling ceiling_;
    QTimer ceilingTimer_;     // steps a fade of the limit
    QElapsedTimer ceilingClock_;

    MpvVideoView* video_ = nullptr;
    FittedText* title_ = nullptr;
    MiniSlider* positionSlider_ = nullptr;
    PlayPauseButton* playPause_ = nullptr;
    FittedText* time_ = nullptr;
    MiniSlider* volumeSlider_ = nullptr;
};

}  // namespace platterix
