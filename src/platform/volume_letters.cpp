/*
 * Gives mounted volumes drive letters from d to y that stay the same from run to run.
 * IdentifyVolumes parses the mount table, finds the mount on each candidate folder and names its
 * volume from the uuid and label link lists. AssignVolumeLetters then matches each volume by its
 * identity string against the remembered letters. It hands out free or forgotten letters to new
 * volumes and reports what was learned and every drive, mounted or remembered.
 */
#include "volume_letters.h"

#include <QFileInfo>
#include <QStringList>

#include <algorithm>
#include <cctype>
#include <optional>

namespace platterix {

namespace {

constexpr char16_t kFirstVolumeLetter = u'd';
constexpr char16_t kLastVolumeLetter = u'y';  // z: is the whole file system

bool isVolumeLetter(QChar letter) {
    return letter >= QChar(kFirstVolumeLetter) && letter <= QChar(kLastVolumeLetter);
}

// One line of /proc/self/mountinfo, the fields this file needs.
struct MountLine {
    QString number;      // "major:minor" of the mounted device
    QString root;        // the folder of the device that is mounted ("/" for all of it)
    QString mountPoint;  // where
    QString source;      // the device, such as "/dev/sdb1"
};

std::optional<MountLine> parseMountLine(QStringView line) {
    // Fields are split on spaces; a space inside a path is written in the table as an octal
    // escape, which UnescapeMountField undoes.
    const QList<QStringView> fields = line.split(u' ', Qt::SkipEmptyParts);
    // id, parent, major:minor, root, mount point, options, optional fields..., "-", type, source
    const auto separator = std::find(fields.begin(), fields.end(), u"-");
    // The separator needs at least six fields before it, and the type and source after it; a
    // shorter line is dropped.
    if (fields.size() < 6 || separator - fields.begin() < 6 || fields.end() - separator < 3) {
        return std::nullopt;
    }
    return MountLine{fields[2].toString(), UnescapeMountField(fields[3].toString()),
                     UnescapeMountField(fields[4].toString()),
                     UnescapeMountField(separator[2].toString())};
}

// The mount on a folder: the last line wins, as a later mount covers an earlier one.
std::optional<MountLine> mountOn(const QString& folder, const std::vector<MountLine>& table) {
    for (auto it = table.rbegin(); it != table.rend(); ++it) {
        if (it->mountPoint == folder) return *it;
    }
    return std::nullopt;
}

QString linkNameFor(const MountLine& mount, const std::vector<DiskLink>& links) {
    for (const DiskLink& link : links) {
        // An empty field on a link never matches, so a link with no device node can still match by
        // its major:minor number; the first link that matches gives the name.
        const bool sameNode = !link.device.isEmpty() && link.device == mount.source;
        const bool sameNumber = !link.number.isEmpty() && link.number == mount.number;
        if (sameNode || sameNumber) return link.name;
    }
    return {};
}

}  // namespace

QString VolumeLabel(const MountedVolume& volume) {
    if (!volume.label.isEmpty()) return volume.label;
    const QString name = QFileInfo(volume.folder).fileName();
    // A folder with no file-name part, such as "/", is shown as its whole path.
    return name.isEmpty() ? volume.folder : name;
}

QString VolumeIdentity(const MountedVolume& volume) {
    // The prefix keeps a uuid from ever equalling a label or folder with the same text.
    if (!volume.uuid.isEmpty()) return QStringLiteral("uuid:") + volume.uuid;
    if (!volume.label.isEmpty()) return QStringLiteral("label:") + volume.label;
    return QStringLiteral("folder:") + volume.folder;
}

QString UnescapeMountField(const QString& field) {
    QByteArray bytes;
    const QByteArray in = field.toUtf8();
    for (qsizetype i = 0; i < in.size(); ++i) {
        const bool octal = in[i] == '\\' && i + 3 < in.size() &&
                           std::all_of(in.begin() + i + 1, in.begin() + i + 4,
                                       [](char c) { return c >= '0' && c <= '7'; });
        if (octal) {
            // E.g. \040 gives byte 0x20, a space. Bytes are gathered first and decoded as UTF-8 at
            // the end, so a character escaped byte by byte comes out whole.
            bytes += char(((in[i + 1] - '0') << 6) | ((in[i + 2] - '0') << 3) | (in[i + 3] - '0'));
            i += 3;
        } else {
            bytes += in[i];
        }
    }
    return QString::fromUtf8(bytes);
}

QString UnescapeDiskLinkName(const QString& name) {
    QByteArray bytes;
    const QByteArray in = name.toUtf8();
    for (qsizetype i = 0; i < in.size(); ++i) {
        const bool hex = in[i] == '\\' && i + 3 < in.size() && in[i + 1] == 'x' &&
                         std::isxdigit(static_cast<unsigned char>(in[i + 2])) &&
                         std::isxdigit(static_cast<unsigned char>(in[i + 3]));
        if (hex) {
            // E.g. \x20 becomes a space; as above, the bytes are decoded as UTF-8 only once all of
            // them are gathered.
            bytes += char(in.mid(i + 2, 2).toInt(nullptr, 16));
            i += 3;
        } else {
            bytes += in[i];
        }
    }
    return QString::fromUtf8(bytes);
}

std::vector<MountedVolume> IdentifyVolumes(const std::vector<VolumeFolder>& folders,
                                           const QString& mountInfo,
                                           const std::vector<DiskLink>& byUuid,
                                           const std::vector<DiskLink>& byLabel) {
    std::vector<MountLine> table;
    for (const QStringView line : QStringView(mountInfo).split(u'\n', Qt::SkipEmptyParts)) {
        if (std::optional<MountLine> parsed = parseMountLine(line)) table.push_back(*parsed);
    }
    std::vector<MountedVolume> volumes;
    for (const VolumeFolder& folder : folders) {
        const std::optional<MountLine> mount = mountOn(folder.path, table);
        if (!mount) {
            // An unmounted folder is still listed, with no uuid or label, unless it is empty; its
            // identity is then its folder.
            if (!folder.empty) volumes.push_back({folder.path, {}, {}});
            continue;
        }
        MountedVolume volume{folder.path, linkNameFor(*mount, byUuid),
                             linkNameFor(*mount, byLabel)};
        // A part of a volume mounted on its own is not the whole volume.
        if (!volume.uuid.isEmpty() && mount->root != u"/") volume.uuid += mount->root;
        volumes.push_back(volume);
    }
    return volumes;
}

VolumeLetters AssignVolumeLetters(const std::vector<MountedVolume>& mounted,
                                  const std::vector<RememberedVolume>& remembered) {
    std::vector<RememberedVolume> known;
    for (const RememberedVolume& r : remembered) {
        // Remembered entries with a letter outside d..y are ignored, so those letters are never
        // handed back.
        if (isVolumeLetter(r.letter)) known.push_back(r);
    }
    // Sorted by letter, so the forgotten letter taken back below is the lowest one.
    std::sort(known.begin(), known.end(),
              [](const RememberedVolume& a, const RememberedVolume& b) { return a.letter < b.letter; });
    std::vector<bool> used(known.size(), false);

    VolumeLetters result;
    std::vector<const MountedVolume*> unknown;
    for (const MountedVolume& volume : mounted) {
        const QString identity = VolumeIdentity(volume);
        std::size_t i = 0;
        while (i < known.size() && (used[i] || known[i].identity != identity)) ++i;
        if (i == known.size()) {
            unknown.push_back(&volume);
            continue;
        }
        used[i] = true;
        const RememberedVolume now{known[i].letter, identity, volume.folder, VolumeLabel(volume)};
        // Only a changed folder or label is reported as learned.
        if (now != known[i]) result.learned.push_back(now);
        result.drives.push_back(Drive{now.letter, now.folder, now.label, false});
    }

    const auto given = [&](QChar letter) {
        return std::any_of(known.begin(), known.end(),
                           [&](const RememberedVolume& r) { return r.letter == letter; }) ||
               std::any_of(result.drives.begin(), result.drives.end(),
                           [&](const Drive& d) { return d.letter == letter; });
    };
    for (const MountedVolume* volume : unknown) {
        std::optional<QChar> letter;
        // First choice: the lowest letter neither remembered nor given in this call. E.g. with d
        // and e remembered, a new volume gets f.
        for (char16_t c = kFirstVolumeLetter; c <= kLastVolumeLetter && !letter; ++c) {
            if (!given(QChar(c))) letter = QChar(c);
        }
        // Otherwise a remembered volume that is not mounted gives up its letter, lowest first, and
        // is not listed at the end.
        for (std::size_t i = 0; i < known.size() && !letter; ++i) {
            if (!used[i]) {
                used[i] = true;  // that volume is forgotten
                letter = known[i].letter;
            }
        }
        // The unknown volumes after this one get no letter.
        if (!letter) break;  // every letter holds a mounted volume
        const RememberedVolume now{*letter, VolumeIdentity(*volume), volume->folder,
                                   VolumeLabel(*volume)};
        result.learned.push_back(now);
        result.drives.push_back(Drive{now.letter, now.folder, now.label, false});
    }

    for (std::size_t i = 0; i < known.size(); ++i) {
        if (!used[i]) {
            // Remembered volumes that are not mounted still appear, with the last flag set to
            // true, where mounted ones have it false.
            result.drives.push_back(Drive{known[i].letter, known[i].folder, known[i].label, true});
        }
    }
    return result;
}

}  // namespace platterix
