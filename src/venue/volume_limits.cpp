/*
 * Works out the loudest volume allowed at a time of day from the operator's maximum, the quiet
 * hours and attract mode, taking the lowest of those that apply.
 */
#include "volume_limits.h"

#include <algorithm>

namespace platterix {

bool InQuietHours(const VolumeSettings& volume, QTime now) {
    if (!volume.quietHours || !now.isValid()) return false;
    const QTime start = volume.quietStart;
    const QTime end = volume.quietEnd;
    if (!start.isValid() || !end.isValid() || start == end) return false;
    if (start < end) return now >= start && now < end;
    // Over midnight, from 22:00 to 07:00: 23:30 and 06:59 are quiet, 07:00 is not.
    return now >= start || now < end;
}

int VolumeLimitAt(const VolumeSettings& volume, QTime now, std::optional<int> attractVolume) {
    const VolumeSettings kept = volume.bounded();
    int limit = kept.maximum;
    if (InQuietHours(kept, now)) limit = std::min(limit, kept.quietMaximum);
    if (attractVolume) limit = std::min(limit, std::clamp(*attractVolume, 0, 100));
    return limit;
}

}  // namespace platterix
