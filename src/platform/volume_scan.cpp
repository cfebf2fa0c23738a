/*
 * Collects the subfolders of the given mount folders and what the system reports about them, then
 * hands all of it to IdentifyVolumes. The mount table and both /dev/disk link folders are read
 * only when at least one subfolder was found.
 */
#include "volume_scan.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace platterix {

namespace {

// The mount table is small; more than this is not a mount table.
constexpr qint64 kMaxMountInfoBytes = 4 << 20;

// Each link is resolved with canonicalFilePath to its device node, and stat of that node gives the
// major:minor of st_rdev; number stays empty when the link leads nowhere or stat fails.
std::vector<DiskLink> diskLinks(const QString& folder) {
    std::vector<DiskLink> links;
    const QDir dir(folder);
    // QDir::System keeps links whose target is gone, which AllEntries alone would drop; such a
    // link gets an empty device.
    for (const QString& name : dir.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
        const QString device = QFileInfo(dir.filePath(name)).canonicalFilePath();
        struct stat st {};
        QString number;
        if (!device.isEmpty() && ::stat(QFile::encodeName(device).constData(), &st) == 0) {
            number = QStringLiteral("%1:%2").arg(major(st.st_rdev)).arg(minor(st.st_rdev));
        }
        links.push_back({UnescapeDiskLinkName(name), device, number});
    }
    return links;
}

QString mountInfo() {
    QFile file(QStringLiteral("/proc/self/mountinfo"));
    if (!file.open(QIODevice::ReadOnly)) return {};
    // The read stops at kMaxMountInfoBytes, so a longer table is cut short rather than read whole.
    return QString::fromUtf8(file.read(kMaxMountInfoBytes));
}

}  // namespace

std::vector<MountedVolume> ScanVolumes(const QStringList& mountParents) {
    std::vector<VolumeFolder> folders;
    for (const QString& parent : mountParents) {
        const QDir dir(parent);
        for (const QString& name : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
            const QString path = QDir::cleanPath(dir.filePath(name));
            // Emptiness counts hidden and system entries too, so a folder holding only dot files
            // is not empty.
            folders.push_back({path, QDir(path).isEmpty(QDir::AllEntries | QDir::System |
                                                         QDir::Hidden | QDir::NoDotAndDotDot)});
        }
    }
    if (folders.empty()) return {};
    return IdentifyVolumes(folders, mountInfo(), diskLinks(QStringLiteral("/dev/disk/by-uuid")),
                           diskLinks(QStringLiteral("/dev/disk/by-label")));
}

}  // namespace platterix
