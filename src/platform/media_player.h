#pragma once

#include "sound_choices.h"

#include <QString>
#include <QWidget>

#include <vector>

namespace platterix {

// A sound device the player can send its sound to.
struct SoundDevice {
    QString name;         // as libmpv names it ("auto", "alsa/hw:0,0", "pulse/...")
    QString description;  // for people
};

// The embedded media player element of the jukebox screen. It has a place, a size and a
// visibility like any element; in the mini-player mode it shows a small player of its own.
//
// Events are raised from the event loop, never from inside open() or stop(), so a handler
// may open the next song at once.
class MediaPlayer : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int volume READ volume WRITE setVolume NOTIFY volumeChanged)
public:
    using QWidget::QWidget;

    // Opens a file by its drive-form path ("c:\\music\\a.mp3") and plays it at once. The empty
    // path stops the player and leaves it holding no song: no error, no end of stream.
    virtual void open(const QString& path) = 0;
    // Stops whatever plays and holds no song (what a reload calls before opening the empty path).
    virtual void stop() = 0;
    // Plays on if the song was paused in the small player.
    virtual void resume() = 0;
    // The file that will most likely be opened next (drive-form path; empty: none). It is
    // made ready behind the song playing, so that when the song ends and that file is opened,
    // its first sound follows the last sound of the song without a gap. Another call replaces
    // it; an open of any other file simply plays that file.
    virtual void prepareNext(const QString& path) = 0;
    // Crossfade: 0 (off) or the length in seconds of the overlap of one song with the next.
    // When the song playing and the prepared next one are both long enough (twice the fade),
    // the song ends (endOfStream) that long before its sound does, and the file opened then
    // fades in while it fades out, with equal power. An open while a song still plays (a
    // skip) cuts in without a fade; with the fade off, songs follow as gaplessly as ever.
    virtual void setCrossfadeSeconds(double seconds) = 0;
    virtual double crossfadeSeconds() const = 0;
    // Pause and play on at the desktop's media keys (not the small player's own button).
    virtual void setPaused(bool paused) = 0;
    virtual bool isPaused() const = 0;
    // Where the song is and how long it is, in seconds (0 while unknown).
    virtual double positionSeconds() const = 0;
    virtual double durationSeconds() const = 0;
    // The one place every volume change goes through (0 to 100).
    virtual int volume() const = 0;
    virtual void setVolume(int volume) = 0;
    // The loudest the player may sound (0 to 100), whatever volume is asked for: the small
    // player's wedge and every other control stop there, and volume() never passes it. A lower
    // limit is reached over `fadeMs` (0: at once); the volume asked for comes back when the
    // limit rises again.
    virtual void setVolumeLimit(int limit, int fadeMs = 0) = 0;
    virtual int volumeLimit() const = 0;

    // The sound output: what the operator chose ("auto" or empty: the player's own choice),
    // the devices there are, and even loudness on or off.
    virtual void setSoundOutput(const QString& device) = 0;
    virtual QString soundOutput() const = 0;
    virtual std::vector<SoundDevice> soundDevices() const = 0;
    virtual void setEvenLoudness(bool on) = 0;
    // The Snapcast server and stream of all rooms; while all rooms play, the song goes on
    // in the new one from where it was heard.
    virtual void setSnapcastTarget(const SnapcastTarget& target) = 0;
    virtual bool evenLoudness() const = 0;
    // Why there is no sound output, empty while it works (or is not known to fail).
    virtual QString soundOutputProblem() const = 0;

signals:
    void newStream();  // a newly opened file has started
    // The playing file reached its end, once; `failed` when it ended with an error or could
    // not be played at all. A failing sound output ends no song: the player holds it.
    void endOfStream(bool failed);
    void gotFocus();  // the element (or one of its controls) received the keyboard focus
    // The sound output stopped working (why), or works again; once per change.
    void soundOutputLost(const QString& reason);
    void soundOutputBack();
    void pausedChanged(bool paused);
    void volumeChanged(int volume);
};

}  // namespace platterix
