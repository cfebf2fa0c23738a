/*
 * Keeps volume letter assignments in ProgramConfig under drives/<letter> keys and builds each
 * run's drive map from them. RememberedDriveMap recalls the stored letters, lets
 * DriveMap::fromEnvironment report new or changed ones through learned, and writes those back
 * before returning the map.
 */
#include "drive_letter_memory.h"

#include "program_config.h"

#include <QUrl>

namespace platterix {

namespace {

const QString kPrefix = QStringLiteral("drives/");

QString encoded(const QString& text) {
    // Slash and colon stay literal so identities and paths stay readable; blanks and line breaks
    // are encoded, which setValues would otherwise flatten to spaces and trim.
    return QString::fromLatin1(QUrl::toPercentEncoding(text, "/:"));
}

QString decoded(const QString& text) {
    return QUrl::fromPercentEncoding(text.toLatin1());
}

}  // namespace

std::vector<RememberedVolume> RecallVolumeLetters(const ProgramConfig& config) {
    std::vector<RememberedVolume> volumes;
    for (const QString& key : config.keys(kPrefix)) {
        // Skips the sub-keys: drives/d/folder is longer than drives/ plus one letter.
        if (key.size() != kPrefix.size() + 1) continue;  // "drives/d" only
        const QString identity = decoded(config.value(key));
        // A letter stored without an identity is left out.
        if (identity.isEmpty()) continue;
        volumes.push_back({key.back(), identity, decoded(config.value(key + QStringLiteral("/folder"))),
                           decoded(config.value(key + QStringLiteral("/label")))});
    }
    return volumes;
}

void RememberVolumeLetters(ProgramConfig& config, const std::vector<RememberedVolume>& volumes) {
    // Nothing learned means nothing is written.
    if (volumes.empty()) return;
    QList<std::pair<QString, QString>> values;
    for (const RememberedVolume& volume : volumes) {
        const QString key = kPrefix + volume.letter;
        values.append({key, encoded(volume.identity)});
        values.append({key + QStringLiteral("/folder"), encoded(volume.folder)});
        values.append({key + QStringLiteral("/label"), encoded(volume.label)});
    }
    config.setValues(values);  // one write for them all
}

DriveMap RememberedDriveMap(ProgramConfig& config) {
    std::vector<RememberedVolume> learned;
    DriveMap map = DriveMap::fromEnvironment(RecallVolumeLetters(config), &learned);
    RememberVolumeLetters(config, learned);
    return map;
}

DriveMap RememberedDriveMap() {
    ProgramConfig config;
    return RememberedDriveMap(config);
}

}  // namespace platterix
