#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <vector>

namespace platterix::testing {

// Drives c: and d: in a fresh temporary folder, mapped through PLATTERIX_DRIVES exactly as
// the program maps them, for as long as the object lives, and the program's own configuration
// folder (XDG_CONFIG_HOME) beside them. Nothing touches the real home.
class TempDrives {
public:
    TempDrives();
    ~TempDrives();
    TempDrives(const TempDrives&) = delete;
    TempDrives& operator=(const TempDrives&) = delete;

    QString path() const { return temp_.path(); }
    // The program's own configuration file while the object lives.
    QString configFile() const { return temp_.path() + QStringLiteral("/config/platterix/platterix.conf"); }
    // Native path of a drive-form path ("c:\music\a.m3u"), separators turned, no lookup.
    QString native(const QString& drivePath) const;
    // Writes a file (making its folders) and returns its native path.
    QString writeFile(const QString& drivePath, const QByteArray& bytes = {});
    QByteArray readFile(const QString& drivePath) const;
    void makeFolder(const QString& drivePath);
    bool exists(const QString& drivePath) const;
    // Maps the drives anew, e.g. "c=%1/c;e=%1/gone" with %1 the temporary folder.
    void remap(const QString& mapWithTempFolder);
    // The program's default drive map instead: c: is the temporary "c" folder (as home) and
    // the volumes are the folders under the temporary "media" folder, as if mounted there.
    // Returns that folder.
    QString useDefaultMap();

private:
    struct SavedVariable {
        const char* name;
        bool wasSet;
        QByteArray value;
    };
    void save(const char* name);
    std::vector<SavedVariable> saved_;
    QTemporaryDir temp_;
    QByteArray savedDrives_;
    bool hadDrives_ = false;
    QByteArray savedConfigHome_;
    bool hadConfigHome_ = false;
};

}  // namespace platterix::testing
