// Picture headers read and bounded before anything is decoded.
#include "platform/picture_header.h"
#include "support/picture_bombs.h"

#include <gtest/gtest.h>

namespace platterix {
namespace {

TEST(PictureHeaderTest, RealCoversAreReadAndAccepted) {
    for (const testing::PictureSample& cover : testing::RealCovers()) {
        SCOPED_TRACE(cover.name);
        const PictureHeader header = ReadPictureHeader(cover.bytes);
        EXPECT_NE(header.format, PictureFormat::Unknown);
        EXPECT_EQ(header.size, cover.claimed);
        EXPECT_EQ(RefusalOf(header), QString());
        EXPECT_GT(header.decodeBytes, 0);
    }
}

// Every bomb is told by its header: the four formats covers come in say their claimed size
// and are refused for it; every other format is not read at all.
TEST(PictureHeaderTest, BombsAreRefusedByTheirHeaders) {
    for (const testing::PictureSample& bomb : testing::PictureBombs()) {
        SCOPED_TRACE(bomb.name);
        const PictureHeader header = ReadPictureHeader(bomb.bytes);
        EXPECT_FALSE(RefusalOf(header).isEmpty());
        if (header.format != PictureFormat::Unknown) {
            EXPECT_EQ(header.size, bomb.claimed);
        }
    }
}

// The memory a decoding takes, libjpeg's coefficients included, decides as much as the size:
// a baseline JPEG is shrunk while it is decoded, a progressive one keeps every coefficient.
TEST(PictureHeaderTest, TheMemoryOfADecodingIsBounded) {
    struct Case {
        const char* what;
        QByteArray bytes;
        bool accepted;
    };
    using testing::LyingPicture;
    const Case cases[] = {
        {"baseline JPEG, 10000 x 6000", LyingPicture("JPG", QSize(10000, 6000)), true},
        {"progressive JPEG, 6000 x 6000", LyingPicture("JPG", QSize(6000, 6000), true), true},
        {"progressive JPEG, 7000 x 7000", LyingPicture("JPG", QSize(7000, 7000), true), false},
        {"baseline JPEG, 10001 wide", LyingPicture("JPG", QSize(10001, 10)), false},
        {"baseline JPEG, 61 megapixels", LyingPicture("JPG", QSize(10000, 6100)), false},
        {"PNG, 5500 x 5500", LyingPicture("PNG", QSize(5500, 5500)), true},
        {"PNG, 6000 x 6000", LyingPicture("PNG", QSize(6000, 6000)), false},
        {"GIF, 5000 x 5000", LyingPicture("GIF", QSize(5000, 5000)), false},
        {"GIF, 4000 x 4000", LyingPicture("GIF", QSize(4000, 4000)), true},
        {"BMP, 5500 x 5500", LyingPicture("BMP", QSize(5500, 5500)), true},
        {"BMP, 0 x 10", LyingPicture("BMP", QSize(0, 10)), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const PictureHeader header = ReadPictureHeader(c.bytes);
        EXPECT_EQ(RefusalOf(header).isEmpty(), c.accepted)
            << RefusalOf(header).toStdString() << ", " << header.decodeBytes << " bytes";
    }
    // 16 bits a channel take twice the memory.
    const PictureHeader wide = ReadPictureHeader(testing::RealCovers()[2].bytes);
    EXPECT_EQ(wide.decodeBytes, 600 * 400 * 8);
}

// A PNG chunk that claims more than the file holds would be allocated at its claimed length;
// picture data cut short is still a picture.
TEST(PictureHeaderTest, PngChunksLongerThanTheFileAreRefused) {
    const QByteArray png = testing::RealCovers()[3].bytes;
    const qsizetype iend = png.size() - 12;
    ASSERT_EQ(png.sliced(iend + 4, 4), "IEND");
    QByteArray lyingText = png.first(iend);
    lyingText += QByteArray::fromHex("4637a962") + "tEXt" + "Comment" + QByteArray(1, '\0') + "x";
    lyingText += png.sliced(iend);
    EXPECT_EQ(ReadPictureHeader(lyingText).format, PictureFormat::Unknown);
    EXPECT_EQ(ReadPictureHeader(png.first(iend - 100)).format, PictureFormat::Png);
}

// Cut or broken headers are no picture, whatever they break off in.
TEST(PictureHeaderTest, CutHeadersAreNoPicture) {
    for (const testing::PictureSample& cover : testing::RealCovers()) {
        SCOPED_TRACE(cover.name);
        for (qsizetype length : {2, 8, 13, 20}) {
            const PictureHeader header = ReadPictureHeader(QByteArrayView(cover.bytes).first(length));
            EXPECT_EQ(header.format, PictureFormat::Unknown) << length;
        }
    }
}

}  // namespace
}  // namespace platterix
