#pragma once

#include "platform/sound_choices.h"
#include "program_config.h"

namespace platterix {

// The sound choices in the program's configuration file: "sound/output" (a device name; absent
// for the automatic choice) and "sound/evenLoudness" ("true" or "false"; off when absent).
SoundChoices ReadSoundChoices(const ProgramConfig& config);
void RememberSoundOutput(ProgramConfig& config, const QString& device);
void RememberEvenLoudness(ProgramConfig& config, bool on);

}  // namespace platterix
