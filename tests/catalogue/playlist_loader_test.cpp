/*
 * Tests LoadCatalogue and LoadAlbum on playlists written onto the fixture's drives. listOf builds
 * a JukeboxList from drive paths, and that list sorts them, so album numbers follow the sorted
 * order and not the order given. The cases cover list order and progress reports, the 2000-album
 * cap, the clearing of rows a longer load left behind, the 200-line cap per album, playlists that
 * cannot be read, and variants of line end and encoding.
 */
#include "catalogue_fixture.h"

#include <unistd.h>

namespace platterix {
namespace {

using testing::Song;

class PlaylistLoaderTest : public testing::CatalogueFixture {
protected:
    // Each path is split at its last backslash into name and folder, and the folder keeps the
    // trailing backslash, as the other tests' entries do.
    JukeboxList listOf(const QStringList& drivePaths) {
        JukeboxList list;
        for (const QString& path : drivePaths) {
            const qsizetype slash = path.lastIndexOf('\\');
            list.add(MakeEntry(path.mid(slash + 1), path.left(slash + 1)));
        }
        return list;
    }
};

TEST_F(PlaylistLoaderTest, LoadsEveryEntryInListOrder) {
    writePlaylist("c:\\m\\b.m3u", {"#EXTM3U", "#EXTINF:1,B - One", "one.mp3"});
    writePlaylist("c:\\m\\a.m3u", {"x.mp3"});
    writePlaylist("d:\\C.pls", {"[playlist]", "File1=c.mp3", "NumberOfEntries=1"});
    std::vector<int> progress;
    // Sorting without case puts a.m3u, b.m3u and C.pls at albums 1, 2 and 3, and progress is
    // reported once per album with its number.
    const int albums = LoadCatalogue(listOf({"c:\\m\\b.m3u", "d:\\C.pls", "c:\\m\\a.m3u"}),
                                     catalogue(), fs(), [&](int n) { progress.push_back(n); });
    EXPECT_EQ(albums, 3);
    EXPECT_EQ(catalogue().AlbumCount, 3);
    EXPECT_EQ(PageCount(catalogue().AlbumCount), 1);
    EXPECT_EQ(progress, (std::vector<int>{1, 2, 3}));
    // An album path is the entry's PathOf, so it carries the 73 padding blanks.
    EXPECT_EQ(catalogue().AlbumPaths[1], "c:\\m\\a.m3u" + QString(73, ' '));
    EXPECT_EQ(songs(1), (std::vector<Song>{{"x", "c:\\x.mp3"}}));
    // The text after the dash in the EXTINF line becomes the title, leading blank kept; a bare
    // path line takes its title from the file name without its extension.
    EXPECT_EQ(songs(2), (std::vector<Song>{{" One", "c:\\one.mp3"}}));
    EXPECT_EQ(catalogue().AlbumPaths[3], "d:\\C.pls" + QString(73, ' '));
    // Rows past the last album stay empty.
    EXPECT_TRUE(catalogue().AlbumPaths[4].isEmpty());
}

TEST_F(PlaylistLoaderTest, AtMost2000AlbumsAndNoneLeftFromALongerReload) {
    writePlaylist("c:\\a.m3u", {"x.mp3"});
    QStringList many;
    // The same playlist 2500 times; duplicates are kept, so only the cap limits the count.
    for (int i = 0; i < 2500; ++i) many.append("c:\\a.m3u");
    // Loading stops at 2000 albums, which need 223 pages; rows 2001 to 2010 exist but are never
    // filled.
    EXPECT_EQ(LoadCatalogue(listOf(many), catalogue(), fs()), 2000);
    EXPECT_EQ(PageCount(catalogue().AlbumCount), 223);
    EXPECT_FALSE(catalogue().AlbumPaths[2000].isEmpty());
    for (int n = 2001; n <= 2010; ++n) EXPECT_TRUE(catalogue().AlbumPaths[n].isEmpty());

    // A 12-album reload empties every row from 13 up and leaves two pages, 9 + 3.
    EXPECT_EQ(LoadCatalogue(listOf(many.mid(0, 12)), catalogue(), fs()), 12);
    for (int n = 13; n <= 2010; ++n) ASSERT_TRUE(catalogue().AlbumPaths[n].isEmpty()) << n;
    EXPECT_EQ(PageCount(catalogue().AlbumCount), 2);

    // An empty list loads nothing and clears album 1 as well.
    EXPECT_EQ(LoadCatalogue(JukeboxList(), catalogue(), fs()), 0);
    EXPECT_TRUE(catalogue().AlbumPaths[1].isEmpty());
}

TEST_F(PlaylistLoaderTest, ReadsAtMost200LinesAndEmptiesWhatAnEarlierLoadLeft) {
    QStringList lines;
    for (int i = 1; i <= 250; ++i) lines.append(QString("line %1").arg(i));  // fits no layout
    writePlaylist("c:\\long.m3u", lines);
    load("c:\\long.m3u");
    EXPECT_EQ(count(), 200);
    EXPECT_EQ(catalogue().AlbumLines(1, 200), "line 200");
    EXPECT_TRUE(catalogue().AlbumLines(1, 201).isEmpty());

    writePlaylist("c:\\short.m3u", {"only"});
    load("c:\\short.m3u");
    EXPECT_EQ(count(), 1);
    for (int n = 2; n <= 210; ++n) ASSERT_TRUE(catalogue().AlbumLines(1, n).isEmpty()) << n;
}

TEST_F(PlaylistLoaderTest, APlaylistThatCannotBeReadIsAnAlbumWithoutLines) {
    makeFolder("c:\\folder.m3u");
    writePlaylist("c:\\locked.m3u", {"x.mp3"});
    ::chmod(QFile::encodeName(native("c:\\locked.m3u")).constData(), 0);
    const bool root = ::geteuid() == 0;  // root reads whatever the mode says
    writePlaylist("c:\\good.m3u", {"x.mp3"});
    const JukeboxList list = listOf(
        {"c:\\missing.m3u", "c:\\folder.m3u", "c:\\good.m3u", "c:\\locked.m3u", "q:\\nodrive.m3u"});
    // Every entry becomes an album whether or not its file can be read, so the count stays 5.
    ASSERT_EQ(LoadCatalogue(list, catalogue(), fs()), 5);
    for (int n = 1; n <= 5; ++n) {
        const bool readable = catalogue().AlbumPaths[n].startsWith("c:\\good.m3u") ||
                              (root && catalogue().AlbumPaths[n].startsWith("c:\\locked.m3u"));
        // A readable one-song playlist fills three lines and the others fill none; albums are
        // identified by path because sorting decides their numbers.
        EXPECT_EQ(count(n), readable ? 3 : 0) << catalogue().AlbumPaths[n].trimmed().toStdString();
    }
}

TEST_F(PlaylistLoaderTest, AnyLineEndAndEncodingGivesTheSameSongs) {
    // One playlist three ways: CR LF with UTF-8, LF with no final end, and CR alone with a
    // single-byte é.
    const std::vector<QByteArray> files = {
        "#EXTM3U\r\n#EXTINF:1,A - Caf\xC3\xA9\r\nx.mp3\r\n",  // CR LF, UTF-8
        "#EXTM3U\n#EXTINF:1,A - Caf\xC3\xA9\nx.mp3",          // LF only, no final end
        "#EXTM3U\r#EXTINF:1,A - Caf\xE9\rx.mp3\r",            // CR only, Windows-1252
    };
    for (const QByteArray& bytes : files) {
        writeFile("c:\\enc.m3u", bytes);
        load("c:\\enc.m3u");
        // Every variant must give the title " Café", leading blank kept, and the same path.
        EXPECT_EQ(songs(), (std::vector<Song>{{QString::fromUtf8(" Caf\xC3\xA9"), "c:\\x.mp3"}}))
            << bytes.toStdString();
    }
}

}  // namespace
}  // namespace platterix
