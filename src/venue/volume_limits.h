#pragma once

#include "venue_settings.h"

#include <QTime>

#include <optional>

namespace platterix {

// Whether `now` lies within the quiet hours: from their start (inclusive) to their end
// (exclusive), over midnight when the end comes first. A start equal to the end makes no quiet
// hours at all.
bool InQuietHours(const VolumeSettings& volume, QTime now);

// The loudest the jukebox may play at `now`: the operator's maximum, the quiet maximum within
// the quiet hours (when lower), and `attractVolume` while a song of attract mode plays.
int VolumeLimitAt(const VolumeSettings& volume, QTime now, std::optional<int> attractVolume);

}  // namespace platterix
