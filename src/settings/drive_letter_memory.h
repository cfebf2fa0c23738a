#pragma once

#include "platform/drive_map.h"

#include <vector>

namespace platterix {

class ProgramConfig;

// The letters given to volumes, kept in the program's own configuration as
//   drives/d=uuid:1234-ABCD   drives/d/folder=/media/ann/MUSIC   drives/d/label=MUSIC
// (texts percent-encoded, so that blanks and line breaks survive).
std::vector<RememberedVolume> RecallVolumeLetters(const ProgramConfig& config);
void RememberVolumeLetters(ProgramConfig& config, const std::vector<RememberedVolume>& volumes);

// The drive map of this run (DriveMap::fromEnvironment) with the letters remembered in
// `config`; letters given now are remembered there too. Every rebuild of the map goes
// through here, so a letter never moves while the program runs.
DriveMap RememberedDriveMap(ProgramConfig& config);
// The same with the configuration file of this user, for the command-line tools.
DriveMap RememberedDriveMap();

}  // namespace platterix
