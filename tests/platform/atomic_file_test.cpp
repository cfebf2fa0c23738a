#include "platform/atomic_file.h"
#include "support/write_failure.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <csignal>

namespace platterix {
namespace {

QByteArray contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

void write(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

TEST(AtomicFile, WritesANewFileAndReplacesAnOldOne) {
    QTemporaryDir temp;
    const QString path = temp.path() + "/list.ctn";
    ASSERT_TRUE(ReplaceFileAtomically(path, "first"));
    EXPECT_EQ(contents(path), "first");
    ASSERT_TRUE(ReplaceFileAtomically(path, "second"));
    EXPECT_EQ(contents(path), "second");
    EXPECT_EQ(QDir(temp.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

TEST(AtomicFile, KeepsTheOldFileWholeWhenTheWriteFails) {
    QTemporaryDir temp;
    const QString path = temp.path() + "/Platterix.ini";
    write(path, "old contents");

    const bool written = testing::WithFileSizeLimit(
        4096, [&] { return ReplaceFileAtomically(path, QByteArray(100000, 'x')); });

    EXPECT_FALSE(written);
    EXPECT_EQ(contents(path), "old contents");
    EXPECT_EQ(QDir(temp.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
    EXPECT_TRUE(ReplaceFileAtomically(path, QByteArray(100000, 'x')));  // the next write succeeds
}

TEST(AtomicFile, RefusesToReplaceAFolderOrWriteWhereNoFolderIs) {
    QTemporaryDir temp;
    QDir(temp.path()).mkdir("Platterix.ini");
    EXPECT_FALSE(ReplaceFileAtomically(temp.path() + "/Platterix.ini", "x"));
    EXPECT_TRUE(QFileInfo(temp.path() + "/Platterix.ini").isDir());
    EXPECT_FALSE(ReplaceFileAtomically(temp.path() + "/missing/file", "x"));
    EXPECT_EQ(QDir(temp.path()).entryList(QDir::Files | QDir::Hidden).size(), 0);
}

TEST(AtomicFile, KeepsTheOldModeUnlessToldOtherwise) {
    QTemporaryDir temp;
    const QString path = temp.path() + "/a";
    write(path, "x");
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
    ASSERT_TRUE(ReplaceFileAtomically(path, "y"));
    struct stat st {};
    ::stat(QFile::encodeName(path).constData(), &st);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    ASSERT_TRUE(ReplaceFileAtomically(path, "z", 0600));
    ::stat(QFile::encodeName(path).constData(), &st);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

}  // namespace
}  // namespace platterix
