/*
 * Tests PlaylistBrowser through its methods instead of widgets. It scans a folder of the mapped
 * drives for playlists and keeps ticks on them. It adds the ticked ones to a JukeboxList and
 * enables or disables each BrowserButton as lists, ticks and focus change. The first test pins
 * which first lines admit an M3U or PLS file and checks that the parser agrees. The fixture builds
 * the browser lazily, so a test can write files and remap drives before load() scans.
 */
#include "collection_window/playlist_browser.h"
#include "catalogue/model.h"
#include "catalogue/playlist_header.h"
#include "catalogue/playlist_parser.h"
#include "support/drive_fixture.h"

namespace platterix {
namespace {

using B = BrowserButton;
const QString kPad(73, u' ');

// An M3U must start with exactly "#EXTM3U", where case and a trailing space matter, or with a line
// such as a path. A PLS needs the lowercase "[playlist]" followed by a FileN= line.
TEST(PlaylistHeader, WhichFirstLinesAdmitAPlaylist) {
    struct Case {
        QString first;
        QString second;
        bool m3u;
        bool pls;
    };
    const std::vector<Case> cases = {
        {"#EXTM3U", "", true, false},
        {"C:\\Music\\song.mp3", "", true, false},
        {"#extm3u", "", false, false},
        {"#EXTM3U ", "", false, false},
        {"# a comment without a dot", "", false, false},
        {"", "", false, false},
        {"[playlist]", "File1=a.mp3", false, true},
        {"[playlist]", "File10=a.mp3", false, true},
        {"[Playlist]", "File1=a.mp3", false, false},
        {"[playlist]", "NumberOfEntries=3", false, false},
        {"[playlist]", "", false, false},
    };
    auto catalogue = std::make_unique<Catalogue>();
    for (const Case& c : cases) {
        EXPECT_EQ(LooksLikeM3uPlaylist(c.first), c.m3u) << c.first.toStdString();
        EXPECT_EQ(LooksLikePlsPlaylist(c.first, c.second), c.pls) << c.first.toStdString();
        // The parser recognises a layout in every file the browser admits, and in no other.
        catalogue->AlbumLines(1, 1) = c.first;
        // The first two lines of Album 1 are set in place, and RecognizeLayout must find a layout
        // exactly when a header check passes.
        catalogue->AlbumLines(1, 2) = c.second;
        const PlaylistLayout layout = RecognizeLayout(*catalogue, 1);
        EXPECT_EQ(layout != PlaylistLayout::Unrecognised, c.m3u || c.pls) << c.first.toStdString();
    }
}

class PlaylistBrowserTest : public testing::DriveFixture {
protected:
    // Created on first use, so the files and drive maps a test sets up are in place when load()
    // scans.
    PlaylistBrowser& browser() {
        if (!browser_) {
            browser_ = std::make_unique<PlaylistBrowser>(fs(), list_);
            browser_->load();
        }
        return *browser_;
    }
    // Of these, only ext.m3u, Plain.M3U and list.pls are admitted. lower.m3u has a lowercase
    // header and empty.m3u and one.pls lack the needed lines. .hidden.m3u and notes.txt are left
    // out too.
    void writePlaylists(const QString& folder) {
        writeFile(folder + "ext.m3u", "#EXTM3U\r\n");
        writeFile(folder + "Plain.M3U", "song.mp3\n");
        writeFile(folder + "lower.m3u", "#extm3u\r\n");
        writeFile(folder + "empty.m3u", "");
        writeFile(folder + "list.pls", "[playlist]\nFile1=a.mp3\n");
        writeFile(folder + "one.pls", "[playlist]\n");
        writeFile(folder + ".hidden.m3u", "#EXTM3U\r\n");
        writeFile(folder + "notes.txt", "#EXTM3U\r\n");
    }
    bool on(B button) { return browser().isEnabled(button); }
    // The states come back in this fixed order, which the expected vectors follow.
    std::vector<bool> buttons() {
        std::vector<bool> states;
        for (B b : {B::Command2, B::Command6, B::Command3, B::Command4, B::Command8, B::Command7,
                    B::Command5}) {
            states.push_back(on(b));
        }
        return states;
    }

    JukeboxList list_;
    std::unique_ptr<PlaylistBrowser> browser_;
};

TEST_F(PlaylistBrowserTest, LoadScansTheRootOfC) {
    writePlaylists("c:\\");
    // At the root folderPath keeps its backslash, and BrowseFolder ends with one.
    EXPECT_EQ(browser().folderPath(), "c:\\");
    EXPECT_EQ(browser().BrowseFolder, "c:\\");
    // Sorted ignoring case.
    EXPECT_EQ(browser().playlists().entries(), QStringList({"ext.m3u", "list.pls", "Plain.M3U"}));
    // Nothing ticked, empty jukebox list: only "Select All"/"Deselect All" wait for a focus.
    EXPECT_EQ(buttons(), std::vector<bool>({false, false, false, false, false, false, false}));
    browser().List1_GotFocus();
    EXPECT_TRUE(on(B::Command2) && on(B::Command6));
}

TEST_F(PlaylistBrowserTest, StartedOnAnotherDriveTheDriveListKeepsIt) {
    makeFolder("d:\\work");
    writePlaylists("c:\\");
    // Starting in d:\work makes d both the current and the fallback drive, yet the first scan is
    // still of c:\.
    remakeFileSystem(native("d:\\work"));
    EXPECT_EQ(browser().drive(), u'd');
    EXPECT_EQ(browser().FallbackDrive, u'd');
    EXPECT_EQ(browser().folderPath(), "c:\\");
    EXPECT_EQ(browser().playlists().count(), 3);
}

TEST_F(PlaylistBrowserTest, AddMakesEntriesAndUnticks) {
    writePlaylists("c:\\music\\");
    // The path is matched ignoring case. folderPath reports the folder's own spelling without the
    // trailing backslash that BrowseFolder keeps.
    ASSERT_TRUE(browser().setFolderPath("c:\\MUSIC"));
    EXPECT_EQ(browser().folderPath(), "c:\\music");
    EXPECT_EQ(browser().BrowseFolder, "c:\\music\\");
    EXPECT_TRUE(on(B::Command2));  // the scan enables them

    // Rows 0 and 2 are ext.m3u and Plain.M3U, with list.pls between them.
    browser().setPlaylistTicked(0, true);
    browser().setPlaylistTicked(2, true);
    EXPECT_TRUE(on(B::Command3));
    browser().Command3_Click();
    browser().Command3_Click();  // nothing ticked now: adds nothing
    EXPECT_EQ(list_.entries(), QStringList({"ext.m3u" + kPad + "*c:\\music\\",
                                            "Plain.M3U" + kPad + "*c:\\music\\"}));
    EXPECT_EQ(browser().playlists().tickedCount(), 0);
    EXPECT_FALSE(on(B::Command3));
    EXPECT_TRUE(on(B::Command5) && on(B::Command8) && on(B::Command7));
    EXPECT_FALSE(on(B::Command4));  // adding raises no recount of the jukebox list

    // Select All ticks all three playlists, so the first add gives three more entries and the
    // second, with the ticks cleared, gives none.
    browser().Command2_Click();
    browser().Command3_Click();
    browser().Command3_Click();
    EXPECT_EQ(list_.count(), 2 + 3);  // the same playlist twice gives two entries
}

TEST_F(PlaylistBrowserTest, AFolderChangeDoesNotRecount) {
    writePlaylists("c:\\music\\");
    makeFolder("c:\\empty");
    browser().setFolderPath("c:\\music");
    browser().setPlaylistTicked(0, true);
    browser().setPlaylistTicked(1, true);
    // The empty folder leaves nothing to tick, yet Command3 keeps its enabled state, as do the
    // jukebox buttons.
    browser().setFolderPath("c:\\empty");
    EXPECT_EQ(browser().playlists().count(), 0);
    EXPECT_FALSE(on(B::Command2));
    EXPECT_TRUE(on(B::Command3));  // still enabled with nothing ticked
    browser().Command3_Click();
    EXPECT_TRUE(list_.isEmpty());
    EXPECT_TRUE(on(B::Command3));
    EXPECT_TRUE(on(B::Command5) && on(B::Command8) && on(B::Command7));  // even though empty
}

TEST_F(PlaylistBrowserTest, RemoveAndTheJukeboxButtons) {
    for (const char* name : {"a.m3u", "b.m3u", "c.m3u"})
        writeFile(QString("c:\\") + name, "x.mp3\n");
    browser().List1_GotFocus();  // enables "Select All" for the list scanned at load
    browser().Command2_Click();
    browser().Command3_Click();
    ASSERT_EQ(list_.count(), 3);
    // Ticking entries of the jukebox list enables REMOVE (Command4); removing rows 0 and 2 leaves
    // b.m3u.
    browser().setJukeboxTicked(0, true);
    browser().setJukeboxTicked(2, true);
    EXPECT_TRUE(on(B::Command4));
    browser().Command4_Click();
    EXPECT_EQ(list_.entries(), QStringList({"b.m3u" + kPad + "*c:\\"}));
    EXPECT_FALSE(on(B::Command4));
    EXPECT_TRUE(on(B::Command5));

    // Command8 ticks every entry and Command7 unticks them all, and Command4 follows each.
    browser().Command8_Click();
    EXPECT_TRUE(on(B::Command4));
    browser().Command7_Click();
    EXPECT_FALSE(on(B::Command4));
    browser().Command8_Click();
    browser().Command4_Click();
    EXPECT_TRUE(list_.isEmpty());
    // Command2 and Command6 stay on from List1's focus. Command5 goes off for the empty list once
    // List2 gets the focus.
    EXPECT_EQ(buttons(), std::vector<bool>({true, true, false, false, false, false, false}));
    browser().List2_GotFocus();
    EXPECT_FALSE(on(B::Command5));
}

TEST_F(PlaylistBrowserTest, ADriveThatCannotBeReadFallsBackSilently) {
    // e maps to a folder that does not exist, so that drive cannot be read.
    remap("c=%1/c;d=%1/d;e=%1/gone");
    makeFolder("d:\\sub");
    writePlaylists("d:\\sub\\");
    remakeFileSystem(native("c:\\"));
    // A readable drive opens at its root, and going back to it returns to the folder last opened
    // there.
    browser().setDrive(u'd');
    EXPECT_EQ(browser().folderPath(), "d:\\");
    ASSERT_TRUE(browser().setFolderPath("d:\\sub"));
    browser().setDrive(u'c');
    browser().setDrive(u'd');  // back to that drive's current folder
    EXPECT_EQ(browser().folderPath(), "d:\\sub");
    EXPECT_EQ(browser().playlists().count(), 3);

    // Choosing e falls back to c at its root without a message.
    browser().setDrive(u'e');
    EXPECT_EQ(browser().drive(), u'c');
    EXPECT_EQ(browser().folderPath(), "c:\\");
    EXPECT_EQ(browser().BrowseFolder, "c:\\");
}

TEST_F(PlaylistBrowserTest, OpeningACollection) {
    writeFile("c:\\m\\a.m3u", "x.mp3\n");
    // Entries in the same form as List2 texts, used as collection lines.
    const QByteArray a = QString("a.m3u" + kPad + "*c:\\m\\").toUtf8();
    const QByteArray gone = QString("gone.m3u" + kPad + "*c:\\m\\").toUtf8();
    // list.ctn names gone.m3u, which is absent from c:\m, before a.m3u.
    writeFile("c:\\list.ctn", "[Songs]\r\r\n" + gone + "\r\r\n" + a + "\r\r\n");
    writeFile("c:\\list.txt", "[Songs]\r\r\n" + a + "\r\r\n");
    list_.add("old" + kPad + "*c:\\");

    // The .txt name is refused and the missing file reported unreadable, both leaving the old
    // entry; an empty name counts as a cancel.
    EXPECT_EQ(browser().loadCollection("c:\\list.txt"), CollectionOpen::NotACollection);
    EXPECT_EQ(list_.count(), 1);
    EXPECT_EQ(browser().loadCollection("c:\\missing.ctn"), CollectionOpen::Unreadable);
    EXPECT_EQ(list_.count(), 1);  // a file that cannot be read changes nothing
    EXPECT_EQ(browser().loadCollection(""), CollectionOpen::Cancelled);

    ASSERT_EQ(browser().loadCollection("c:\\list.ctn"), CollectionOpen::Loaded);
    // finishCollectionOpen follows a Loaded result. The list then holds only a.m3u, with the old
    // entry replaced and the missing gone.m3u dropped.
    browser().finishCollectionOpen();
    EXPECT_EQ(list_.entries(), QStringList({QString::fromUtf8(a)}));
    EXPECT_TRUE(on(B::Command5) && on(B::Command8) && on(B::Command7));

    // A .ctn without the [Songs] line still loads; its only entry names a missing file, so the
    // list ends empty and RELOAD goes off.
    writeFile("c:\\gone.ctn", gone + "\r\r\n");
    ASSERT_EQ(browser().loadCollection("c:\\gone.ctn"), CollectionOpen::Loaded);
    browser().finishCollectionOpen();
    EXPECT_TRUE(list_.isEmpty());
    EXPECT_FALSE(on(B::Command5));
}

}  // namespace
}  // namespace platterix
