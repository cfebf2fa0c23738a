#pragma once

#include "platform/drive_map.h"
#include "platform/file_system.h"
#include "temp_drives.h"

#include <QByteArray>
#include <QString>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace platterix::testing {

// A GoogleTest fixture over TempDrives, with the file system the program would make there.
class DriveFixture : public ::testing::Test {
protected:
    void SetUp() override { drives_.emplace(); }
    void TearDown() override {
        fs_.reset();
        drives_.reset();
    }

    // The file system over the drives, made on first use with c:\ as working folder.
    FileSystem& fs() {
        if (!fs_) return remakeFileSystem(drives_->path() + QStringLiteral("/c"));
        return *fs_;
    }
    // Starts over with the current drive map and another working folder (native).
    FileSystem& remakeFileSystem(const QString& workingFolder) {
        fs_ = std::make_unique<FileSystem>(DriveMap::fromEnvironment(), workingFolder);
        return *fs_;
    }

    QString tempPath() const { return drives_->path(); }
    QString native(const QString& drivePath) const { return drives_->native(drivePath); }
    QString writeFile(const QString& drivePath, const QByteArray& bytes = {}) {
        return drives_->writeFile(drivePath, bytes);
    }
    QByteArray readFile(const QString& drivePath) const { return drives_->readFile(drivePath); }
    void makeFolder(const QString& drivePath) { drives_->makeFolder(drivePath); }
    bool exists(const QString& drivePath) const { return drives_->exists(drivePath); }
    void remap(const QString& mapWithTempFolder) { drives_->remap(mapWithTempFolder); }

private:
    std::optional<TempDrives> drives_;
    std::unique_ptr<FileSystem> fs_;
};

}  // namespace platterix::testing
