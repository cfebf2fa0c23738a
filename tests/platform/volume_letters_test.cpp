#include "platform/volume_letters.h"

#include <gtest/gtest.h>

#include <map>

namespace platterix {
namespace {

// A plug or an unplug of one volume, named by its label.
struct Step {
    bool plug;
    QString label;
};

MountedVolume stick(const QString& label) {
    return {QStringLiteral("/media/ann/") + label, QStringLiteral("uuid-") + label, label};
}

// Runs the steps as runs of the program: before each step's map the volumes plugged so far
// are mounted (in name order, as the folders are listed) and the assignments made so far are
// remembered. Returns the letter of each mounted volume after each step.
std::vector<std::map<QString, QChar>> lettersAlong(const std::vector<Step>& steps) {
    std::vector<RememberedVolume> remembered;
    std::map<QString, bool> plugged;
    std::vector<std::map<QString, QChar>> after;
    for (const Step& step : steps) {
        plugged[step.label] = step.plug;
        std::vector<MountedVolume> mounted;
        for (const auto& [label, in] : plugged) {
            if (in) mounted.push_back(stick(label));
        }
        const VolumeLetters letters = AssignVolumeLetters(mounted, remembered);
        for (const RememberedVolume& learned : letters.learned) {
            std::erase_if(remembered, [&](const RememberedVolume& r) { return r.letter == learned.letter; });
            remembered.push_back(learned);
        }
        std::map<QString, QChar> seen;
        for (const Drive& drive : letters.drives) {
            EXPECT_EQ(drive.offline, !plugged[drive.label]) << drive.label.toStdString();
            seen[drive.label] = drive.letter;
        }
        after.push_back(seen);
    }
    return after;
}

TEST(VolumeLetters, PluggingOrRemovingOtherVolumesNeverMovesALetter) {
    struct Case {
        const char* name;
        std::vector<Step> steps;
        std::map<QString, QChar> expected;  // letters after the last step
    };
    const std::vector<Case> cases = {
        {"a volume plugged later whose name sorts first",
         {{true, "MUSIC"}, {true, "BACKUP"}},
         {{"MUSIC", u'd'}, {"BACKUP", u'e'}}},
        {"the first volume removed, a new one plugged",
         {{true, "MUSIC"}, {true, "BACKUP"}, {false, "MUSIC"}, {true, "AUDIO"}},
         {{"MUSIC", u'd'}, {"BACKUP", u'e'}, {"AUDIO", u'f'}}},
        {"all removed and plugged again in the other order",
         {{true, "B"}, {true, "A"}, {false, "A"}, {false, "B"}, {true, "A"}, {true, "B"}},
         {{"B", u'd'}, {"A", u'e'}}},
        {"a removed volume's letter is not given to a new one",
         {{true, "MUSIC"}, {false, "MUSIC"}, {true, "BACKUP"}},
         {{"MUSIC", u'd'}, {"BACKUP", u'e'}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto along = lettersAlong(c.steps);
        // Once given, a volume's letter is the same after every later step, mounted or not.
        std::map<QString, QChar> first;
        for (const auto& seen : along) {
            for (const auto& [label, letter] : seen) {
                const auto [it, added] = first.emplace(label, letter);
                EXPECT_EQ(it->second, letter) << label.toStdString();
            }
        }
        EXPECT_EQ(along.back(), c.expected);
    }
}

TEST(VolumeLetters, RememberedVolumesNotMountedAreOfflineDrivesWithTheirLabel) {
    const std::vector<RememberedVolume> remembered = {
        {u'e', "uuid:2", "/media/ann/BACKUP", "BACKUP"},
        {u'd', "uuid:1", "/media/ann/MUSIC", "MUSIC"},
        {u'z', "uuid:9", "/mnt/odd", "ODD"},  // not a volume letter: ignored
    };
    const VolumeLetters letters = AssignVolumeLetters(
        {{"/media/ann/BACKUP1", "2", "BACKUP"}, {"/media/ann/NEW", "3", "NEW"}}, remembered);
    ASSERT_EQ(letters.drives.size(), 3u);
    EXPECT_EQ(letters.drives[0].letter, u'e');  // mounted elsewhere this time: same letter
    EXPECT_EQ(letters.drives[0].root, "/media/ann/BACKUP1");
    EXPECT_FALSE(letters.drives[0].offline);
    EXPECT_EQ(letters.drives[1].letter, u'f');  // d: and e: are taken
    EXPECT_EQ(letters.drives[2].letter, u'd');
    EXPECT_TRUE(letters.drives[2].offline);
    EXPECT_EQ(letters.drives[2].label, "MUSIC");
    // The new folder of e: and the new volume are learned; d: is unchanged.
    EXPECT_EQ(letters.learned,
              (std::vector<RememberedVolume>{{u'e', "uuid:2", "/media/ann/BACKUP1", "BACKUP"},
                                             {u'f', "uuid:3", "/media/ann/NEW", "NEW"}}));
}

TEST(VolumeLetters, WhenEveryLetterWasGivenTheLowestAbsentVolumeIsForgotten) {
    std::vector<RememberedVolume> remembered;
    for (char16_t c = u'd'; c <= u'y'; ++c) {
        remembered.push_back({QChar(c), QString("uuid:%1").arg(QChar(c)), "/mnt/x", "X"});
    }
    std::vector<MountedVolume> mounted = {{"/mnt/x", "f", "X"}, {"/mnt/new", "new", {}}};
    const VolumeLetters letters = AssignVolumeLetters(mounted, remembered);
    EXPECT_EQ(letters.drives[0].letter, u'f');
    EXPECT_EQ(letters.drives[1].letter, u'd');  // d: was not mounted
    ASSERT_EQ(letters.learned.size(), 1u);
    EXPECT_EQ(letters.learned[0].identity, "uuid:new");
    EXPECT_EQ(letters.drives.size(), 22u);  // e: and g:-y: stay, offline

    // With all 22 letters on mounted volumes, one more gets none.
    mounted.clear();
    for (char16_t c = u'd'; c <= u'y'; ++c) mounted.push_back({"/mnt/x", QString(QChar(c)), "X"});
    mounted.push_back({"/mnt/extra", "extra", {}});
    const VolumeLetters full = AssignVolumeLetters(mounted, remembered);
    EXPECT_EQ(full.drives.size(), 22u);
    EXPECT_TRUE(full.learned.empty());
}

// Two USB sticks and a plain folder under /mnt, as a machine reports them.
const QString kMountInfo = QStringLiteral(
    "21 27 0:20 / /proc rw,relatime - proc proc rw\n"
    "27 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n"
    "80 27 8:17 / /media/ann/MUSIC rw,nosuid shared:40 - vfat /dev/sdb1 rw,uid=1000\n"
    "81 27 8:33 / /media/ann/MY\\040STICK rw,nosuid shared:41 - exfat /dev/sdc1 rw\n"
    "82 27 8:49 / /media/ann/NOUUID rw - vfat /dev/sdd1 rw\n"
    "83 27 8:65 / /media/ann/BARE rw - ext2 /dev/sde1 rw\n"
    "84 27 8:1 /srv/share /mnt/share rw - ext4 /dev/sda1 rw\n"
    "garbage line\n");

TEST(VolumeLetters, VolumesAreKnownByUuidElseLabelElseFolder) {
    const std::vector<DiskLink> byUuid = {
        {"1234-ABCD", "/dev/sdb1", "8:17"},
        {"5678-EF01", "/dev/other", "8:33"},  // found by its device number
        {"root-uuid", "/dev/sda1", "8:1"},
    };
    const std::vector<DiskLink> byLabel = {
        {"MUSIC", "/dev/sdb1", "8:17"},
        {UnescapeDiskLinkName("MY\\x20STICK"), "/dev/sdc1", ""},
        {"OLDSTICK", "/dev/sdd1", "8:49"},
    };
    const std::vector<VolumeFolder> folders = {
        {"/media/ann/MUSIC", false},  {"/media/ann/MY STICK", false},
        {"/media/ann/NOUUID", false}, {"/media/ann/BARE", false},
        {"/media/ann/photos", false},  // a plain folder with something in it
        {"/media/ann/unplugged", true},  // an empty folder nothing is mounted on
        {"/mnt/share", false},           // a part of the root file system, bound there
    };
    const std::vector<MountedVolume> volumes = IdentifyVolumes(folders, kMountInfo, byUuid, byLabel);
    ASSERT_EQ(volumes.size(), 6u);
    const std::vector<std::pair<QString, QString>> expected = {
        {"uuid:1234-ABCD", "MUSIC"},
        {"uuid:5678-EF01", "MY STICK"},
        {"label:OLDSTICK", "OLDSTICK"},
        {"folder:/media/ann/BARE", "BARE"},
        {"folder:/media/ann/photos", "photos"},
        {"uuid:root-uuid/srv/share", "share"},
    };
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(VolumeIdentity(volumes[i]), expected[i].first);
        EXPECT_EQ(VolumeLabel(volumes[i]), expected[i].second);
    }
}

TEST(VolumeLetters, EscapesOfTheSystemAreUndone) {
    EXPECT_EQ(UnescapeMountField("/media/a\\040b\\011c\\134d"), "/media/a b\tc\\d");
    EXPECT_EQ(UnescapeMountField("/trailing\\04"), "/trailing\\04");
    EXPECT_EQ(UnescapeDiskLinkName("M\\x c\\x20D\\xc3\\xa9"), "M\\x c Dé");
}

}  // namespace
}  // namespace platterix
