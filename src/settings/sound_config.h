#pragma once

#include "platform/sound_choices.h"
#include "program_config.h"

namespace platterix {

// The sound choices in the program's configuration file: "sound/output" (a device name; absent
// for the automatic choice) and "sound/evenLoudness" ("true" or "false"; off when absent).
SoundChoices ReadSoundChoices(const ProgramConfig& config);
void RememberSoundOutput(ProgramConfig& config, const QString& device);
void RememberEvenLoudness(ProgramConfig& config, bool on);
// The Snapcast server and stream of all rooms: "sound/snapcastServer" (a host name or
// address; this machine when absent), "sound/snapcastPort" (its control port, 1705 when
// absent) and "sound/snapcastStream" ("default" when absent). What is not plain is ignored.
SnapcastTarget ReadSnapcastTarget(const ProgramConfig& config);
// False (and nothing kept) for a host, port or stream that is not plain.
bool RememberSnapcastTarget(ProgramConfig& config, const SnapcastTarget& target);
// Whether this machine's own speakers play all rooms too (through its snapclient):
// "sound/snapcastLocalSpeakers", on when absent.
void RememberLocalSpeakers(ProgramConfig& config, bool on);

}  // namespace platterix
