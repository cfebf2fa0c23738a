#pragma once

#include "volume_letters.h"

#include <QStringList>

#include <vector>

namespace platterix {

// The volumes under the given mount folders as this machine reports them now: the folders
// (name order, hidden ones left out), /proc/self/mountinfo and the /dev/disk/by-uuid and
// by-label links.
std::vector<MountedVolume> ScanVolumes(const QStringList& mountParents);

}  // namespace platterix
