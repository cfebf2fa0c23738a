#pragma once

#include "drive.h"

#include <QChar>
#include <QString>

#include <vector>

namespace platterix {

// Stable drive letters for the volumes under the mount folders (/media/$USER, ...): a volume
// keeps the letter it was first given, whatever is plugged in or removed later. Pure logic:
// the callers read the system (volume_scan.h) and keep the assignments (the program's own
// configuration).

// A folder found under a mount folder.
struct VolumeFolder {
    QString path;        // native absolute path, cleaned
    bool empty = false;  // holds no entry at all
};

// One link of /dev/disk/by-uuid or /dev/disk/by-label.
struct DiskLink {
    QString name;    // the UUID or label as the link is named (udev's \xNN escapes undone)
    QString device;  // the device node it leads to, such as "/dev/sdb1"
    QString number;  // that node's "major:minor", empty when unknown
};

// A volume as the system reports it now.
struct MountedVolume {
    QString folder;  // where it is mounted (or the plain folder under a mount folder)
    QString uuid;    // filesystem UUID, empty when not reported
    QString label;   // filesystem label, empty when not reported
};

// A letter given to a volume once, kept between runs.
struct RememberedVolume {
    QChar letter;      // 'd' to 'y'
    QString identity;  // VolumeIdentity() of the volume
    QString folder;    // where it was mounted last
    QString label;     // what the drive list shows for it
    bool operator==(const RememberedVolume&) const = default;
};

// What the drive list shows for a volume: its label, else its folder's name.
QString VolumeLabel(const MountedVolume& volume);

// "uuid:<uuid>", else "label:<label>", else "folder:<folder>".
QString VolumeIdentity(const MountedVolume& volume);

// Undoes the octal escapes of /proc/self/mountinfo ("\040" for a blank).
QString UnescapeMountField(const QString& field);
// Undoes udev's "\x20" escapes of /dev/disk/by-label names.
QString UnescapeDiskLinkName(const QString& name);

// The volumes among `folders`, identified through the mount table (the text of
// /proc/self/mountinfo) and the by-uuid / by-label links, in the order of `folders`. A folder
// that is not a mount point keeps its folder as identity; one that is also empty is a mount
// folder with nothing mounted on it and is left out (so an unplugged disk's folder under /mnt
// is not taken for a new volume).
std::vector<MountedVolume> IdentifyVolumes(const std::vector<VolumeFolder>& folders,
                                           const QString& mountInfo,
                                           const std::vector<DiskLink>& byUuid,
                                           const std::vector<DiskLink>& byLabel);

struct VolumeLetters {
    std::vector<Drive> drives;               // mounted volumes, then remembered ones not mounted
    std::vector<RememberedVolume> learned;  // assignments that are new or changed, to keep
};

// Gives each mounted volume its remembered letter; a volume seen for the first time takes the
// lowest letter from d: that no volume was ever given (when all are given, the lowest letter
// of a remembered volume that is not mounted: that volume is forgotten). A remembered volume
// that is not mounted stays in the map as an offline drive (not ready), so entries on it are
// not taken for gone.
VolumeLetters AssignVolumeLetters(const std::vector<MountedVolume>& mounted,
                                  const std::vector<RememberedVolume>& remembered);

}  // namespace platterix
