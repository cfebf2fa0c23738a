/*
 * Builds the letter-to-folder map that the jukebox sees, from PLATTERIX_DRIVES text or from
 * defaults plus scanned volumes, and answers lookups on it. Every source ends in the constructor.
 * The constructor lowercases letters, cleans roots, keeps one drive per letter and sorts by
 * letter. Lookups treat an offline drive as taken but without a root.
 */
#include "drive_map.h"

#include "volume_scan.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

#include <unistd.h>

namespace platterix {

namespace {

QString cleanRoot(const QString& folder) {
    QString root = QDir::cleanPath(folder);
    // "/" is a single character and keeps its slash. A longer root loses a trailing one.
    if (root.size() > 1 && root.endsWith(u'/')) root.chop(1);
    return root;
}

}  // namespace

DriveMap::DriveMap(std::vector<Drive> drives) {
    for (Drive& d : drives) {
        d.letter = d.letter.toLower();
        d.root = cleanRoot(d.root);
        // A later drive for a letter already seen replaces the earlier one. So "c=/a;c=/b" maps c
        // to /b.
        auto same = std::find_if(drives_.begin(), drives_.end(),
                                 [&](const Drive& e) { return e.letter == d.letter; });
        if (same != drives_.end()) {
            *same = d;
        } else {
            drives_.push_back(d);
        }
    }
    std::sort(drives_.begin(), drives_.end(),
              [](const Drive& a, const Drive& b) { return a.letter < b.letter; });
}

DriveMap DriveMap::parse(const QString& text, QStringList* malformed) {
    std::vector<Drive> drives;
    for (const QString& item : text.split(u';', Qt::SkipEmptyParts)) {
        if (item.trimmed().isEmpty()) continue;
        const QChar letter = item.at(0).toLower();
        const QString root = item.mid(2).trimmed();
        // indexOf finds the first "=", which must be the second character. So " c=/x", "cc=/x" and
        // "=/x" are malformed. "C=/media/usb" gives c with root /media/usb.
        const bool wellFormed = item.indexOf(u'=') == 1 && letter >= u'a' && letter <= u'z' &&
                                root.startsWith(u'/');
        if (wellFormed) {
            drives.push_back({letter, root});
        } else if (malformed) {
            malformed->append(item);
        }
    }
    return DriveMap(std::move(drives));
}

QStringList DriveMap::malformedEnvironmentItems() {
    QStringList malformed;
    if (qEnvironmentVariableIsSet("PLATTERIX_DRIVES")) {
        // Parses again only to collect the malformed items; the resulting map is dropped.
        parse(qEnvironmentVariable("PLATTERIX_DRIVES"), &malformed);
    }
    return malformed;
}

QString DriveMap::malformedItemsNotice(const QStringList& items) {
    if (items.isEmpty()) return {};
    QStringList quoted;
    for (const QString& item : items) quoted.append(u'"' + item + u'"');
    return QStringLiteral("PLATTERIX_DRIVES: ignored %1 %2; each item is a drive letter, \"=\" "
                          "and an absolute folder, as in c=/srv/jukebox;d=/media/usb")
        .arg(items.size() == 1 ? QStringLiteral("the malformed item")
                               : QStringLiteral("the malformed items"),
             quoted.join(QStringLiteral(", ")));
}

DriveMap DriveMap::withDefaults(const QString& home, const QStringList& mountParents,
                                const std::vector<RememberedVolume>& remembered,
                                std::vector<RememberedVolume>* learned) {
    VolumeLetters volumes = AssignVolumeLetters(ScanVolumes(mountParents), remembered);
    if (learned) *learned = std::move(volumes.learned);
    // The defaults come first, so a volume given c or z would replace them in the constructor.
    std::vector<Drive> drives{{u'c', home}, {u'z', QStringLiteral("/")}};
    drives.insert(drives.end(), volumes.drives.begin(), volumes.drives.end());
    return DriveMap(std::move(drives));
}

DriveMap DriveMap::fromEnvironment(const std::vector<RememberedVolume>& remembered,
                                   std::vector<RememberedVolume>* learned) {
    // Cleared first, so the PLATTERIX_DRIVES path leaves it empty. withDefaults overwrites it
    // otherwise.
    if (learned) learned->clear();
    if (qEnvironmentVariableIsSet("PLATTERIX_DRIVES")) {
        return parse(qEnvironmentVariable("PLATTERIX_DRIVES"));
    }
    QStringList parents;
    if (qEnvironmentVariableIsSet("PLATTERIX_MOUNT_PARENTS")) {
        parents = qEnvironmentVariable("PLATTERIX_MOUNT_PARENTS").split(u':', Qt::SkipEmptyParts);
    } else {
        QString user = qEnvironmentVariable("USER");
        // Without USER, the name comes from the home folder's last part: /home/player gives
        // /media/player.
        if (user.isEmpty()) user = QFileInfo(QDir::homePath()).fileName();
        parents = QStringList{QStringLiteral("/media/") + user,
                              QStringLiteral("/run/media/") + user, QStringLiteral("/mnt")};
    }
    return withDefaults(QDir::homePath(), parents, remembered, learned);
}

std::optional<QString> DriveMap::rootOf(QChar letter) const {
    const QChar l = letter.toLower();
    for (const Drive& d : drives_) {
        // An offline drive still counts for hasDrive but yields no root here. So isReady is false
        // for it.
        if (d.letter == l && !d.offline) return d.root;
    }
    return std::nullopt;
}

bool DriveMap::hasDrive(QChar letter) const {
    const QChar l = letter.toLower();
    return std::any_of(drives_.begin(), drives_.end(), [&](const Drive& d) { return d.letter == l; });
}

bool DriveMap::isReady(QChar letter) const {
    const std::optional<QString> root = rootOf(letter);
    if (!root) return false;
    const QByteArray native = QFile::encodeName(*root);
    // Both read and search permission are needed: one to list the folder, one to reach what is in
    // it.
    return QFileInfo(*root).isDir() && ::access(native.constData(), R_OK | X_OK) == 0;
}

}  // namespace platterix
