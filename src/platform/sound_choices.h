#pragma once

#include <QString>

namespace platterix {

// The output that sends the sound to every room through a Snapcast server.
inline constexpr char16_t kSnapcastOutput[] = u"snapcast";

// Where the jukebox's sound goes when all rooms play: a stream of a Snapcast server.
struct SnapcastTarget {
    QString host;         // empty: this machine
    quint16 port = 1705;  // the server's JSON-RPC control port
    QString stream = QStringLiteral("default");
    bool operator==(const SnapcastTarget&) const = default;
};

// The operator's sound choices, as the Player window's Mode menu sets them.
struct SoundChoices {
    // A device name from libmpv's list ("alsa/hw:1,0", "pulse/alsa_output..."); empty or
    // "auto" lets libmpv choose.
    QString output;
    // ReplayGain track gain where the file carries it, else a normalising filter.
    bool evenLoudness = false;
    // The server and stream of "snapcast" (kSnapcastOutput).
    SnapcastTarget snapcast;
    // This machine's snapclient plays all rooms too (it is unmuted; otherwise muted).
    bool localSpeakers = true;
};

}  // namespace platterix
