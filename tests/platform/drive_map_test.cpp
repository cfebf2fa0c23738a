/*
 * Checks how DriveMap is built: from a semicolon-separated letter=folder string, from default
 * folders, and from the PLATTERIX_DRIVES variable. It also checks how the map answers which root a
 * letter has and whether that root is ready. Malformed items are collected while parsing rather
 * than stopping it.
 */
#include "platform/drive_map.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace platterix {
namespace {

// Parsing "x=relative" fails because the root is not absolute, and "e=" has no folder. "zz" has
// two letters, "7" is no letter, and "c:/srv" uses the wrong separator. The empty and blank items
// are dropped without being reported, and q=/b overwrites q=/a, which leaves c, D and q.
TEST(DriveMap, ParsesTheEnvironmentForm) {
    QStringList malformed;
    const DriveMap map = DriveMap::parse(
        "c=/srv/jukebox;D=/media/usb/;x=relative;bad;=/nothing;e=;q=/a;q=/b;zz=/no;c:/srv;; ;7=/x",
        &malformed);
    EXPECT_EQ(malformed, QStringList({"x=relative", "bad", "=/nothing", "e=", "zz=/no", "c:/srv",
                                      "7=/x"}));
    ASSERT_EQ(map.drives().size(), 3u);
    EXPECT_EQ(map.rootOf(u'c'), "/srv/jukebox");
    EXPECT_EQ(map.rootOf(u'D'), "/media/usb");  // letters either case, trailing "/" dropped
    EXPECT_EQ(map.rootOf(u'q'), "/b");          // a later item for a letter wins
    EXPECT_FALSE(map.rootOf(u'x'));             // roots must be absolute
    EXPECT_FALSE(map.rootOf(u'e'));
    EXPECT_EQ(map.drives().front().letter, u'c');  // sorted by letter
}

TEST(DriveMap, DefaultsAreHomeThenVolumesThenTheWholeFileSystem) {
    QTemporaryDir temp;
    // The folders are created out of name order, yet the letters must follow sorted paths.
    for (const char* volume : {"media/usb2", "media/usb1", "mnt/backup"}) {
        QDir(temp.path()).mkpath(QString(volume) + "/music");
    }
    QDir(temp.path()).mkpath("mnt/unplugged");  // empty, nothing mounted on it: no volume
    // The first argument becomes c:. Each listed folder gives its non-empty subfolders in order,
    // the missing one gives nothing, and z: is the file system root.
    const DriveMap map = DriveMap::withDefaults(
        "/home/ann", {temp.path() + "/media", temp.path() + "/nowhere", temp.path() + "/mnt"});
    EXPECT_EQ(map.rootOf(u'c'), "/home/ann");
    EXPECT_EQ(map.rootOf(u'd'), temp.path() + "/media/usb1");
    EXPECT_EQ(map.rootOf(u'e'), temp.path() + "/media/usb2");
    EXPECT_EQ(map.rootOf(u'f'), temp.path() + "/mnt/backup");
    EXPECT_EQ(map.rootOf(u'z'), "/");
    EXPECT_EQ(map.drives().size(), 5u);
}

TEST(DriveMap, SetButEmptyEnvironmentMapsNothing) {
    // Saves and restores the variable so that later tests see it unchanged.
    const QByteArray saved = qgetenv("PLATTERIX_DRIVES");
    qputenv("PLATTERIX_DRIVES", "not a drive map");
    EXPECT_TRUE(DriveMap::fromEnvironment().drives().empty());
    EXPECT_EQ(DriveMap::malformedEnvironmentItems(), QStringList{"not a drive map"});
    EXPECT_EQ(DriveMap::malformedItemsNotice(DriveMap::malformedEnvironmentItems()),
              "PLATTERIX_DRIVES: ignored the malformed item \"not a drive map\"; each item is a "
              "drive letter, \"=\" and an absolute folder, as in c=/srv/jukebox;d=/media/usb");
    qputenv("PLATTERIX_DRIVES", "c=/srv");
    EXPECT_EQ(DriveMap::malformedEnvironmentItems(), QStringList());
    EXPECT_EQ(DriveMap::malformedItemsNotice({}), QString());
    qputenv("PLATTERIX_DRIVES", saved);
}

// isReady is false both for a mapped root that does not exist and for an unmapped letter.
TEST(DriveMap, ADriveWhoseRootIsMissingIsNotReady) {
    QTemporaryDir temp;
    const DriveMap map = DriveMap::parse("c=" + temp.path() + ";d=" + temp.path() + "/gone");
    EXPECT_TRUE(map.isReady(u'c'));
    EXPECT_FALSE(map.isReady(u'd'));
    EXPECT_FALSE(map.isReady(u'e'));
}

}  // namespace
}  // namespace platterix
