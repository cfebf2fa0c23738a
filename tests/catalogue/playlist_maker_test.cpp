/*
 * Tests MakeAlbumPlaylists, which walks a music folder and writes one M3U playlist for each album
 * folder. It returns a report listing what it made, what it skipped, what it could not read and
 * which links or folders it did not follow. The fixture creates songs with MakeSong under the
 * native form of c:\music. Several tests reload a made playlist through CatalogueFixture::load to
 * check the titles and paths the jukebox gets from it. Other cases cover song order, names built
 * from tags, disc folders, existing playlists and name clashes, dry runs and cancelling,
 * unreadable items, links, depth, and the helpers FileNameFromText, DiscOfFolder and NaturalLess.
 */
#include "catalogue/playlist_maker.h"
#include "catalogue_fixture.h"
#include "support/song_files.h"

#include <QDir>
#include <QFile>

#include <sys/stat.h>
#include <unistd.h>

namespace platterix {
namespace {

using testing::MakeSong;
using testing::SongTagValues;

// Report paths are native and use / as the separator, so the name is whatever follows the last
// slash.
QString nameOf(const QString& path) {
    return path.mid(path.lastIndexOf(u'/') + 1);
}

// Sorted, so the comparison does not depend on the order in which folders were visited.
QStringList madeNames(const PlaylistMakerReport& report) {
    QStringList names;
    for (const auto& made : report.made) names.append(nameOf(made.playlist));
    names.sort();
    return names;
}

// A music folder as people keep one: Artist/Album/songs, with the awkward cases among them.
class PlaylistMakerTest : public testing::CatalogueFixture {
protected:
    // Runs the base SetUp first, then keeps the native form of c:\music for at() and for the maker
    // calls.
    void SetUp() override {
        CatalogueFixture::SetUp();
        music_ = native("c:\\music");
    }

    QString at(const QString& relative) const { return music_ + u'/' + relative; }

    // An ASSERT inside a helper returns only from the helper, so the calling test goes on after a
    // failed MakeSong.
    void song(const QString& relative, const SongTagValues& tags = {}) {
        ASSERT_TRUE(MakeSong(at(relative), tags));
    }

    // Three artists with two albums each, in three formats.
    void makeLibrary() {
        const QStringList artists = {"Ana", "Bo", "Cy"};
        const QStringList formats = {"mp3", "ogg", "flac"};
        // 3 artists × 2 albums × 2 tracks give 12 songs in 6 folders, such as Ana/Album 1/1
        // Song.mp3; judging by the expected outputs, the tag values are title, artist, album,
        // album artist, track and disc.
        for (int a = 0; a < 3; ++a) {
            for (int album = 1; album <= 2; ++album) {
                const QString title = QString("Album %1").arg(album);
                for (int track = 1; track <= 2; ++track) {
                    song(QString("%1/%2/%3 Song.%4").arg(artists[a], title).arg(track).arg(formats[a]),
                         {QString("Song %1").arg(track), artists[a], title, {}, track, 0});
                }
            }
        }
    }

    QString music_;
};

TEST_F(PlaylistMakerTest, MakesOnePlaylistPerAlbumFolderNamedFromTheTags) {
    makeLibrary();
    const PlaylistMakerReport report = MakeAlbumPlaylists(music_);
    EXPECT_FALSE(report.anyFailed());
    EXPECT_FALSE(report.cancelled);
    EXPECT_EQ(madeNames(report),
              QStringList({"Ana - Album 1.m3u", "Ana - Album 2.m3u", "Bo - Album 1.m3u",
                           "Bo - Album 2.m3u", "Cy - Album 1.m3u", "Cy - Album 2.m3u"}));
    // Each of the six playlists holds its two songs, and no name had to be changed.
    for (const auto& made : report.made) {
        EXPECT_EQ(made.songs, 2);
        EXPECT_TRUE(made.nameTaken.isEmpty());
    }
    // Byte for byte: header, a duration and "Artist - Title" per song, paths beside it, CR LF.
    EXPECT_EQ(readFile("c:\\music\\Ana\\Album 1\\Ana - Album 1.m3u"),
              "#EXTM3U\r\n#EXTINF:1 artistlength=3,Ana - Song 1\r\n1 Song.mp3\r\n#EXTINF:1 artistlength=3,Ana - Song 2\r\n2 Song.mp3\r\n");
    EXPECT_EQ(readFile("c:\\music\\Cy\\Album 2\\Cy - Album 2.m3u"),
              "#EXTM3U\r\n#EXTINF:1 artistlength=2,Cy - Song 1\r\n1 Song.flac\r\n#EXTINF:1 artistlength=2,Cy - Song 2\r\n2 Song.flac\r\n");

    // The jukebox loads the made playlist with every song found where it lies.
    load("c:\\music\\Bo\\Album 2\\Bo - Album 2.m3u");
    ASSERT_EQ(catalogue().songCount(1), 2);
    EXPECT_EQ(catalogue().songTitle(1, 1), "Song 1");
    EXPECT_EQ(catalogue().songPath(1, 2), "c:\\music\\Bo\\Album 2\\2 Song.ogg");
    EXPECT_TRUE(fs().isNormalFile(catalogue().songPath(1, 2)));

    // A second run finds a playlist in every folder and changes nothing.
    const QByteArray before = readFile("c:\\music\\Ana\\Album 1\\Ana - Album 1.m3u");
    // Every folder now holds a playlist, so all six are skipped and none is rewritten.
    const PlaylistMakerReport again = MakeAlbumPlaylists(music_);
    EXPECT_TRUE(again.made.empty());
    EXPECT_EQ(again.skipped.size(), 6u);
    EXPECT_EQ(readFile("c:\\music\\Ana\\Album 1\\Ana - Album 1.m3u"), before);
}

TEST_F(PlaylistMakerTest, SongsInDiscAndTrackOrderElseInNaturalNameOrder) {
    // Tracks numbered against the names' order, a disc 2, and a song without a number.
    song("Order/a.mp3", {"Third", "Di", "Order", {}, 3, 1});
    song("Order/b.mp3", {"First", "Di", "Order", {}, 1, 1});
    song("Order/c.mp3", {"Disc Two", "Di", "Order", {}, 1, 2});
    song("Order/d.mp3", {"Second", "Di", "Order", {}, 2, 0});
    song("Order/0 untracked.mp3", {"Loose", "Di", "Order", {}, 0, 0});
    // No tags at all: natural order of the names, titles from the names, the folder's name.
    song("Untagged/10 End.mp3");
    song("Untagged/2 Middle.ogg");
    song("Untagged/1 Start.MP3");

    const PlaylistMakerReport report = MakeAlbumPlaylists(music_);
    EXPECT_FALSE(report.anyFailed());
    EXPECT_EQ(readFile("c:\\music\\Order\\Di - Order.m3u"),
              "#EXTM3U\r\n"
              "#EXTINF:1 artistlength=2,Di - First\r\nb.mp3\r\n"
              "#EXTINF:1 artistlength=2,Di - Second\r\nd.mp3\r\n"
              "#EXTINF:1 artistlength=2,Di - Third\r\na.mp3\r\n"
              "#EXTINF:1 artistlength=2,Di - Loose\r\n0 untracked.mp3\r\n"
              "#EXTINF:1 artistlength=2,Di - Disc Two\r\nc.mp3\r\n");
    // Natural order gives 1, 2, 10; each title is the file name without its extension, the artist
    // length is 0, and the playlist takes the folder's name.
    EXPECT_EQ(readFile("c:\\music\\Untagged\\Untagged.m3u"),
              "#EXTM3U\r\n#EXTINF:1 artistlength=0,1 Start\r\n1 Start.MP3\r\n#EXTINF:1 artistlength=0,2 Middle\r\n2 Middle.ogg\r\n"
              "#EXTINF:1 artistlength=0,10 End\r\n10 End.mp3\r\n");
}

TEST_F(PlaylistMakerTest, NamesFromTagsThatNoFileNameCanHold) {
    // Characters a file name cannot hold become "_" in the playlist's name and the trailing dot
    // goes, while the title inside the file keeps them all.
    song("Odd/1.mp3", {"Hé: \"you\"?", "AC/DC", "Who*Made <It> | Now\\Then.", {}, 1, 0});
    // Songs with different artists and no album artist give a Various Artists playlist.
    song("Various/1.ogg", {"One", "Ann", "Mix", {}, 1, 0});
    song("Various/2.ogg", {"Two", "Ben", "Mix", {}, 2, 0});
    // An album artist on one song names the whole album.
    song("Compiled/1.flac", {"One", "Ann", "Hits", "The Band", 1, 0});
    song("Compiled/2.flac", {"Two", "Ben", "Hits", {}, 2, 0});
    song("Hidden/1.mp3", {"One", "Dot", "...And Then", {}, 1, 0});
    song(".secret/1.mp3", {"One", "Dot", "Unseen", {}, 1, 0});  // hidden: never looked at

    const PlaylistMakerReport report = MakeAlbumPlaylists(music_);
    EXPECT_FALSE(report.anyFailed());
    EXPECT_EQ(madeNames(report),
              QStringList({"AC_DC - Who_Made _It_ _ Now_Then.m3u", "Dot - ...And Then.m3u",
                           "The Band - Hits.m3u", "Various Artists - Mix.m3u"}));
    EXPECT_EQ(readFile("c:\\music\\Odd\\AC_DC - Who_Made _It_ _ Now_Then.m3u"),
              QString("#EXTM3U\r\n#EXTINF:1 artistlength=5,AC/DC - Hé: \"you\"?\r\n1.mp3\r\n").toUtf8());

    // Blanks and leading or trailing dots are trimmed, and control characters, tab included,
    // become "_".
    EXPECT_EQ(FileNameFromText("  ..hidden. "), "hidden");
    EXPECT_EQ(FileNameFromText("tab\there\x01"), "tab_here_");
    // 300 two-byte characters are cut to 200 bytes, that is 100 characters.
    const QString longName = FileNameFromText(QString(300, QChar(0x00e9)));  // two bytes each
    EXPECT_EQ(longName.toUtf8().size(), 200);
}

// Tags as people's music carries them: hyphens and commas in artists and titles, a
// compilation, a song without tags, and albums split into disc folders.
TEST_F(PlaylistMakerTest, TitlesFromTagsShowExactlyAndDiscsGetNamesOfTheirOwn) {
    // Titles holding a comma or a dash must come back exact; the artist length on each line makes
    // that possible.
    song("Jarre/Oxygene/1.mp3", {"Oxygène, Part 4", "Jean-Michel Jarre", "Oxygène", {}, 1, 0});
    song("Jarre/Oxygene/2.mp3", {"Oxygène - Part 2", "Jean-Michel Jarre", "Oxygène", {}, 2, 0});
    // With no title tag, the title comes from the file name.
    song("Jarre/Oxygene/3 Bonus-Mix.mp3", {{}, "Jean-Michel Jarre", "Oxygène", {}, 3, 0});
    // The album artist "Various Artists" names the playlist even though each song has its own
    // artist.
    song("Mix/1.ogg", {"Big Pimpin', Live", "Jay-Z", "Hits, Vol. 1", "Various Artists", 1, 0});
    song("Mix/2.ogg", {"C.R.E.A.M.", "Wu-Tang Clan", "Hits, Vol. 1", {}, 2, 0});
    // With no artist, the jukebox shows the title alone.
    song("Mix/3.ogg", {"日本語の歌", {}, "Hits, Vol. 1", {}, 3, 0});
    // Disc tags across CD1 and CD2 give two playlists, suffixed (Disc 1) and (Disc 2).
    song("Double/CD1/1.flac", {"Side A-1", "Ana", "Double", {}, 1, 1});
    song("Double/CD2/1.flac", {"Side B", "Ana", "Double", {}, 1, 2});
    // Untagged songs in disc-named folders take the parent folder's name plus the disc suffix.
    song("Live/Disc 1/a.mp3");
    song("Live/Disc 2/b.mp3");

    const PlaylistMakerReport report = MakeAlbumPlaylists(music_);
    EXPECT_FALSE(report.anyFailed());
    EXPECT_EQ(madeNames(report),
              QStringList({"Ana - Double (Disc 1).m3u", "Ana - Double (Disc 2).m3u", "Jean-Michel Jarre - Oxygène.m3u",
                           "Live (Disc 1).m3u", "Live (Disc 2).m3u", "Various Artists - Hits, Vol. 1.m3u"}));

    // Any player shows "Artist - Title" after the comma; the jukebox shows the title exactly,
    // and on the compilation each song's artist as well.
    EXPECT_TRUE(readFile("c:\\music\\Jarre\\Oxygene\\Jean-Michel Jarre - Oxygène.m3u")
                    .contains(QString("#EXTINF:1 artistlength=17,Jean-Michel Jarre - Oxygène, Part 4\r\n").toUtf8()));
    // On the compilation each title is shown as artist, en dash, title; 17 in the line checked
    // above is the length of "Jean-Michel Jarre".
    const std::pair<const char*, QStringList> shown[] = {
        {"c:\\music\\Jarre\\Oxygene\\Jean-Michel Jarre - Oxygène.m3u",
         {"Oxygène, Part 4", "Oxygène - Part 2", "3 Bonus-Mix"}},
        {"c:\\music\\Mix\\Various Artists - Hits, Vol. 1.m3u",
         {"Jay-Z \u2013 Big Pimpin', Live", "Wu-Tang Clan \u2013 C.R.E.A.M.", "日本語の歌"}},
        {"c:\\music\\Double\\CD1\\Ana - Double (Disc 1).m3u", {"Side A-1"}},
        {"c:\\music\\Live\\Disc 2\\Live (Disc 2).m3u", {"b"}},
    };
    for (const auto& [playlist, titles] : shown) {
        load(QString::fromUtf8(playlist));
        QStringList got;
        for (const auto& [title, path] : songs()) {
            got.append(title);
            // Each loaded path must be a real file, which shows the relative paths were resolved.
            EXPECT_TRUE(fs().isNormalFile(path)) << path.toStdString();
        }
        EXPECT_EQ(got, titles) << playlist;
    }

    // Playlists from elsewhere, and lines whose artist length does not fit their text, keep
    // the dash-or-comma rule.
    writePlaylist("c:\\music\\old.m3u", {"#EXTM3U", "#EXTINF:3,Jean-Michel Jarre - Oxygène, Part 4", "a.mp3",
                                          "#EXTINF:3 artistlength=40,Ana - Too Long", "b.mp3",
                                          "#EXTINF:3 artistlength=2,Ana - Wrong End", "c.mp3",
                                          "#EXTINF:3 artistlength=x,Ana, Not A Number", "d.mp3"});
    load("c:\\music\\old.m3u");
    QStringList got;
    for (const auto& [title, path] : songs()) got.append(title);
    EXPECT_EQ(got, QStringList({"Michel Jarre - Oxygène, Part 4", " Too Long", " Wrong End", "Ana, Not A Number"}));
}

TEST(DiscFolders, NamesThatNameADisc) {
    // Judging by these cases, a disc needs CD, Disc or Disk at the start of a word, then an
    // optional blank or underscore, then one or two digits; Discovery, ABCD1, bare CD and three
    // digits all give 0.
    const std::pair<const char*, int> cases[] = {
        {"CD1", 1}, {"cd 2", 2}, {"Disc 1", 1}, {"Disk02", 2}, {"Album (Disc 3)", 3}, {"CD1 - Live", 1},
        {"disc_12", 12}, {"Discovery", 0}, {"ABCD1", 0}, {"CD", 0}, {"Disc 123", 0}, {"Greatest Hits", 0},
    };
    for (const auto& [name, disc] : cases) EXPECT_EQ(DiscOfFolder(QString::fromUtf8(name)), disc) << name;
}

TEST_F(PlaylistMakerTest, AnExistingPlaylistIsKeptByteForByte) {
    song("Kept/1.mp3", {"One", "Ann", "Kept", {}, 1, 0});
    // A file with a playlist extension, upper case included, counts as a playlist whatever it
    // contains.
    const QByteArray mine = "my own list\nwithout a header\n";
    writeFile("c:\\music\\Kept\\mine.PLS", mine);
    song("Clash/1.mp3", {"One", "Ann", "Clash", {}, 1, 0});
    makeFolder("c:\\music\\Clash\\Ann - Clash.m3u");  // the name is taken by a folder

    const PlaylistMakerReport report = MakeAlbumPlaylists(music_);
    EXPECT_FALSE(report.anyFailed());
    ASSERT_EQ(report.skipped.size(), 1u);
    EXPECT_EQ(report.skipped[0].folder, at("Kept"));
    EXPECT_EQ(report.skipped[0].playlist, "mine.PLS");
    EXPECT_EQ(readFile("c:\\music\\Kept\\mine.PLS"), mine);
    // Only 1.mp3 and mine.PLS remain in the folder.
    EXPECT_EQ(QDir(at("Kept")).entryList(QDir::Files | QDir::Hidden).size(), 2);  // nothing added

    ASSERT_EQ(report.made.size(), 1u);
    // The taken name gets " (2)" before the extension, and the report records the name that could
    // not be used.
    EXPECT_EQ(report.made[0].playlist, at("Clash/Ann - Clash (2).m3u"));
    EXPECT_EQ(report.made[0].nameTaken, "Ann - Clash.m3u");
    EXPECT_TRUE(QFileInfo(at("Clash/Ann - Clash.m3u")).isDir());
    // No temporary file is left behind.
    EXPECT_EQ(QDir(at("Clash")).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

TEST_F(PlaylistMakerTest, DryRunWritesNothingAndCancelStopsBetweenFolders) {
    makeLibrary();
    PlaylistMakerOptions dry;
    dry.dryRun = true;
    // A dry run reports all six playlists but writes none of them.
    const PlaylistMakerReport planned = MakeAlbumPlaylists(music_, dry);
    EXPECT_EQ(planned.made.size(), 6u);
    EXPECT_TRUE(QDir(at("Ana/Album 1")).entryList({"*.m3u"}, QDir::Files).isEmpty());

    std::vector<PlaylistMakerProgress> seen;
    PlaylistMakerOptions cancelling;
    // Returning false asks the maker to stop; it checks between folders, so it ends with exactly
    // two made.
    cancelling.progress = [&](const PlaylistMakerProgress& progress) {
        seen.push_back(progress);
        return progress.done < 2;  // stop before the third album
    };
    const PlaylistMakerReport stopped = MakeAlbumPlaylists(music_, cancelling);
    EXPECT_TRUE(stopped.cancelled);
    EXPECT_EQ(stopped.made.size(), 2u);
    ASSERT_FALSE(seen.empty());
    // The first report comes while folders are still being found, before the total is known.
    EXPECT_EQ(seen.front().total, 0);  // still looking for folders
    EXPECT_EQ(seen.back().total, 6);
    EXPECT_EQ(seen.back().done, 2);

    // A cancel while the folders are still being looked for makes nothing.
    PlaylistMakerOptions early;
    // Refusing at the first report, during the search, stops before any playlist is made.
    early.progress = [](const PlaylistMakerProgress&) { return false; };
    const PlaylistMakerReport none = MakeAlbumPlaylists(music_, early);
    EXPECT_TRUE(none.cancelled);
    EXPECT_TRUE(none.made.empty());
}

TEST_F(PlaylistMakerTest, UnreadableFoldersAndSongsAreReportedAndTheRestIsMade) {
    if (::geteuid() == 0) {
        GTEST_SKIP() << "running as root, where permission bits stop nothing; the tool's test "
                        "covers this case as an unprivileged user through setpriv";
    }
    song("Open/1.mp3", {"One", "Ann", "Open", {}, 1, 0});
    song("Open/2.mp3", {"Two", "Ann", "Open", {}, 2, 0});
    song("Closed/1.mp3", {"One", "Ann", "Closed", {}, 1, 0});
    // With all bits cleared, one song and the Closed folder cannot be read by a user who is not
    // root.
    QFile::setPermissions(at("Open/2.mp3"), {});
    QFile::setPermissions(at("Closed"), {});
    const PlaylistMakerReport report = MakeAlbumPlaylists(music_);
    // Permissions are restored before any ASSERT can end the test early.
    QFile::setPermissions(at("Closed"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_TRUE(report.anyFailed());
    // The song is reported before the folder, and Open still gets a playlist of its one readable
    // song.
    ASSERT_EQ(report.unreadable.size(), 2u);
    EXPECT_EQ(report.unreadable[0].path, at("Open/2.mp3"));
    EXPECT_EQ(report.unreadable[1].path, at("Closed"));
    ASSERT_EQ(report.made.size(), 1u);
    EXPECT_EQ(report.made[0].songs, 1);
}

// The maker never leaves the folder it was given: a link to a folder inside it is followed
// (and the folder walked once), a link out of it is not, whether to a folder of songs or to
// the whole system; nothing is written outside; the walk's depth is bounded.
TEST_F(PlaylistMakerTest, StaysInsideTheFolderItWasGiven) {
    song("Inside/1.mp3", {"One", "Ann", "Inside", {}, 1, 0});
    const QString outside = native("c:\\outside");
    // The song outside the music folder can be reached only through the link named out.
    ASSERT_TRUE(MakeSong(outside + "/Album/1.mp3", {"One", "Bo", "Outside", {}, 1, 0}));
    ASSERT_EQ(::symlink(QFile::encodeName(outside).constData(), QFile::encodeName(at("out")).constData()), 0);
    ASSERT_EQ(::symlink("/", QFile::encodeName(at("root")).constData()), 0);
    // A relative link to Inside stays within the folder, so it is followed, yet Inside is walked
    // only once.
    ASSERT_EQ(::symlink("Inside", QFile::encodeName(at("again")).constData()), 0);
    QString deep = at("deep");
    // deep/1/2/... runs kMaxScanDepth + 2 levels below deep; the report names the folder called
    // kMaxScanDepth, and nothing is made for Cy.
    for (int level = 1; level <= kMaxScanDepth + 2; ++level) deep += QString("/%1").arg(level);
    ASSERT_TRUE(MakeSong(deep + "/1.mp3", {"One", "Cy", "Deep", {}, 1, 0}));

    PlaylistMakerOptions dry;
    dry.dryRun = true;
    const PlaylistMakerReport planned = MakeAlbumPlaylists(music_, dry);
    EXPECT_EQ(madeNames(planned), QStringList{"Ann - Inside.m3u"});
    QStringList notFollowed;
    for (const ScanProblem& problem : planned.notFollowed)
        notFollowed << nameOf(problem.path) + ": " + problem.reason;
    notFollowed.sort();
    // Only the two links leading out and the over-deep folder are reported; again is not, because
    // it points inside.
    EXPECT_EQ(notFollowed, (QStringList{QString("%1: more than %1 folders deep").arg(kMaxScanDepth),
                                        "out: a link out of the folder", "root: a link out of the folder"}));

    const PlaylistMakerReport report = MakeAlbumPlaylists(music_);
    EXPECT_EQ(madeNames(report), QStringList{"Ann - Inside.m3u"});
    // The outside album folder still holds only its song, so no playlist was written through the
    // link.
    EXPECT_EQ(QDir(outside + "/Album").entryList(QDir::Files), QStringList{"1.mp3"});
}

// A folder whose name is no text cannot be walked into, nor stand in a playlist: it is
// reported as such, and the rest is made.
TEST_F(PlaylistMakerTest, AFolderNamedInNoTextIsReported) {
    song("Good/1.mp3", {"One", "Ann", "Good", {}, 1, 0});
    // mkdir on raw bytes makes a folder name that is not valid UTF-8.
    const QByteArray bad = QFile::encodeName(music_) + "/caf\xe9";
    ASSERT_EQ(::mkdir(bad.constData(), 0755), 0);
    const PlaylistMakerReport report = MakeAlbumPlaylists(music_);
    EXPECT_EQ(madeNames(report), QStringList{"Ann - Good.m3u"});
    ASSERT_EQ(report.unreadable.size(), 1u);
    EXPECT_EQ(report.unreadable[0].reason, "its name is not valid text");
}

TEST(NaturalOrder, NumbersByValueAndLettersWithoutCase) {
    // Each neighbouring pair must be ordered one way only: numbers compare by value, so 1 and 01
    // tie and the text after them decides; 9 comes before 10; case is ignored, so a2 comes before
    // A10 because 2 < 10.
    const QStringList sorted = {"1 a", "01 b", "2", "9 Z", "10", "a2", "A10", "b"};
    for (qsizetype i = 0; i + 1 < sorted.size(); ++i) {
        EXPECT_TRUE(NaturalLess(sorted[i], sorted[i + 1])) << sorted[i].toStdString();
        EXPECT_FALSE(NaturalLess(sorted[i + 1], sorted[i])) << sorted[i].toStdString();
    }
}

}  // namespace
}  // namespace platterix
