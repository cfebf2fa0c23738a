#include "sound_config.h"

namespace platterix {
namespace {

const QString kOutputKey = QStringLiteral("sound/output");
const QString kEvenLoudnessKey = QStringLiteral("sound/evenLoudness");

}  // namespace

SoundChoices ReadSoundChoices(const ProgramConfig& config) {
    SoundChoices choices;
    choices.output = config.value(kOutputKey);
    if (choices.output == u"auto") choices.output.clear();
    choices.evenLoudness = config.flag(kEvenLoudnessKey, false);
    return choices;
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
