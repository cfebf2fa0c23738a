/*
 * Gives each test a temporary folder holding drives c and d and points the program's environment
 * at it. PLATTERIX_DRIVES, XDG_CONFIG_HOME and XDG_DATA_HOME are set by the constructor, and HOME
 * and PLATTERIX_MOUNT_PARENTS also by useDefaultMap. The old values are recorded in two ways:
 * dedicated fields for the drive map and the config home, and a list for the rest. The destructor
 * restores both. Drive-form paths such as "c:\x" are turned into native paths under the folder,
 * and the file helpers work through that turning.
 */
#include "temp_drives.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace platterix::testing {

TempDrives::TempDrives() {
    QDir(temp_.path()).mkpath(QStringLiteral("c"));
    QDir(temp_.path()).mkpath(QStringLiteral("d"));
    // Whether the variable was set at all is kept apart from its value, so that an unset variable
    // is unset again instead of being restored as empty.
    hadDrives_ = qEnvironmentVariableIsSet("PLATTERIX_DRIVES");
    savedDrives_ = qgetenv("PLATTERIX_DRIVES");
    // remap puts the temporary path in for %1, giving for example "c=/tmp/abc/c;d=/tmp/abc/d".
    remap(QStringLiteral("c=%1/c;d=%1/d"));
    // The program's own configuration goes to the temporary folder too.
    hadConfigHome_ = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
    savedConfigHome_ = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(temp_.path() + QStringLiteral("/config")));
    // And its data (the play history); put back by the destructor.
    save("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", QFile::encodeName(temp_.path() + QStringLiteral("/data")));
}

QString TempDrives::useDefaultMap() {
    const QString media = temp_.path() + QStringLiteral("/media");
    QDir().mkpath(media);
    save("HOME");
    save("PLATTERIX_MOUNT_PARENTS");
    // The constructor's own fields still hold the value from before the object, so the destructor
    // restores it even after this unset.
    qunsetenv("PLATTERIX_DRIVES");  // put back by the destructor
    qputenv("HOME", QFile::encodeName(temp_.path() + QStringLiteral("/c")));
    qputenv("PLATTERIX_MOUNT_PARENTS", QFile::encodeName(media));
    return media;
}

// Each call appends, so a variable saved twice is listed twice.
void TempDrives::save(const char* name) {
    saved_.push_back({name, qEnvironmentVariableIsSet(name), qgetenv(name)});
}

TempDrives::~TempDrives() {
    // Restoring newest first means that a variable saved twice (useDefaultMap called twice) ends
    // with its oldest value, the one from before the object.
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
        if (it->wasSet) {
            qputenv(it->name, it->value);
        } else {
            qunsetenv(it->name);
        }
    }
    if (hadDrives_) {
        qputenv("PLATTERIX_DRIVES", savedDrives_);
    } else {
        qunsetenv("PLATTERIX_DRIVES");
    }
    if (hadConfigHome_) {
        qputenv("XDG_CONFIG_HOME", savedConfigHome_);
    } else {
        qunsetenv("XDG_CONFIG_HOME");
    }
}

void TempDrives::remap(const QString& mapWithTempFolder) {
    qputenv("PLATTERIX_DRIVES", QFile::encodeName(mapWithTempFolder.arg(temp_.path())));
}

QString TempDrives::native(const QString& drivePath) const {
    // The first two characters (letter and colon) are dropped and the letter is lowercased:
    // "C:\music\a.m3u" becomes "<temp>/c/music/a.m3u". No drive map is consulted.
    QString rest = drivePath.mid(2);
    rest.replace(u'\\', u'/');
    return temp_.path() + u'/' + drivePath.at(0).toLower() + rest;
}

QString TempDrives::writeFile(const QString& drivePath, const QByteArray& bytes) {
    const QString path = native(drivePath);
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    // When the file cannot be opened nothing is written, but the path is still returned.
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) file.write(bytes);
    return path;
}

QByteArray TempDrives::readFile(const QString& drivePath) const {
    QFile file(native(drivePath));
    // A missing or unreadable file reads as an empty array.
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll();
}

void TempDrives::makeFolder(const QString& drivePath) {
    QDir().mkpath(native(drivePath));
}

bool TempDrives::exists(const QString& drivePath) const {
    return QFileInfo::exists(native(drivePath));
}

}  // namespace platterix::testing
