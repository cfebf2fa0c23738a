#pragma once

#include "platform/drive_map.h"
#include "platform/file_system.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace platterix::testing {

// Drives c: and d: in a fresh temporary folder, mapped through PLATTERIX_DRIVES exactly as
// the program maps them. Nothing touches the real home folder.
class DriveFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The file system over the drives, made on first use with c:\ as working folder.
    FileSystem& fs();
    // Starts over with another working folder (native).
    FileSystem& remakeFileSystem(const QString& workingFolder);

    // Native path of a drive-form path ("c:\music\a.m3u"), separators turned, no lookup.
    QString native(const QString& drivePath) const;
    // Writes a file (making its folders) and returns its native path.
    QString writeFile(const QString& drivePath, const QByteArray& bytes = {});
    QByteArray readFile(const QString& drivePath) const;
    void makeFolder(const QString& drivePath);
    bool exists(const QString& drivePath) const;

    QTemporaryDir temp_;

private:
    std::unique_ptr<FileSystem> fs_;
    QByteArray savedDrives_;
    bool hadDrives_ = false;
};

}  // namespace platterix::testing
