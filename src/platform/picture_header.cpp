#include "picture_header.h"

#include <algorithm>
#include <array>

namespace platterix {

namespace {

// Bytes of a decoded pixel in the formats the toolkit decodes into.
constexpr qint64 kPixelBytes = 4;
constexpr qint64 kWidePixelBytes = 8;  // 16-bit PNG: 16 bits a channel

quint32 bigEndian16(QByteArrayView b, qsizetype at) {
    return (quint32(quint8(b[at])) << 8) | quint8(b[at + 1]);
}
quint32 bigEndian32(QByteArrayView b, qsizetype at) {
    return (bigEndian16(b, at) << 16) | bigEndian16(b, at + 2);
}
quint32 littleEndian16(QByteArrayView b, qsizetype at) {
    return (quint32(quint8(b[at + 1])) << 8) | quint8(b[at]);
}
quint32 littleEndian32(QByteArrayView b, qsizetype at) {
    return (littleEndian16(b, at + 2) << 16) | littleEndian16(b, at);
}

qint64 ceilDiv(qint64 a, qint64 b) {
    return (a + b - 1) / b;
}

// A size the header may state: positive and within what any format can hold.
QSize sizeOf(qint64 width, qint64 height) {
    if (width <= 0 || height <= 0 || width > 0xffffff || height > 0xffffff) return {};
    return QSize(static_cast<int>(width), static_cast<int>(height));
}

PictureHeader unknown() {
    return {};
}

// JPEG: the frame header (SOFn) gives the size, whether the picture is progressive and the
// sampling of each component; the first scan header tells whether the scans are interleaved.
// libjpeg keeps every coefficient of the picture in memory (2 bytes each) when the picture
// comes in more than one scan: progressive, or one scan a component.
PictureHeader readJpeg(QByteArrayView b) {
    struct Component {
        int h = 1;
        int v = 1;
    };
    std::array<Component, 4> components{};
    int componentCount = 0;
    int maxH = 1;
    int maxV = 1;
    PictureHeader header;
    qsizetype at = 2;
    bool frameSeen = false;
    while (at + 4 <= b.size()) {
        if (quint8(b[at]) != 0xff) return unknown();
        const quint8 marker = quint8(b[at + 1]);
        if (marker == 0xff) {  // fill byte
            ++at;
            continue;
        }
        if (marker == 0xd8 || marker == 0x01 || (marker >= 0xd0 && marker <= 0xd7)) {
            at += 2;  // no length
            continue;
        }
        if (marker == 0xd9) return unknown();  // the end before any scan
        const qsizetype length = bigEndian16(b, at + 2);
        if (length < 2 || at + 2 + length > b.size()) return unknown();
        const QByteArrayView segment = b.sliced(at + 4, length - 2);
        const bool isFrame = marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 &&
                             marker != 0xc8 && marker != 0xcc;
        if (isFrame) {
            if (frameSeen || segment.size() < 6) return unknown();
            frameSeen = true;
            header.size = sizeOf(bigEndian16(segment, 3), bigEndian16(segment, 1));
            componentCount = quint8(segment[5]);
            if (!header.size.isValid() || componentCount < 1 || componentCount > 4 ||
                segment.size() < 6 + 3 * componentCount) {
                return unknown();
            }
            for (int c = 0; c < componentCount; ++c) {
                const quint8 sampling = quint8(segment[6 + 3 * c + 1]);
                components[c] = {std::max(1, sampling >> 4), std::max(1, sampling & 0x0f)};
                maxH = std::max(maxH, components[c].h);
                maxV = std::max(maxV, components[c].v);
            }
            header.progressive = marker == 0xc2 || marker == 0xc6 || marker == 0xca || marker == 0xce;
        } else if (marker == 0xda) {
            if (!frameSeen || segment.isEmpty()) return unknown();
            const bool multiScan = header.progressive || quint8(segment[0]) < componentCount;
            const qint64 w = header.size.width();
            const qint64 h = header.size.height();
            qint64 coefficients = 0;
            if (multiScan) {
                for (int c = 0; c < componentCount; ++c) {
                    coefficients += ceilDiv(ceilDiv(w * components[c].h, maxH), 8) *
                                    ceilDiv(ceilDiv(h * components[c].v, maxV), 8) * 64 * 2;
                }
            }
            header.progressive = multiScan;
            // The decoder shrinks a large picture by 8 at most while decoding; the toolkit's
            // image of it, and a row buffer a component.
            header.decodeBytes = coefficients + ceilDiv(w, 8) * ceilDiv(h, 8) * kPixelBytes * 4 +
                                 w * componentCount * maxV * 8 * 2;
            header.format = PictureFormat::Jpeg;
            return header;
        }
        at += 2 + length;
    }
    return unknown();
}

// Whether every chunk of a PNG fits in the file. libpng reads each chunk but the picture data
// whole into memory at the length it claims: a text chunk claiming 1 GiB in a file of a few
// hundred bytes is a 1 GiB allocation. Picture data cut short (a download broken off) is
// decoded as far as it goes, as before.
bool pngChunksFit(QByteArrayView b) {
    qint64 at = 8;
    while (at + 8 <= b.size()) {
        const qint64 end = at + 12 + bigEndian32(b, at);
        const QByteArrayView type = b.sliced(at + 4, 4);
        if (end > b.size()) return type == "IDAT";
        if (type == "IEND") break;
        at = end;
    }
    return true;
}

// PNG: the IHDR chunk comes first. The toolkit decodes the whole picture, 16-bit ones at
// 8 bytes a pixel, and shrinks it afterwards.
PictureHeader readPng(QByteArrayView b) {
    if (b.size() < 33 || b.sliced(12, 4) != "IHDR" || bigEndian32(b, 8) != 13) return unknown();
    if (!pngChunksFit(b)) return unknown();
    PictureHeader header;
    header.size = sizeOf(bigEndian32(b, 16), bigEndian32(b, 20));
    if (!header.size.isValid()) return unknown();
    const qint64 pixelBytes = quint8(b[24]) == 16 ? kWidePixelBytes : kPixelBytes;
    header.decodeBytes = qint64(header.size.width()) * header.size.height() * pixelBytes;
    header.format = PictureFormat::Png;
    return header;
}

// GIF: the logical screen, and the first frame, which may reach beyond it.
PictureHeader readGif(QByteArrayView b) {
    if (b.size() < 13) return unknown();
    qint64 width = littleEndian16(b, 6);
    qint64 height = littleEndian16(b, 8);
    qsizetype at = 13;
    if (quint8(b[10]) & 0x80) at += 3 * (qsizetype(2) << (quint8(b[10]) & 0x07));
    while (at < b.size()) {
        const quint8 block = quint8(b[at]);
        if (block == 0x21) {  // an extension: its label, then sub-blocks up to an empty one
            at += 2;
            while (at < b.size() && quint8(b[at]) != 0) at += 1 + quint8(b[at]);
            ++at;
        } else if (block == 0x2c) {
            if (at + 9 > b.size()) return unknown();
            width = std::max<qint64>(width, littleEndian16(b, at + 1) + littleEndian16(b, at + 5));
            height = std::max<qint64>(height, littleEndian16(b, at + 3) + littleEndian16(b, at + 7));
            PictureHeader header;
            header.size = sizeOf(width, height);
            if (!header.size.isValid()) return unknown();
            header.decodeBytes = width * height * kPixelBytes * 2;  // the image and its backing
            header.format = PictureFormat::Gif;
            return header;
        } else {
            return unknown();  // the trailer, or not a GIF: no frame
        }
    }
    return unknown();
}

// BMP: the file header, then an info header of 12 bytes (OS/2) or more.
PictureHeader readBmp(QByteArrayView b) {
    if (b.size() < 26) return unknown();
    const quint32 infoSize = littleEndian32(b, 14);
    qint64 width = 0;
    qint64 height = 0;
    if (infoSize == 12) {
        width = littleEndian16(b, 18);
        height = littleEndian16(b, 20);
    } else if (infoSize >= 16 && b.size() >= 26) {
        width = qint32(littleEndian32(b, 18));
        height = qint32(littleEndian32(b, 22));
        if (height < 0) height = -height;  // stored top-down
    } else {
        return unknown();
    }
    PictureHeader header;
    header.size = sizeOf(width, height);
    if (!header.size.isValid()) return unknown();
    header.decodeBytes = width * height * kPixelBytes;
    header.format = PictureFormat::Bmp;
    return header;
}

}  // namespace

PictureHeader ReadPictureHeader(QByteArrayView bytes) {
    if (bytes.startsWith("\xff\xd8\xff")) return readJpeg(bytes);
    if (bytes.startsWith("\x89PNG\r\n\x1a\n")) return readPng(bytes);
    if (bytes.startsWith("GIF87a") || bytes.startsWith("GIF89a")) return readGif(bytes);
    if (bytes.startsWith("BM")) return readBmp(bytes);
    return unknown();
}

QString RefusalOf(const PictureHeader& header) {
    if (header.format == PictureFormat::Unknown) {
        return QStringLiteral("not a JPEG, PNG, GIF or BMP picture, or its header is cut");
    }
    const qint64 w = header.size.width();
    const qint64 h = header.size.height();
    if (w > kMaxPictureSide || h > kMaxPictureSide || w * h > kMaxPicturePixels) {
        return QStringLiteral("%1 x %2 pixels is more than a cover has").arg(w).arg(h);
    }
    if (header.decodeBytes > kMaxDecodeBytes) {
        return QStringLiteral("decoding it would take %1 MiB").arg(header.decodeBytes >> 20);
    }
    return {};
}

QString FormatName(PictureFormat format) {
    switch (format) {
    case PictureFormat::Jpeg:
        return QStringLiteral("jpeg");
    case PictureFormat::Png:
        return QStringLiteral("png");
    case PictureFormat::Gif:
        return QStringLiteral("gif");
    case PictureFormat::Bmp:
        return QStringLiteral("bmp");
    case PictureFormat::Unknown:
        break;
    }
    return {};
}

}  // namespace platterix
