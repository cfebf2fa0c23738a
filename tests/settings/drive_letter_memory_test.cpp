/*
 * Checks that the remembered drive map gives each volume under a temporary mount folder a drive
 * letter and keeps that letter in the program configuration file. The letter holds across
 * restarts, and a volume that has been removed stays listed as offline. An operator's own drive
 * map replaces all of this. Each run() reads a fresh ProgramConfig from the file, so only what was
 * written carries over. The last test checks how settings and catalogue loading treat entries on a
 * volume that is not mounted.
 */
#include "settings/drive_letter_memory.h"

#include "catalogue/jukebox_list.h"
#include "catalogue/model.h"
#include "catalogue/playlist_loader.h"
#include "platform/file_system.h"
#include "settings/program_config.h"
#include "settings/settings_file.h"
#include "support/temp_drives.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <memory>

namespace platterix {
namespace {

// Volumes as folders under a temporary mount folder, the default drive map over them, and
// the program's configuration in the temporary folder: each `run()` is a start of the
// program (a fresh configuration read from the file).
class DriveLetterMemoryTest : public ::testing::Test {
protected:
    // useDefaultMap returns the mount folder that plug() and unplug() create volumes under.
    void SetUp() override { media_ = drives_.useDefaultMap(); }

    // Each volume gets lists/a.m3u and an empty song.mp3 beside it, so the playlist's one song
    // resolves.
    void plug(const QString& volume, const QByteArray& playlist = "#EXTM3U\r\nsong.mp3\r\n") {
        QDir(media_).mkpath(volume + "/lists");
        writeAll(media_ + "/" + volume + "/lists/a.m3u", playlist);
        writeAll(media_ + "/" + volume + "/lists/song.mp3", "");
    }
    // Removing the whole folder makes the volume look detached, while its learned letter stays in
    // the file.
    void unplug(const QString& volume) { QDir(media_ + "/" + volume).removeRecursively(); }

    // A new ProgramConfig is built on every call, so letters held only in an earlier object's
    // memory are not seen.
    DriveMap run() {
        ProgramConfig config(drives_.configFile());
        return RememberedDriveMap(config);
    }
    // Returns an empty string when no drive has the letter, so a comparison with a label fails for
    // a missing letter as well.
    static QString shown(const DriveMap& map, QChar letter) {
        for (const Drive& d : map.drives()) {
            if (d.letter == letter) return d.label + (d.offline ? " (offline)" : "");
        }
        return {};
    }
    static void writeAll(const QString& path, const QByteArray& bytes) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }
    // An absent file gives empty bytes, the same as an empty file.
    QByteArray configText() const {
        QFile file(drives_.configFile());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    testing::TempDrives drives_;
    QString media_;
};

TEST_F(DriveLetterMemoryTest, LettersAreKeptInTheConfigurationAcrossRestarts) {
    plug("MUSIC");
    DriveMap map = run();
    // c: is the fixture's c folder, the first volume takes d:, and z: is the root folder.
    EXPECT_EQ(map.rootOf(u'c'), drives_.path() + "/c");
    EXPECT_EQ(map.rootOf(u'd'), media_ + "/MUSIC");
    EXPECT_EQ(map.rootOf(u'z'), "/");

    plug("BACKUP");  // sorts before MUSIC
    plug("MY STICK");
    // MUSIC keeps the d: it learned before, and the two new volumes take the next free letters.
    map = run();
    EXPECT_EQ(shown(map, u'd'), "MUSIC");
    EXPECT_EQ(shown(map, u'e'), "BACKUP");
    EXPECT_EQ(shown(map, u'f'), "MY STICK");

    unplug("MUSIC");
    unplug("BACKUP");
    plug("NEW");
    map = run();
    // Removed volumes keep their letters and show as offline, and NEW takes g: rather than a freed
    // letter.
    EXPECT_EQ(shown(map, u'd'), "MUSIC (offline)");
    EXPECT_EQ(shown(map, u'e'), "BACKUP (offline)");
    EXPECT_EQ(shown(map, u'f'), "MY STICK");
    EXPECT_EQ(shown(map, u'g'), "NEW");
    // An offline letter has no root and is not ready.
    EXPECT_FALSE(map.rootOf(u'd'));
    EXPECT_FALSE(map.isReady(u'd'));

    plug("MUSIC");
    EXPECT_EQ(run().rootOf(u'd'), media_ + "/MUSIC");
    // Texts are kept encoded, one assignment a letter.
    const QByteArray text = configText();
    // The letter is stored as "folder:" plus the encoded path, and the label's space is stored
    // percent-encoded.
    EXPECT_TRUE(text.contains("drives/d=folder:" + QFile::encodeName(media_) + "/MUSIC\n")) << text.constData();
    EXPECT_TRUE(text.contains("drives/f/label=MY%20STICK\n")) << text.constData();
}

TEST_F(DriveLetterMemoryTest, ARebuildWithTheSameConfigurationNeverMovesALetter) {
    plug("MUSIC");
    ProgramConfig config(drives_.configFile());
    EXPECT_EQ(shown(RememberedDriveMap(config), u'd'), "MUSIC");
    plug("AAA");
    // AAA sorts before MUSIC but does not take d: from it.
    EXPECT_EQ(shown(RememberedDriveMap(config), u'd'), "MUSIC");
    EXPECT_EQ(shown(RememberedDriveMap(config), u'e'), "AAA");
    // Even when the file cannot be written, the letters hold for the run.
    QFile::remove(drives_.configFile());
    // A folder at the file's path makes every later write fail.
    QDir().mkpath(drives_.configFile());  // a folder where the file should be
    // 0FIRST sorts first, yet it only gets f:, which the same config object still knows to be
    // free.
    plug("0FIRST");
    const DriveMap map = RememberedDriveMap(config);
    EXPECT_EQ(shown(map, u'd'), "MUSIC");
    EXPECT_EQ(shown(map, u'e'), "AAA");
    EXPECT_EQ(shown(map, u'f'), "0FIRST");
}

TEST_F(DriveLetterMemoryTest, TheOperatorsDriveMapReplacesEverything) {
    plug("MUSIC");
    // Only c: and k: are listed, so the map has two drives, with no default z: and no learned
    // letters.
    drives_.remap("c=%1/c;k=%1/media/MUSIC");
    const DriveMap map = run();
    EXPECT_EQ(map.drives().size(), 2u);
    EXPECT_EQ(map.rootOf(u'k'), media_ + "/MUSIC");
    EXPECT_TRUE(configText().isEmpty());  // nothing learned
}

TEST_F(DriveLetterMemoryTest, EntriesOnAVolumeNotMountedAreKeptAndLoadAsEmptyAlbumsUntilItIsBack) {
    plug("MUSIC");
    QDir(drives_.path()).mkpath("c/m");
    writeAll(drives_.path() + "/c/m/here.m3u", "#EXTM3U\r\nsong.mp3\r\n");
    writeAll(drives_.path() + "/c/m/song.mp3", "");
    run();  // MUSIC is d: from now on

    SettingsState settings;
    settings.jukeboxList.add(MakeEntry("a.m3u", "d:\\lists\\"));
    settings.jukeboxList.add(MakeEntry("here.m3u", "c:\\m\\"));
    settings.jukeboxList.add(MakeEntry("gone.m3u", "c:\\m\\"));     // gone from a ready drive
    settings.jukeboxList.add(MakeEntry("a.m3u", "q:\\lists\\"));    // on no drive at all
    {
        // The settings are written under the map of a start where MUSIC is mounted as d:.
        const FileSystem fs(run(), drives_.path() + "/c");
        ASSERT_TRUE(WriteSettings(fs, settings));
    }

    unplug("MUSIC");  // not mounted yet at the next start
    auto fs = std::make_unique<FileSystem>(run(), drives_.path() + "/c");
    SettingsState restored;
    ReadSettings(*fs, restored);
    // The d: entry stays because its drive is known but offline, gone.m3u is dropped from the
    // ready c:, and the q: entry is dropped because no drive has that letter.
    EXPECT_EQ(restored.jukeboxList.entries(),
              QStringList({MakeEntry("a.m3u", "d:\\lists\\"), MakeEntry("here.m3u", "c:\\m\\")}));

    auto catalogue = std::make_unique<Catalogue>();
    ASSERT_EQ(LoadCatalogue(restored.jukeboxList, *catalogue, *fs), 2);
    // The two albums load in no fixed order at indices 1 and 2, so onMusic picks the one on d: and
    // 3 - onMusic is the other.
    const int onMusic = catalogue->AlbumPaths[1].trimmed() == "d:\\lists\\a.m3u" ? 1 : 2;
    EXPECT_EQ(catalogue->AlbumPaths[onMusic].trimmed(), "d:\\lists\\a.m3u");
    // The playlist on the offline volume loads as an album with no songs.
    EXPECT_EQ(catalogue->songCount(onMusic), 0);
    EXPECT_EQ(catalogue->songCount(3 - onMusic), 1);

    plug("MUSIC");  // back; the next reload takes the map anew
    // The FileSystem is given a freshly learned map, so the reload sees d: as ready and the album
    // gets its song.
    fs->setDriveMap(run());
    ASSERT_EQ(LoadCatalogue(restored.jukeboxList, *catalogue, *fs), 2);
    EXPECT_EQ(catalogue->songCount(onMusic), 1);
}

}  // namespace
}  // namespace platterix
