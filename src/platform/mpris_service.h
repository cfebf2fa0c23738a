#pragma once

#include "media_controls.h"

#include <QObject>
#include <QString>
#include <QVariantMap>

namespace platterix {

// The jukebox on the session bus as an MPRIS2 media player ("org.mpris.MediaPlayer2.platterix",
// identity "Platterix"): the desktop's sound menu, its media keys, a phone's remote control
// and playerctl see the song playing (title, Album, cover) and may pause, play on, skip to
// the next song and set the volume, unless the target refuses controls right now; reading
// is always allowed. There is no previous song, no seeking and no opening of addresses.
class MprisBusObject;

class MprisService : public QObject {
    Q_OBJECT
public:
    static constexpr const char* kServiceName = "org.mpris.MediaPlayer2.platterix";
    static constexpr const char* kObjectPath = "/org/mpris/MediaPlayer2";
    static constexpr const char* kRefusedError = "org.mpris.MediaPlayer2.platterix.Error.Locked";

    explicit MprisService(MediaControlsTarget& target, QObject* parent = nullptr);
    ~MprisService() override;

    // True when the name is ours on the session bus; else why not.
    bool registered() const { return registered_; }
    const QString& problem() const { return problem_; }

    // Something the controls show may have changed: the changes are announced.
    void refresh();

    // The properties as the bus reads them.
    QVariantMap playerProperties() const;
    MediaControlsTarget& target() const { return target_; }

private:
    MediaControlsTarget& target_;
    MprisBusObject* busObject_ = nullptr;  // a child
    bool registered_ = false;
    QString problem_;
    QString serviceName_;
    QVariantMap announced_;
};

}  // namespace platterix
