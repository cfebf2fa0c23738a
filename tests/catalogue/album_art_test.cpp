#include "catalogue/album_art.h"
#include "support/drive_fixture.h"

namespace platterix {
namespace {

class AlbumArtTest : public testing::DriveFixture {
protected:
    AlbumArt artOf(const QString& playlist) {
        return FindAlbumArt(playlist + QString(73, ' '), fs());
    }
};

TEST_F(AlbumArtTest, JpgThenGifThenBmp) {
    writeFile("c:\\music\\Rock.bmp");
    EXPECT_EQ(artOf("c:\\music\\Rock.m3u").picture, "c:\\music\\Rock.bmp");
    writeFile("c:\\music\\Rock.gif");
    EXPECT_EQ(artOf("c:\\music\\Rock.m3u").picture, "c:\\music\\Rock.gif");
    writeFile("c:\\music\\Rock.JPG");
    EXPECT_EQ(artOf("c:\\music\\Rock.m3u").picture, "c:\\music\\Rock.JPG");  // name as stored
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
        EXPECT_TRUE(art.picture.isEmpty()) << c.playlist.toStdString();
        EXPECT_EQ(art.title, c.title) << c.playlist.toStdString();
    }
    writeFile("c:\\music\\Best.of.jpg");
    EXPECT_EQ(artOf("c:\\music\\Best.of.pls").picture, "c:\\music\\Best.of.jpg");
}

}  // namespace
}  // namespace platterix
