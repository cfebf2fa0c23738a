/*
 * Checks ReplaceFileAtomically from the outside. Each test builds files, links, folders or
 * leftover temporaries inside a QTemporaryDir, calls the function, then inspects contents,
 * permission bits and the folder listing. Counting the folder's entries after a call is how the
 * tests show that no temporary file was left behind. The helpers contents and write read and seed
 * files through QFile, while isLink and modeOf ask the file system directly with lstat and stat.
 */
#include "platform/atomic_file.h"
#include "support/write_failure.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>
#include <csignal>

namespace platterix {
namespace {

// Gives a marker rather than an empty array when the file cannot be opened, so a missing file
// stands out in a failed comparison.
QByteArray contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// ASSERT_TRUE needs a void function and, on failure, returns from this helper only, not from the
// calling test.
void write(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// The second write must replace the first. Hidden entries are counted so that a dot-named
// temporary left in the folder would raise the count above one.
TEST(AtomicFile, WritesANewFileAndReplacesAnOldOne) {
    QTemporaryDir temp;
    const QString path = temp.path() + "/list.ctn";
    ASSERT_TRUE(ReplaceFileAtomically(path, "first"));
    EXPECT_EQ(contents(path), "first");
    ASSERT_TRUE(ReplaceFileAtomically(path, "second"));
    EXPECT_EQ(contents(path), "second");
    EXPECT_EQ(QDir(temp.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

// The 100000-byte write runs under a 4096-byte file size limit from the test support code, so
// writing fails part way. The old file must stay whole and no partial temporary may remain.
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

// A folder at the target path must survive the call. A target whose parent folder is missing must
// fail, and the count of zero shows nothing was created.
TEST(AtomicFile, RefusesToReplaceAFolderOrWriteWhereNoFolderIs) {
    QTemporaryDir temp;
    QDir(temp.path()).mkdir("Platterix.ini");
    EXPECT_FALSE(ReplaceFileAtomically(temp.path() + "/Platterix.ini", "x"));
    EXPECT_TRUE(QFileInfo(temp.path() + "/Platterix.ini").isDir());
    EXPECT_FALSE(ReplaceFileAtomically(temp.path() + "/missing/file", "x"));
    EXPECT_EQ(QDir(temp.path()).entryList(QDir::Files | QDir::Hidden).size(), 0);
}

// 0640 is owner read and write plus group read. The first replace gets no mode and must carry the
// old bits over, while the explicit 0600 in the second overrides them.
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

// lstat does not follow the link, so this tells whether the path itself is still a symbolic link
// after a replace.
bool isLink(const QString& path) {
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISLNK(st.st_mode);
}

// stat follows links. If it fails, the zeroed struct gives a mode of 0, which matches no expected
// type or permission.
mode_t modeOf(const QString& path) {
    struct stat st {};
    ::stat(QFile::encodeName(path).constData(), &st);
    return st.st_mode;
}

// Each replace goes through a link and must write the file the link finally resolves to, leaving
// every link in place rather than swapping it for a regular file.
TEST(AtomicFile, WritesThroughALinkAndKeepsIt) {
    struct Case {
        const char* name;
        QString link;    // relative to the temporary folder
        QString target;  // what the link holds; a relative target counts from the link's folder
        QString written;  // the file that must receive the bytes
    };
    QTemporaryDir temp;
    const QString t = temp.path();
    QDir(t).mkpath("home");
    QDir(t).mkpath("dotfiles/sub");
    const std::vector<Case> cases = {
        {"absolute link", "home/a.ini", t + "/dotfiles/a.ini", "dotfiles/a.ini"},
        {"relative link", "home/b.ini", "../dotfiles/sub/b.ini", "dotfiles/sub/b.ini"},
        {"chain of two links", "home/c.ini", "../dotfiles/c-link", "dotfiles/c.ini"},
        {"a link to nothing yet creates its target", "home/d.ini", "../dotfiles/d.ini",
         "dotfiles/d.ini"},
    };
    // This is the middle link of the chain case: home/c.ini points at c-link, and c-link points at
    // c.ini in its own folder, so the bytes must land in dotfiles/c.ini.
    ASSERT_TRUE(QFile::link("c.ini", t + "/dotfiles/c-link"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case but the dangling one gets an existing target holding "old". The dangling case
        // checks that the missing target is created.
        if (QString(c.name).indexOf("nothing") < 0) write(t + "/" + c.written, "old");
        ASSERT_TRUE(QFile::link(c.target, t + "/" + c.link));
        ASSERT_TRUE(ReplaceFileAtomically(t + "/" + c.link, "new", 0600));
        EXPECT_TRUE(isLink(t + "/" + c.link));
        EXPECT_EQ(contents(t + "/" + c.written), "new");
        // The mode is passed explicitly, so even the newly created target of the dangling link
        // must get 0600.
        EXPECT_EQ(modeOf(t + "/" + c.written) & 0777, 0600u);
    }
    // The intermediate link of the chain must survive as well.
    EXPECT_TRUE(isLink(t + "/dotfiles/c-link"));
    // Each temporary file was made beside the file it replaced, and none is left.
    for (const QString& folder : {t + "/home", t + "/dotfiles", t + "/dotfiles/sub"}) {
        // QDir::System is added so that special files are listed too.
        for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System)) {
            EXPECT_FALSE(name.endsWith(".tmp")) << name.toStdString();
        }
    }
}

// The targets are a FIFO, a folder, and a link named after itself, so resolving it never reaches a
// file. Each replace must fail and leave the link and what it points at unchanged.
TEST(AtomicFile, ALinkToSomethingElseThanAFileIsNotWrittenThrough) {
    QTemporaryDir temp;
    const QString t = temp.path();
    ASSERT_EQ(::mkfifo(QFile::encodeName(t + "/fifo").constData(), 0644), 0);
    QDir(t).mkdir("folder");
    ASSERT_TRUE(QFile::link(t + "/fifo", t + "/to-fifo.ini"));
    ASSERT_TRUE(QFile::link(t + "/folder", t + "/to-folder.ini"));
    ASSERT_TRUE(QFile::link("loop.ini", t + "/loop.ini"));
    for (const char* link : {"/to-fifo.ini", "/to-folder.ini", "/loop.ini"}) {
        SCOPED_TRACE(link);
        EXPECT_FALSE(ReplaceFileAtomically(t + link, "x"));
        EXPECT_TRUE(isLink(t + link));
    }
    EXPECT_TRUE(S_ISFIFO(modeOf(t + "/fifo")));
    EXPECT_TRUE(S_ISDIR(modeOf(t + "/folder")));
    // filter keeps the names that contain ".tmp", so an empty list means no temporary was left.
    EXPECT_EQ(QDir(t).entryList(QDir::Files | QDir::Hidden | QDir::System).filter(".tmp"),
              QStringList());
}

// Five leftovers are seeded, and only one may go. The one removed carries the program's temporary
// naming for this target, was backdated, and is not locked.
TEST(AtomicFile, TheNextWriteRemovesWhatInterruptedWritesLeft) {
    QTemporaryDir temp;
    const QString t = temp.path();
    auto make = [&](const QString& name, bool old) {
        write(t + "/" + name, "partial");
        if (old) {
            // Backdates access and modification times by 60 seconds so the file counts as old.
            // Files left at the current time stand for ones that were just made.
            const utimbuf minuteAgo{::time(nullptr) - 60, ::time(nullptr) - 60};
            ::utime(QFile::encodeName(t + "/" + name).constData(), &minuteAgo);
        }
    };
    make(".Platterix.ini.platterix-abandoned.tmp", true);
    make(".Platterix.ini.platterix-justmade.tmp", false);    // a writer may not have locked it yet
    make(".Platterix.ini.platterix-beingwritten.tmp", true);  // held by a live writer
    make(".Platterix.ini.backup.tmp", true);                  // not of this program's naming
    make(".other.ini.platterix-abandoned.tmp", true);         // another target's
    // An exclusive flock is held on this file for the whole replace, standing for a live writer.
    // It is released only after the call.
    const int held = ::open(
        QFile::encodeName(t + "/.Platterix.ini.platterix-beingwritten.tmp").constData(), O_RDONLY);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);

    ASSERT_TRUE(ReplaceFileAtomically(t + "/Platterix.ini", "whole"));
    ::close(held);
    QStringList left = QDir(t).entryList(QDir::Files | QDir::Hidden);
    left.sort();
    // The list is sorted so the comparison does not depend on directory order.
    EXPECT_EQ(left, QStringList({".Platterix.ini.backup.tmp",
                                 ".Platterix.ini.platterix-beingwritten.tmp",
                                 ".Platterix.ini.platterix-justmade.tmp",
                                 ".other.ini.platterix-abandoned.tmp", "Platterix.ini"}))
        << left.join(' ').toStdString();
}

}  // namespace
}  // namespace platterix
