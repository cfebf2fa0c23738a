#pragma once

#include <QString>

namespace platterix {

// The operator's sound choices, as the Player window's Mode menu sets them.
struct SoundChoices {
    // A device name from libmpv's list ("alsa/hw:1,0", "pulse/alsa_output..."); empty or
    // "auto" lets libmpv choose.
    QString output;
    // ReplayGain track gain where the file carries it, else a normalising filter.
    bool evenLoudness = false;
};

}  // namespace platterix
