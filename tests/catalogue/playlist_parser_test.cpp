/*
 * Tests the playlist parser by writing playlists onto the fixture's file system, loading them, and
 * checking the lines kept in the catalogue, their total (`count()`) and the songs found as title
 * and resolved path pairs. The layouts covered are extended and plain M3U, PLS with grouped
 * File/Title/Length entries, and PLS with File lines only. Lines that fit no layout, the two title
 * helpers, path resolution, long playlists that are cut short, and blank trailing lines are tested
 * as well. Songs are compared in playlist order.
 */
#include "catalogue/playlist_parser.h"
#include "catalogue_fixture.h"
#include "platform/text_codec.h"

namespace platterix {
namespace {

using testing::Song;

// Adds nothing of its own; every test uses the `CatalogueFixture` helpers.
class PlaylistParserTest : public testing::CatalogueFixture {};

// The expected song title comes from the text after the first "-" of the `#EXTINF` line. That is
// why " First Song" keeps its leading space.
TEST_F(PlaylistParserTest, ExtendedM3u) {
    writePlaylist("c:\\music\\list.m3u",
                  {"#EXTM3U", "#EXTINF:245,Artist - First Song", "songs\\first.mp3",
                   "#EXTINF:180,Second", "D:\\more\\second.mp3"});
    load("c:\\music\\list.m3u");
    EXPECT_EQ(count(), 5);
    // The header line is expected with the playlist's drive root in front of it. Lines kept as
    // read in LinesThatFitNoLayoutStayAsRead get no such prefix.
    EXPECT_EQ(catalogue().AlbumLines(1, 1), "c:\\#EXTM3U");
    // The song file is missing: the path goes under the root of the playlist's drive.
    EXPECT_EQ(songs(), (std::vector<Song>{{" First Song", "c:\\songs\\first.mp3"},
                                          {"Second", "D:\\more\\second.mp3"}}));

    // Once the file exists, the same relative line resolves against the playlist's own folder
    // instead of the drive root.
    writeFile("c:\\music\\songs\\first.mp3");
    load("c:\\music\\list.m3u");
    EXPECT_EQ(songs()[0], Song(" First Song", "c:\\music\\songs\\first.mp3"));
}

// A plain list has no title lines, so each title comes from `TitleFromFileName`. For example,
// "a.mp3" has 5 characters, and dropping 4 leaves "a".
TEST_F(PlaylistParserTest, PlainList) {
    writeFile("c:\\music\\a.mp3");
    writeFile("c:\\music\\sub\\b.mp3");
    writePlaylist("c:\\music\\plain.m3u", {"a.mp3", "sub\\b.mp3"});
    load("c:\\music\\plain.m3u");
    EXPECT_EQ(count(), 5);
    EXPECT_EQ(songs(),
              (std::vector<Song>{{"a", "c:\\music\\a.mp3"}, {"b", "c:\\music\\sub\\b.mp3"}}));
}

// Titles come from the Title lines through the dash rule: "Artist - First" gives " First". Length
// lines add nothing to a song.
TEST_F(PlaylistParserTest, GroupedPls) {
    writeFile("c:\\music\\first.mp3");
    writePlaylist("c:\\music\\grouped.pls",
                  {"[playlist]", "File1=first.mp3", "Title1=Artist - First", "Length1=200",
                   "File2=D:\\x\\second.mp3", "Title2=Second", "Length2=100", "NumberOfEntries=2",
                   "Version=2"});
    load("c:\\music\\grouped.pls");
    EXPECT_EQ(count(), 5);
    EXPECT_EQ(songs(), (std::vector<Song>{{" First", "c:\\music\\first.mp3"},
                                          {"Second", "D:\\x\\second.mp3"}}));
}

// With no Title lines, titles come from file names. Only the entry whose file is absent falls back
// to the drive root.
TEST_F(PlaylistParserTest, FileOnlyPlsResolvesTheLastPathAboveTheCount) {
    writeFile("c:\\music\\a.mp3");
    writeFile("c:\\music\\c.mp3");
    writePlaylist("c:\\music\\files.pls",
                  {"[playlist]", "File1=a.mp3", "File2=b.mp3", "File3=c.mp3", "NumberOfEntries=3"});
    load("c:\\music\\files.pls");
    EXPECT_EQ(count(), 6);
    EXPECT_EQ(songs(), (std::vector<Song>{{"a", "c:\\music\\a.mp3"},
                                          {"b", "c:\\b.mp3"},  // missing: drive root
                                          {"c", "c:\\music\\c.mp3"}}));
}

// Here the count line comes before the File line, so the list fits neither PLS layout and every
// line stays as it was written.
TEST_F(PlaylistParserTest, LinesThatFitNoLayoutStayAsRead) {
    const QStringList lines = {"[playlist]", "NumberOfEntries=3", "File1=a.mp3"};
    writePlaylist("c:\\music\\odd.pls", lines);
    load("c:\\music\\odd.pls");
    EXPECT_EQ(count(), 3);
    // Each line is compared verbatim, with no drive root in front.
    for (int i = 0; i < lines.size(); ++i) EXPECT_EQ(catalogue().AlbumLines(1, i + 1), lines[i]);

    struct Case {
        const char* name;
        QByteArray bytes;
        int count;
    };
    const std::vector<Case> cases = {
        {"empty playlist", "", 0},
        {"byte-order mark before the header", "\xEF\xBB\xBF#EXTM3U\r\n#EXTINF:1,a\r\nx\r\n", 3},
        {"blank after the header", "#EXTM3U \r\n#EXTINF:1,a\r\nx\r\n", 3},
        {"lower-case header", "#extm3u\r\nx\r\n", 2},
        {"capital P in [Playlist]", "[Playlist]\r\nFile1=a\r\n", 2},
    };
    // Each case is written as raw bytes with CRLF line ends. The count then equals the number of
    // lines, so none of these headers was taken for the extended M3U layout.
    for (const Case& c : cases) {
        writeFile("c:\\music\\case.m3u", c.bytes);
        load("c:\\music\\case.m3u");
        EXPECT_EQ(count(), c.count) << c.name;
        // The expected first line is the bytes before the first "\r", decoded by `DecodeLine`.
        EXPECT_EQ(catalogue().AlbumLines(1, 1), DecodeLine(c.bytes.left(c.bytes.indexOf('\r'))))
            << c.name;
    }
}

TEST_F(PlaylistParserTest, Titles) {
    struct Case {
        QString line;
        QString dashOrComma;
        QString fileName;
    };
    // `TitleAfterDashOrComma` keeps the text after the first "-", else after the first ",", else
    // the whole line. `TitleFromFileName` takes the part after the last "\" or "/" and keeps its
    // first |length − 4| characters. For example, "song.flac" has 9 characters, leaving 5:
    // "song.".
    const std::vector<Case> cases = {
        {"#EXTINF:245,Artist - Song", " Song", "#EXTINF:245,Artist - "},
        {"#EXTINF:-1,Radio", "1,Radio", "#EXTINF:-1,R"},  // the first "-" decides
        {"#EXTINF:245,Song", "Song", "#EXTINF:245,"},
        {"Plain title", "Plain title", "Plain t"},
        {"c:\\music\\sub\\song.mp3", "c:\\music\\sub\\song.mp3", "song"},
        {"music/song.flac", "music/song.flac", "song."},
        {"ab", "ab", "ab"},  // the first |2 - 4| characters
        {"", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TitleAfterDashOrComma(c.line), c.dashOrComma) << c.line.toStdString();
        EXPECT_EQ(TitleFromFileName(c.line), c.fileName) << c.line.toStdString();
    }
}

TEST_F(PlaylistParserTest, ResolvingSongPaths) {
    writeFile("d:\\tracks\\x.mp3");
    writeFile("c:\\music\\here.mp3");
    // The album paths end in 73 blanks, yet resolution still takes their drive and folder from the
    // front.
    const QString album = "c:\\music\\list.m3u" + QString(73, ' ');
    const QString onD = "d:\\lists\\list.m3u" + QString(73, ' ');
    struct Case {
        QString line;
        QString albumPath;
        QString resolved;
    };
    // An existing file is looked up in the album's folder. Otherwise a relative line is put after
    // the album drive's root, so a line already starting with "\" yields a doubled separator.
    const std::vector<Case> cases = {
        {"here.mp3", album, "c:\\music\\here.mp3"},
        {"HERE.MP3", album, "c:\\music\\HERE.MP3"},  // found without regard to case
        {"gone.mp3", album, "c:\\gone.mp3"},
        {"e:\\any.mp3", album, "e:\\any.mp3"},        // a drive prefix is used unchanged
        {"c:/music/x.mp3", album, "c:/music/x.mp3"},  // "/" after the colon too
        {"\\tracks\\x.mp3", onD, "d:\\tracks\\x.mp3"},
        {"\\tracks\\y.mp3", onD, "d:\\\\tracks\\y.mp3"},  // missing: root, then the line
        {native("c:\\music\\here.mp3"), album, "c:\\music\\here.mp3"},  // native path
        {"file://" + native("c:\\music\\here.mp3").replace("here", "h%65re"), album,
         "c:\\music\\here.mp3"},
        {"/outside/every/drive.mp3", album, "c:\\/outside/every/drive.mp3"},
        {"", album, "c:\\"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ResolveSongPath(c.line, c.albumPath, fs()), c.resolved) << c.line.toStdString();
    }
}

TEST_F(PlaylistParserTest, LongPlaylistsKeepTheFirstSongsThatFit) {
    QStringList plain;
    for (int i = 1; i <= 150; ++i) plain.append(QString("song%1.mp3").arg(i));
    writePlaylist("c:\\long\\plain.m3u", plain);
    load("c:\\long\\plain.m3u");
    // Only the first 104 of the 150 songs are kept. song104 does not exist, so its path falls back
    // to the drive root.
    EXPECT_EQ(count(), 209);
    ASSERT_EQ(songs().size(), 104u);
    EXPECT_EQ(songs().back(), Song("song104", "c:\\song104.mp3"));

    QStringList files = {"[playlist]"};
    // The 198 File lines, the header and the count make exactly 200 lines.
    for (int i = 1; i <= 198; ++i) files.append(QString("File%1=f%1.mp3").arg(i));
    files.append("NumberOfEntries=198");
    writePlaylist("c:\\long\\files.pls", files);
    // Only f104 is created, so the last kept song proves it was resolved against the playlist's
    // folder.
    writeFile("c:\\long\\f104.mp3");
    load("c:\\long\\files.pls");
    EXPECT_EQ(count(), 208);
    ASSERT_EQ(songs().size(), 104u);
    EXPECT_EQ(songs().back(), Song("f104", "c:\\long\\f104.mp3"));

    // A grouped playlist cut at 200 lines has lost its "Version=2" line.
    QStringList grouped = {"[playlist]"};
    // The 100 entries of three lines each, plus the header and two closing lines, make 303 lines.
    // Only 66 songs are kept.
    for (int i = 1; i <= 100; ++i) {
        grouped << QString("File%1=g%1.mp3").arg(i) << QString("Title%1=Band - Song %1").arg(i)
                << QString("Length%1=60").arg(i);
    }
    grouped << "NumberOfEntries=100"
            << "Version=2";
    writePlaylist("c:\\long\\grouped.pls", grouped);
    writeFile("c:\\long\\g66.mp3");
    load("c:\\long\\grouped.pls");
    EXPECT_EQ(count(), 132);
    ASSERT_EQ(songs().size(), 66u);
    // The first entry's file is absent, so it resolves to the drive root, while g66 exists in the
    // folder.
    EXPECT_EQ(songs().front(), Song(" Song 1", "c:\\g1.mp3"));
    EXPECT_EQ(songs().back(), Song(" Song 66", "c:\\long\\g66.mp3"));  // path line 133
}

// The same file lines produce file-name titles in the first layout and Title-line titles in the
// second. "One" has no dash or comma, so it is kept whole.
TEST_F(PlaylistParserTest, PlsLayoutsAreToldApartByTheirTitles) {
    writeFile("c:\\p\\a.mp3");
    writeFile("c:\\p\\b.mp3");
    // File lines only, closed by the count and "Version=2", as many programs write them.
    writePlaylist("c:\\p\\files.pls",
                  {"[playlist]", "File1=a.mp3", "File2=b.mp3", "NumberOfEntries=2", "Version=2"});
    load("c:\\p\\files.pls");
    EXPECT_EQ(count(), 4);
    EXPECT_EQ(songs(), (std::vector<Song>{{"a", "c:\\p\\a.mp3"}, {"b", "c:\\p\\b.mp3"}}));

    // Grouped entries without the closing "Version=2".
    writePlaylist("c:\\p\\grouped.pls",
                  {"[playlist]", "File1=a.mp3", "Title1=One", "Length1=1", "File2=b.mp3",
                   "Title2=Two", "Length2=1", "NumberOfEntries=2"});
    load("c:\\p\\grouped.pls");
    EXPECT_EQ(count(), 4);
    EXPECT_EQ(songs(), (std::vector<Song>{{"One", "c:\\p\\a.mp3"}, {"Two", "c:\\p\\b.mp3"}}));
}

// An editor's closing blank lines are no entries: without them the count and "Version=2"
// lines would make a song of their own.
TEST_F(PlaylistParserTest, TrailingEmptyLinesOfPlsAreNoEntries) {
    writeFile("c:\\p\\a.mp3");
    writeFile("c:\\p\\b.mp3");
    writeFile("c:\\p\\c.mp3");
    // Three grouped entries whose titles go through the dash rule, closed by the count and
    // "Version=2".
    const QStringList grouped = {"[playlist]", "File1=a.mp3",       "Title1=X - One",
                                 "Length1=1",  "File2=b.mp3",       "Title2=X - Two",
                                 "Length2=1",  "File3=c.mp3",       "Title3=X - Three",
                                 "Length3=1",  "NumberOfEntries=3", "Version=2"};
    const std::vector<Song> groupedSongs = {
        {" One", "c:\\p\\a.mp3"}, {" Two", "c:\\p\\b.mp3"}, {" Three", "c:\\p\\c.mp3"}};
    const QStringList files = {"[playlist]", "File1=a.mp3", "File2=b.mp3", "File3=c.mp3",
                               "NumberOfEntries=3"};
    const std::vector<Song> fileSongs = {
        {"a", "c:\\p\\a.mp3"}, {"b", "c:\\p\\b.mp3"}, {"c", "c:\\p\\c.mp3"}};
    struct Case {
        const char* name;
        QStringList lines;
        int count;
        std::vector<Song> songs;
    };
    // Each case adds blank lines or a closing "Version=2". The expected totals and songs stay
    // those of the same list without them.
    const std::vector<Case> cases = {
        {"grouped, one empty line", grouped + QStringList{""}, 7, groupedSongs},
        {"grouped, three empty lines", grouped + QStringList{"", "", ""}, 7, groupedSongs},
        {"file-only, one empty line", files + QStringList{""}, 6, fileSongs},
        {"file-only with Version=2, empty lines", files + QStringList{"Version=2", "", ""}, 6,
         fileSongs},
        {"grouped as written", grouped, 7, groupedSongs},
    };
    for (const Case& c : cases) {
        writePlaylist("c:\\p\\list.pls", c.lines);
        load("c:\\p\\list.pls");
        EXPECT_EQ(count(), c.count) << c.name;
        EXPECT_EQ(songs(), c.songs) << c.name;
    }

    // A file of nothing but the header, an entry and blank lines keeps no song.
    writePlaylist("c:\\p\\blank.pls", {"[playlist]", "File1=a.mp3", "", ""});
    load("c:\\p\\blank.pls");
    EXPECT_EQ(count(), 0);
}

TEST_F(PlaylistParserTest, ShortPlsEdges) {
    writePlaylist("c:\\one.pls", {"[playlist]", "File1=a.mp3"});
    load("c:\\one.pls");
    EXPECT_EQ(count(), 0);  // its last line is taken for the entry count
    // Only one song results. Its file is absent, so it resolves to the root of drive c:.
    writePlaylist("c:\\short.pls", {"[playlist]", "File1=a.mp3", "Title1=A", "Version=2"});
    load("c:\\short.pls");
    EXPECT_EQ(count(), 2);
    EXPECT_EQ(songs(), (std::vector<Song>{{"A", "c:\\a.mp3"}}));
}

}  // namespace
}  // namespace platterix
