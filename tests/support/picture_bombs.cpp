/*
 * Builds small byte strings that picture decoders must survive: real encodings of a generated
 * gradient whose size fields are rewritten to claim huge dimensions, hand-made GIF, ICO and
 * text-format pictures, and an ID3v2.3 tag around a picture. The writers at the top patch fields
 * in place at fixed offsets, LyingPicture chooses the offsets for each format, and PictureBombs
 * and RealCovers pair each sample with the size its header claims.
 */
#include "picture_bombs.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>

#include <array>

namespace platterix::testing {

namespace {

quint32 crc32(QByteArrayView bytes) {
    // The table of the reflected CRC-32 that PNG chunks carry, built once on the first call.
    static const std::array<quint32, 256> table = [] {
        std::array<quint32, 256> t{};
        for (quint32 n = 0; n < 256; ++n) {
            quint32 c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xedb88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    quint32 c = 0xffffffffu;
    for (const char byte : bytes) c = table[(c ^ quint8(byte)) & 0xff] ^ (c >> 8);
    return c ^ 0xffffffffu;
}

// Writes the low `bytes` bytes of value, most significant first, over bytes already in b, which
// never grows: value 0x1234 in 2 bytes puts 0x12 at `at` and 0x34 after it.
void putBigEndian(QByteArray& b, qsizetype at, quint32 value, int bytes) {
    for (int i = 0; i < bytes; ++i) b[at + i] = char(value >> (8 * (bytes - 1 - i)));
}
void putLittleEndian(QByteArray& b, qsizetype at, quint32 value, int bytes) {
    for (int i = 0; i < bytes; ++i) b[at + i] = char(value >> (8 * i));
}

QByteArray encoded(const QImage& image, const char* format, bool progressive = false) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setProgressiveScanWrite(progressive);
    writer.write(image);
    return bytes;
}

QImage gradient(QSize size, QImage::Format format = QImage::Format_RGB32) {
    // Always drawn as RGB32 so each scan line holds QRgb values, and only then converted; red runs
    // with x, so for width 16 the last column gets 15 * 255 / 16 = 239.
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            line[x] = qRgb((x * 255) / size.width(), (y * 255) / size.height(), 90);
        }
    }
    return image.convertToFormat(format);
}

// ID3v2 tag sizes keep seven bits a byte with the high bit clear: 300 becomes 0, 0, 2, 44, since
// 300 >> 7 is 2 and 300 & 0x7f is 44.
QByteArray synchsafe(quint32 value) {
    const char bytes[] = {char((value >> 21) & 0x7f), char((value >> 14) & 0x7f),
                          char((value >> 7) & 0x7f), char(value & 0x7f)};
    return QByteArray(bytes, 4);
}

}  // namespace

QByteArray PictureTag(const QByteArray& picture, quint32 claimedFrame, quint32 claimedTag) {
    QByteArray frameSize(4, '\0');
    putBigEndian(frameSize, 0, claimedFrame, 4);
    // Fourteen bytes of frame body come before the picture, hence picture + 14 for a true frame;
    // the tag adds the frame's ten-byte header, hence picture + 24. The frame size is plain
    // big-endian, not synchsafe.
    const QByteArray body = QByteArray("\x00image/jpeg\x00\x03\x00", 14) + picture;
    return QByteArray("ID3\x03\x00\x00", 6) + synchsafe(claimedTag) + "APIC" + frameSize +
           QByteArray(2, '\0') + body;
}

// A GIF of one pixel (the toolkit writes no GIF): screen and frame of the given sizes.
QByteArray tinyGif(QSize screen, QSize frame) {
    QByteArray b("GIF89a\0\0\0\0\x80\0\0\xff\0\0\0\0\0,\0\0\0\0\0\0\0\0\0\x02\x02\x44\x01\0;", 35);
    putLittleEndian(b, 6, screen.width(), 2);
    putLittleEndian(b, 8, screen.height(), 2);
    putLittleEndian(b, 24, frame.width(), 2);
    putLittleEndian(b, 26, frame.height(), 2);
    return b;
}

QByteArray LyingPicture(const char* format, QSize claimed, bool progressive) {
    const QByteArray name(format);
    // The toolkit writes no GIF, so a one-pixel GIF carries the claim in its screen size.
    if (name == "GIF") return tinyGif(claimed, QSize(1, 1));
    QByteArray b = encoded(gradient(QSize(16, 16)), format, progressive);
    if (name == "JPG") {
        // The frame header: FF C0/C2, length, precision, height, width.
        for (qsizetype at = 2; at + 9 < b.size(); ++at) {
            // Finds the first start-of-frame marker, baseline C0 or progressive C2; the bound
            // keeps bytes up to at + 8 inside b, since height follows the two-byte length and
            // one-byte precision at at + 5, and width at at + 7.
            if (quint8(b[at]) == 0xff && (quint8(b[at + 1]) == 0xc0 || quint8(b[at + 1]) == 0xc2)) {
                putBigEndian(b, at + 5, claimed.height(), 2);
                putBigEndian(b, at + 7, claimed.width(), 2);
                break;
            }
        }
    } else if (name == "PNG") {
        putBigEndian(b, 16, claimed.width(), 4);
        putBigEndian(b, 20, claimed.height(), 4);
        // The header chunk's CRC covers its 4-byte type and 13 data bytes, offsets 12 to 28, and
        // sits right after at 29, so the rewritten size still passes the check.
        putBigEndian(b, 29, crc32(QByteArrayView(b).sliced(12, 17)), 4);
    } else if (name == "BMP") {
        putLittleEndian(b, 18, claimed.width(), 4);
        putLittleEndian(b, 22, claimed.height(), 4);
    }
    return b;
}

QList<PictureSample> PictureBombs() {
    const QSize huge(45000, 45000);
    // An icon file of one entry that holds a lying PNG.
    const QByteArray inside = LyingPicture("PNG", QSize(20000, 20000));
    // Six bytes of icon header and one 16-byte directory entry, whose own width and height bytes
    // stay zero; the PNG starts right after, at 22.
    QByteArray ico(22, '\0');
    putLittleEndian(ico, 2, 1, 2);   // an icon
    putLittleEndian(ico, 4, 1, 2);   // of one entry:
    putLittleEndian(ico, 10, 1, 2);  // planes
    putLittleEndian(ico, 12, 32, 2);  // bits a pixel
    putLittleEndian(ico, 14, static_cast<quint32>(inside.size()), 4);
    putLittleEndian(ico, 18, 22, 4);  // where it starts
    ico += inside;
    // The Netpbm samples claim 60000 x 60000 but carry only 64 bytes of pixel data.
    return {
        {"jpeg-baseline", LyingPicture("JPG", huge), huge},
        {"jpeg-progressive", LyingPicture("JPG", huge, true), huge},
        {"jpeg-progressive-16000", LyingPicture("JPG", QSize(16000, 16000), true), QSize(16000, 16000)},
        {"png", LyingPicture("PNG", QSize(20000, 20000)), QSize(20000, 20000)},
        {"gif-screen", LyingPicture("GIF", QSize(65535, 65535)), QSize(65535, 65535)},
        {"gif-frame", tinyGif(QSize(1, 1), QSize(65535, 65535)), QSize(65535, 65535)},
        {"bmp", LyingPicture("BMP", QSize(30000, 30000)), QSize(30000, 30000)},
        {"ico", ico, QSize(20000, 20000)},
        {"pbm", QByteArray("P4\n60000 60000\n") + QByteArray(64, '\xff'), QSize(60000, 60000)},
        {"pgm", QByteArray("P5\n60000 60000\n255\n") + QByteArray(64, 'x'), QSize(60000, 60000)},
        {"ppm", QByteArray("P6\n60000 60000\n255\n") + QByteArray(64, 'x'), QSize(60000, 60000)},
        {"xbm", QByteArray("#define b_width 60000\n#define b_height 60000\nstatic char b_bits[] = {\n0x00};\n"),
         QSize(60000, 60000)},
        {"xpm", QByteArray("/* XPM */\nstatic char *b[] = {\n\"60000 60000 1 1\",\n\"a c #ff0000\",\n\"a\"};\n"),
         QSize(60000, 60000)},
    };
}

QList<PictureSample> RealCovers() {
    const QImage cover = gradient(QSize(3000, 3000));
    return {
        {"jpeg-3000", encoded(cover, "JPG"), QSize(3000, 3000)},
        {"jpeg-3000-progressive", encoded(cover, "JPG", true), QSize(3000, 3000)},
        {"png-16-bit", encoded(gradient(QSize(600, 400), QImage::Format_RGBA64), "PNG"), QSize(600, 400)},
        {"png-2000", encoded(gradient(QSize(2000, 1500)), "PNG"), QSize(2000, 1500)},
        {"gif", tinyGif(QSize(1, 1), QSize(1, 1)), QSize(1, 1)},
        {"bmp", encoded(gradient(QSize(500, 500)), "BMP"), QSize(500, 500)},
    };
}

}  // namespace platterix::testing
