#pragma once

#include <QChar>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

#include "drive.h"
#include "volume_letters.h"

namespace platterix {

// Ordered map from drive letter to native root. The jukebox sees the machine's files
// only through these drives.
class DriveMap {
public:
    DriveMap() = default;
    explicit DriveMap(std::vector<Drive> drives);

    // Parses the PLATTERIX_DRIVES form "c=/srv/jukebox;d=/media/usb". Items that are not
    // a letter, "=" and an absolute folder are left out and, when `malformed` is given,
    // added to it as written; the well-formed items apply. A later item for a letter wins.
    static DriveMap parse(const QString& text, QStringList* malformed = nullptr);

    // The malformed items of PLATTERIX_DRIVES (none when it is not set).
    static QStringList malformedEnvironmentItems();
    // The operator's line for malformed items, naming each; empty when there are none.
    static QString malformedItemsNotice(const QStringList& items);

    // c: = home, z: = "/", d: upwards = the volumes found under the given folders (in the
    // order given, each in name order), each at its remembered letter (AssignVolumeLetters);
    // assignments made or changed are added to `learned` for the caller to keep.
    static DriveMap withDefaults(const QString& home, const QStringList& mountParents,
                                 const std::vector<RememberedVolume>& remembered = {},
                                 std::vector<RememberedVolume>* learned = nullptr);

    // PLATTERIX_DRIVES when set (even when it yields no drive, so a mistyped value never
    // falls back to the real home folder; `learned` stays empty), else the defaults for the
    // current user. PLATTERIX_MOUNT_PARENTS (folders joined by ":") replaces the mount
    // folders, for tests that need volumes without mounting any.
    static DriveMap fromEnvironment(const std::vector<RememberedVolume>& remembered = {},
                                    std::vector<RememberedVolume>* learned = nullptr);

    const std::vector<Drive>& drives() const { return drives_; }
    // Nothing for a letter that is not mapped or whose drive is offline.
    std::optional<QString> rootOf(QChar letter) const;
    bool hasDrive(QChar letter) const;

    // A drive whose root does not exist or cannot be read is not ready.
    bool isReady(QChar letter) const;

private:
    std::vector<Drive> drives_;  // sorted by letter, one per letter
};

}  // namespace platterix
