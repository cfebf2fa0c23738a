#pragma once

#include "platform/operator_notices.h"

#include <QString>

namespace platterix {

class FileSystem;

// What a failed write of a file (drive form) ran into, found by looking at the place it was
// to go: a missing or read-only folder, a folder of that name, a full disk, a drive not ready.
QString WriteFailureReason(const QString& path, const FileSystem& fs);

// Tells the operator how the write of the settings file or a Collection went: a failure raises
// the topic's notice with the file and the reason; a later success clears it.
void ReportSettingsWrite(OperatorNotices& notices, const FileSystem& fs, bool written);
void ReportCollectionWrite(OperatorNotices& notices, const FileSystem& fs, const QString& path,
                           bool written);

}  // namespace platterix
