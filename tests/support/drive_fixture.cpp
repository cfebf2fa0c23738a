/*
 * Points the program's drive map at two fresh folders, c and d, inside a temporary directory for
 * one test, and maps drive paths to native files there. SetUp saves PLATTERIX_DRIVES before
 * overwriting it, and TearDown restores or unsets it. The file system is built lazily from that
 * environment, so it must be made after SetUp.
 */
#include "drive_fixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace platterix::testing {

void DriveFixture::SetUp() {
    ASSERT_TRUE(temp_.isValid());
    ASSERT_TRUE(QDir(temp_.path()).mkpath(QStringLiteral("c")));
    ASSERT_TRUE(QDir(temp_.path()).mkpath(QStringLiteral("d")));
    // Kept apart from the value so TearDown can tell an unset variable from one that was set.
    hadDrives_ = qEnvironmentVariableIsSet("PLATTERIX_DRIVES");
    savedDrives_ = qgetenv("PLATTERIX_DRIVES");
    qputenv("PLATTERIX_DRIVES",
            QFile::encodeName(QStringLiteral("c=%1/c;d=%1/d").arg(temp_.path())));
}

void DriveFixture::TearDown() {
    fs_.reset();
    if (hadDrives_) {
        qputenv("PLATTERIX_DRIVES", savedDrives_);
    } else {
        qunsetenv("PLATTERIX_DRIVES");
    }
}

FileSystem& DriveFixture::fs() {
    if (!fs_) return remakeFileSystem(temp_.path() + QStringLiteral("/c"));
    return *fs_;
}

FileSystem& DriveFixture::remakeFileSystem(const QString& workingFolder) {
    fs_ = std::make_unique<FileSystem>(DriveMap::fromEnvironment(), workingFolder);
    return *fs_;
}

QString DriveFixture::native(const QString& drivePath) const {
    // Drops the drive letter and colon, turns backslashes into slashes and lowers the letter:
    // "D:\x\y" becomes <temp>/d/x/y.
    QString rest = drivePath.mid(2);
    rest.replace(u'\\', u'/');
    return temp_.path() + u'/' + drivePath.at(0).toLower() + rest;
}

QString DriveFixture::writeFile(const QString& drivePath, const QByteArray& bytes) {
    const QString path = native(drivePath);
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    file.write(bytes);
    return path;
}

QByteArray DriveFixture::readFile(const QString& drivePath) const {
    QFile file(native(drivePath));
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll();
}

void DriveFixture::makeFolder(const QString& drivePath) {
    QDir().mkpath(native(drivePath));
}

bool DriveFixture::exists(const QString& drivePath) const {
    return QFileInfo::exists(native(drivePath));
}

}  // namespace platterix::testing
