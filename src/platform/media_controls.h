#pragma once

#include <QString>

#include <cstdint>

namespace platterix {

// The song the desktop's media controls show.
struct NowPlayingInfo {
    bool hasSong = false;
    std::uint64_t play = 0;  // a new number for each song that begins
    QString title;
    QString album;
    QString artFile;  // native path of the Album's picture file; empty when there is none
    std::int64_t lengthUs = 0;  // 0 while unknown
};

// What the desktop's media controls (MPRIS) read and ask of the jukebox.
class MediaControlsTarget {
public:
    virtual ~MediaControlsTarget() = default;

    virtual NowPlayingInfo nowPlaying() const = 0;
    virtual bool paused() const = 0;
    virtual double volume() const = 0;  // 0 to 1
    virtual std::int64_t positionUs() const = 0;
    // True while the controls that change what plays are refused (the jukebox screen locked
    // in the simulator mode: a visitor's phone paired to the machine must not skip songs).
    virtual bool controlsRefused() const = 0;

    virtual void next() = 0;
    virtual void setPaused(bool paused) = 0;
    virtual void setVolume(double volume) = 0;  // 0 to 1
};

}  // namespace platterix
