#pragma once

#include "mpv_options.h"
#include "sound_choices.h"

#include <QByteArray>
#include <QString>

#include <vector>

namespace platterix {

// The name the desktop's mixer shows for the jukebox's stream.
inline constexpr const char* kMixerStreamName = "Platterix";

// The device libmpv is asked for: the chosen one unless PLATTERIX_AUDIO overrides it.
QString DeviceToUse(const SoundChoices& choices, const QByteArray& audio);

// Options set before libmpv starts: the mixer's stream name and the chosen device.
std::vector<MpvOption> SoundOptions(const SoundChoices& choices, const QByteArray& audio);

// The audio filter for a file: the normalising filter when even loudness is on and the file
// carries no track gain of its own; empty otherwise.
QString LoudnessFilter(bool evenLoudness, bool fileHasTrackGain);
// libmpv's ReplayGain mode: track gain when even loudness is on.
QString ReplayGainMode(bool evenLoudness);

}  // namespace platterix
