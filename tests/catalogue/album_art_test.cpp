#include "catalogue/album_art.h"
#include "catalogue/album_art_memo.h"
#include "catalogue/embedded_picture.h"
#include "catalogue_fixture.h"
#include "support/song_files.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>

namespace platterix {
namespace {

class AlbumArtTest : public testing::CatalogueFixture {
protected:
    AlbumArt artOf(const QString& playlist) {
        return FindAlbumArt(playlist + QString(73, ' '), fs());
    }
    static QString shown(const AlbumArt& art) { return art.picture ? art.picture->text() : QString(); }

    // The playlist c:\music\Rock.m3u and its three songs, none with a picture yet.
    void writeAlbum() {
        songs_ = {"c:\\music\\1.mp3", "c:\\music\\2.flac", "c:\\music\\3.ogg"};
        for (const QString& song : songs_) ASSERT_TRUE(testing::MakeSong(native(song)));
        writePlaylist("c:\\music\\Rock.m3u", {"1.mp3", "2.flac", "3.ogg"});
    }
    // All three rules, as the jukebox screen and the inspector apply them.
    AlbumArt albumArt() {
        load("c:\\music\\Rock.m3u");
        return FindAlbumArt(catalogue(), 1, fs());
    }

    QStringList songs_;
};

TEST_F(AlbumArtTest, JpgThenGifThenBmp) {
    writeFile("c:\\music\\Rock.bmp");
    EXPECT_EQ(shown(artOf("c:\\music\\Rock.m3u")), "c:\\music\\Rock.bmp");
    writeFile("c:\\music\\Rock.gif");
    EXPECT_EQ(shown(artOf("c:\\music\\Rock.m3u")), "c:\\music\\Rock.gif");
    writeFile("c:\\music\\Rock.JPG");
    const AlbumArt art = artOf("c:\\music\\Rock.m3u");
    EXPECT_EQ(shown(art), "c:\\music\\Rock.JPG");  // name as stored
    EXPECT_EQ(art.picture->path, native("c:\\music\\Rock.JPG"));
    EXPECT_EQ(art.picture->kind, PictureSource::Kind::File);
    EXPECT_FALSE(art.songsNext);
}

TEST_F(AlbumArtTest, WithoutAPictureTheNameIsTheTitle) {
    makeFolder("c:\\music\\Jazz.jpg");  // a folder is no picture
    struct Case {
        QString playlist;
        QString title;
    };
    const std::vector<Case> cases = {
        {"c:\\music\\Jazz.m3u", "Jazz"},       {"c:\\music\\Best.of.pls", "Best.of"},
        {"c:\\music\\LOUD.M3U", "LOUD"},        // the extension in any letter case
        {"c:\\lists.m3u\\Pop.pls", "Pop"},      // only the file name is searched
        {"c:\\music\\notes.txt", "notes.txt"},  // neither extension: the whole name
        {"c:\\music\\Mix.pls.m3u", "Mix"},      // ".pls" is searched first
    };
    for (const Case& c : cases) {
        const AlbumArt art = artOf(c.playlist);
        EXPECT_FALSE(art.picture) << c.playlist.toStdString();
        EXPECT_EQ(art.title, c.title) << c.playlist.toStdString();
    }
    writeFile("c:\\music\\Best.of.jpg");
    EXPECT_EQ(shown(artOf("c:\\music\\Best.of.pls")), "c:\\music\\Best.of.jpg");
}

TEST_F(AlbumArtTest, FolderPicturesByNameThenExtensionInAnyLetterCase) {
    writeAlbum();
    // Each step adds a picture that wins over everything written before it.
    const std::vector<std::pair<QString, QString>> steps = {
        {"c:\\music\\notes.jpg", ""},  // not one of the usual names
        {"c:\\music\\ALBUM.PNG", "c:\\music\\ALBUM.PNG"},
        {"c:\\music\\Front.jpeg", "c:\\music\\Front.jpeg"},
        {"c:\\music\\cover.png", "c:\\music\\cover.png"},
        {"c:\\music\\cover.JPEG", "c:\\music\\cover.JPEG"},
        {"c:\\music\\folder.gif", "c:\\music\\cover.JPEG"},  // not a folder picture's kind
        {"c:\\music\\Folder.Jpg", "c:\\music\\Folder.Jpg"},
        {"c:\\music\\Rock.bmp", "c:\\music\\Rock.bmp"},  // the playlist's own picture first
    };
    // A song that carries a picture comes after all of them.
    ASSERT_TRUE(testing::EmbedPicture(native(songs_[0]), testing::PictureBytes("PNG", 0xff), "image/png"));
    for (const auto& [picture, expected] : steps) {
        writeFile(picture, testing::PictureBytes("PNG", 0xff0000));
        const AlbumArt art = albumArt();
        EXPECT_EQ(shown(art), expected.isEmpty() ? "embedded:" + songs_[0] : expected)
            << picture.toStdString();
        EXPECT_EQ(art.title, "Rock");
    }
}

TEST_F(AlbumArtTest, ThePictureEmbeddedInTheFirstSongThatCarriesOne) {
    writeAlbum();
    EXPECT_FALSE(albumArt().picture);  // no song carries one: the default cover and title
    EXPECT_EQ(albumArt().title, "Rock");

    const QByteArray flacPicture = testing::PictureBytes("PNG", 0x00ff00);
    const QByteArray oggPicture = testing::PictureBytes("JPG", 0x0000ff);
    const QByteArray mp3Picture = testing::PictureBytes("JPG", 0xffff00);
    ASSERT_TRUE(testing::EmbedPicture(native(songs_[1]), flacPicture, "image/png"));
    ASSERT_TRUE(testing::EmbedPicture(native(songs_[2]), oggPicture, "image/jpeg"));
    // Song 1 carries none: the FLAC song's picture is the cover.
    AlbumArt art = albumArt();
    ASSERT_TRUE(art.picture);
    EXPECT_EQ(art.picture->kind, PictureSource::Kind::InSong);
    EXPECT_EQ(art.picture->path, native(songs_[1]));
    EXPECT_EQ(art.picture->text(), "embedded:" + songs_[1]);
    EXPECT_EQ(ReadPictureBytes(*art.picture), flacPicture);
    EXPECT_EQ(ReadEmbeddedPicture(native(songs_[2])), oggPicture);

    ASSERT_TRUE(testing::EmbedPicture(native(songs_[0]), mp3Picture, "image/jpeg"));
    art = albumArt();
    EXPECT_EQ(art.picture->text(), "embedded:" + songs_[0]);
    EXPECT_EQ(ReadPictureBytes(*art.picture), mp3Picture);

    // A picture in the folder comes before the songs' own.
    writeFile("c:\\music\\front.png", flacPicture);
    art = albumArt();
    EXPECT_EQ(art.picture->text(), "c:\\music\\front.png");
    EXPECT_EQ(ReadPictureBytes(*art.picture), flacPicture);
}

TEST_F(AlbumArtTest, SongsThatCannotCarryThePictureAreSkipped) {
    writeAlbum();
    ASSERT_TRUE(testing::EmbedPicture(native(songs_[2]), testing::PictureBytes("PNG", 0xff), "image/png"));
    // Missing songs, a song that is a folder, a file that is no song (its name) and one that
    // only looks like one go by; the picture comes from the first song that carries one.
    makeFolder("c:\\music\\folder.mp3");
    writeFile("c:\\music\\noise.mp3", QByteArray(4096, 'x'));
    writeFile("c:\\music\\notes.txt", "text");
    writePlaylist("c:\\music\\Rock.m3u",
                  {"gone.mp3", "folder.mp3", "notes.txt", "noise.mp3", "1.mp3", "3.ogg"});
    const AlbumArt art = albumArt();
    ASSERT_TRUE(art.picture);
    EXPECT_EQ(art.picture->text(), "embedded:" + songs_[2]);

    // A song gone since it was found gives no bytes (the default cover then).
    ASSERT_TRUE(QFile::remove(native(songs_[2])));
    EXPECT_TRUE(ReadPictureBytes(*art.picture).isEmpty());
    EXPECT_FALSE(albumArt().picture);
}

// A page turn asks again for the same Albums: what their folders hold comes from memory
// until the folder changes. Folder times are set by hand, as a name added within the same
// clock tick of the file system would leave them as they were.
TEST_F(AlbumArtTest, KeptUntilTheFolderChangesOrAllIsForgotten) {
    writeAlbum();
    const QString folder = native("c:\\music");
    const auto setFolderTime = [&](int seconds) {
        const timespec times[2] = {{seconds, 0}, {seconds, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(folder).constData(), times, 0), 0);
    };
    setFolderTime(1000);
    AlbumArtMemo memo;
    const QString rock = "c:\\music\\Rock.m3u";
    EXPECT_FALSE(memo.find(rock, fs()).picture);
    EXPECT_TRUE(memo.find(rock, fs()).songsNext);
    EXPECT_EQ(memo.lookups(), 1);

    // Added while the folder's time stays: not seen (the folder tells what changed).
    writeFile("c:\\music\\Rock.jpg", "one");
    setFolderTime(1000);
    EXPECT_FALSE(memo.find(rock, fs()).picture);
    setFolderTime(1001);
    AlbumArt art = memo.find(rock, fs());
    EXPECT_EQ(shown(art), "c:\\music\\Rock.jpg");
    EXPECT_EQ(art.picture->size, 3);
    EXPECT_EQ(memo.lookups(), 2);

    // Written over in place: the folder stays, the kept picture's size follows the file.
    writeFile("c:\\music\\Rock.jpg", "longer");
    setFolderTime(1001);
    art = memo.find(rock, fs());
    EXPECT_EQ(art.picture->size, 6);
    EXPECT_EQ(memo.lookups(), 2);

    // Removed behind the folder's back: looked up again rather than shown as gone.
    QFile::remove(native("c:\\music\\Rock.jpg"));
    setFolderTime(1001);
    EXPECT_FALSE(memo.find(rock, fs()).picture);
    EXPECT_EQ(memo.lookups(), 3);

    // Each playlist is its own entry, and clear() forgets them all.
    writePlaylist("c:\\music\\Jazz.m3u", {"1.mp3"});
    writeFile("c:\\music\\Jazz.gif");
    setFolderTime(1001);
    EXPECT_EQ(shown(memo.find("c:\\music\\Jazz.m3u", fs())), "c:\\music\\Jazz.gif");
    EXPECT_EQ(memo.lookups(), 4);
    memo.clear();
    EXPECT_FALSE(memo.find(rock, fs()).picture);
    EXPECT_EQ(memo.lookups(), 5);
    // A folder that has gone is never answered from memory.
    EXPECT_EQ(memo.find("c:\\gone\\Rock.m3u", fs()).title, "Rock");
    EXPECT_EQ(memo.find("c:\\gone\\Rock.m3u", fs()).title, "Rock");
    EXPECT_EQ(memo.lookups(), 7);
}

}  // namespace
}  // namespace platterix
