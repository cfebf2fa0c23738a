/*
 * Turns the outcome of a file write into an operator notice: on failure it finds a likely cause by
 * inspecting the place the file was meant to go, and on success it clears the earlier notice.
 * WriteFailureReason checks a fixed sequence of causes and stops at the first that applies. The
 * two report functions follow the same raise-or-clear pattern, each under its own notice topic,
 * and hold no state between calls.
 */
#include "write_report.h"

#include "platform/file_system.h"

#include <QFileInfo>
#include <QStorageInfo>

namespace platterix {

namespace {

const QString kSettingsPath = QStringLiteral("c:\\Platterix.ini");

// The nearest folder on the way to `native` that exists.
QString nearestExistingFolder(const QString& native) {
    // Climbs from the file's folder toward the root and stops at the first folder that exists, or
    // at the root. For "D:\a\b\x.ini" with no "D:\a", it tries "D:\a\b", then "D:\a", then stops
    // at "D:\".
    QFileInfo folder(QFileInfo(native).absolutePath());
    while (!folder.exists() && !folder.isRoot()) folder.setFile(folder.absolutePath());
    return folder.absoluteFilePath();
}

}  // namespace

QString WriteFailureReason(const QString& path, const FileSystem& fs) {
    // No native form means the drive letter cannot be resolved. The first two characters of the
    // drive-form path name it, e.g. "H:" for "H:\music\a.col".
    const std::optional<QString> native = fs.toNative(path);
    if (!native) {
        return QStringLiteral("the drive %1 is not ready or not mapped").arg(path.left(2));
    }
    const QFileInfo target(*native);
    // A folder with the target's own name is checked first, because it blocks the write whatever
    // the parent allows.
    if (target.isDir()) return QStringLiteral("%1 is a folder").arg(*native);
    const QFileInfo folder(target.absolutePath());
    if (!folder.isDir()) {
        return QStringLiteral("the folder %1 does not exist").arg(folder.absoluteFilePath());
    }
    if (!folder.isWritable()) {
        return QStringLiteral("the folder %1 is not writable").arg(folder.absoluteFilePath());
    }
    const QStorageInfo volume(nearestExistingFolder(*native));
    // An invalid QStorageInfo tells nothing about the volume, so neither the read-only nor the
    // full-disk case is reported from it.
    if (volume.isValid() && volume.isReadOnly()) {
        return QStringLiteral("the file system at %1 is read-only").arg(volume.rootPath());
    }
    if (volume.isValid() && volume.bytesAvailable() == 0) {
        return QStringLiteral("the disk at %1 is full").arg(volume.rootPath());
    }
    // Reached when none of the checks above explains the failure.
    return QStringLiteral("the system refused to write %1").arg(*native);
}

void ReportSettingsWrite(OperatorNotices& notices, const FileSystem& fs, bool written) {
    if (written) {
        notices.clear(NoticeTopic::SettingsWrite,
                      QStringLiteral("The settings are saved in %1 again.").arg(kSettingsPath));
        return;
    }
    notices.raise(NoticeTopic::SettingsWrite,
                  QStringLiteral("The settings could not be saved in %1: %2. The jukebox goes on; "
                                 "the next change tries again.")
                      .arg(kSettingsPath, WriteFailureReason(kSettingsPath, fs)));
}

// Uses the same pattern as the settings report, with the caller's path and its own topic, so a
// Collection notice and a settings notice are raised and cleared independently.
void ReportCollectionWrite(OperatorNotices& notices, const FileSystem& fs, const QString& path,
                           bool written) {
    if (written) {
        notices.clear(NoticeTopic::CollectionWrite,
                      QStringLiteral("The Collection %1 is saved.").arg(path));
        return;
    }
    notices.raise(NoticeTopic::CollectionWrite,
                  QStringLiteral("The Collection %1 could not be saved: %2.")
                      .arg(path, WriteFailureReason(path, fs)));
}

}  // namespace platterix
