#include "sound_options.h"

namespace platterix {

QString DeviceToUse(const SoundChoices& choices, const QByteArray& audio) {
    if (AudioOverridden(audio) || choices.output.isEmpty()) return QStringLiteral("auto");
    return choices.output;
}

std::vector<MpvOption> SoundOptions(const SoundChoices& choices, const QByteArray& audio) {
    std::vector<MpvOption> options{{"audio-client-name", kMixerStreamName}};
    // A device named with its driver ("alsa/...") would win over PLATTERIX_AUDIO's driver.
    if (!AudioOverridden(audio)) {
        options.push_back({"audio-device", DeviceToUse(choices, audio).toStdString()});
    }
    options.push_back({"replaygain", ReplayGainMode(choices.evenLoudness).toStdString()});
    return options;
}

QString LoudnessFilter(bool evenLoudness, bool fileHasTrackGain) {
    if (!evenLoudness || fileHasTrackGain) return {};
    // Dynamic normalisation looks ahead f x g / 2 ms (about 1.4 s of sound, decoded in a
    // moment), so a song starts at once; loudnorm would hold every start back by seconds.
    return QStringLiteral("lavfi=[dynaudnorm=f=250:g=11:p=0.9:m=10]");
}

QString ReplayGainMode(bool evenLoudness) {
    return evenLoudness ? QStringLiteral("track") : QStringLiteral("no");
}

}  // namespace platterix
