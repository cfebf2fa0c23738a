/*
 * Connects the sound choices in the program's configuration file with SoundChoices and
 * SnapcastTarget. The readers turn absent or unusable values into defaults. The Remember functions
 * each store one choice through ProgramConfig's setters, which write the file.
 */
#include "sound_config.h"

#include "platform/snapcast_target.h"

namespace platterix {
namespace {

const QString kOutputKey = QStringLiteral("sound/output");
const QString kEvenLoudnessKey = QStringLiteral("sound/evenLoudness");
const QString kSnapcastHostKey = QStringLiteral("sound/snapcastServer");
const QString kSnapcastPortKey = QStringLiteral("sound/snapcastPort");
const QString kSnapcastStreamKey = QStringLiteral("sound/snapcastStream");
const QString kLocalSpeakersKey = QStringLiteral("sound/snapcastLocalSpeakers");

}  // namespace

SoundChoices ReadSoundChoices(const ProgramConfig& config) {
    SoundChoices choices;
    choices.output = config.value(kOutputKey);
    // "auto" reads as empty, the same as an absent key, so both mean the automatic choice;
    // RememberSoundOutput stores neither.
    if (choices.output == u"auto") choices.output.clear();
    choices.evenLoudness = config.flag(kEvenLoudnessKey, false);
    choices.snapcast = ReadSnapcastTarget(config);
    // Absent reads as on, unlike even loudness.
    choices.localSpeakers = config.flag(kLocalSpeakersKey, true);
    return choices;
}

SnapcastTarget ReadSnapcastTarget(const ProgramConfig& config) {
    SnapcastTarget target;
    const QString host = config.value(kSnapcastHostKey).trimmed();
    if (IsPlainHost(host)) target.host = host;
    bool ok = false;
    const int port = config.value(kSnapcastPortKey).toInt(&ok);
    // A port that is not a number or lies outside 1..65535, such as "0" or "70000", leaves the
    // target's own port.
    if (ok && port >= 1 && port <= 65535) target.port = static_cast<quint16>(port);
    const QString stream = config.value(kSnapcastStreamKey).trimmed();
    if (IsPlainStreamName(stream)) target.stream = stream;
    return target;
}

bool RememberSnapcastTarget(ProgramConfig& config, const SnapcastTarget& target) {
    // Each of the three setValue calls writes the file, and their results are not looked at: true
    // means the target passed the check, not that it reached the disk.
    if (!SnapcastTargetProblem(target).isEmpty()) return false;
    config.setValue(kSnapcastHostKey, target.host);
    config.setValue(kSnapcastPortKey, QString::number(target.port));
    config.setValue(kSnapcastStreamKey, target.stream);
    return true;
}

void RememberLocalSpeakers(ProgramConfig& config, bool on) {
    config.setFlag(kLocalSpeakersKey, on);
}

void RememberSoundOutput(ProgramConfig& config, const QString& device) {
    if (device.isEmpty() || device == u"auto") {
        config.remove(kOutputKey);
    } else {
        config.setValue(kOutputKey, device);
    }
}

void RememberEvenLoudness(ProgramConfig& config, bool on) {
    config.setFlag(kEvenLoudnessKey, on);
}

}  // namespace platterix
