#pragma once

#include <QByteArrayView>
#include <QSize>
#include <QString>

namespace platterix {

// The picture formats covers are decoded from, told by their content (a cover named .jpg is
// often a PNG). Nothing else is ever handed to a decoder: the other formats the toolkit reads
// (XPM, XBM, PBM, ICO, SVG...) are no cover's and each is one more decoder a file could attack.
enum class PictureFormat { Unknown, Jpeg, Png, Gif, Bmp };

// What a picture's header says, read without decoding anything.
struct PictureHeader {
    PictureFormat format = PictureFormat::Unknown;  // Unknown: not one of the four, or cut
    QSize size;          // in pixels, as the decoder will make it
    bool progressive = false;  // JPEG whose decoding keeps every coefficient in memory
    qint64 decodeBytes = 0;    // the memory decoding it takes, the decoder's own buffers included
};

// The bounds a cover is decoded within. Covers sold or scanned are at most a few thousand
// pixels a side (stores hand out 3000 x 3000; a 600 dpi scan of a 12" sleeve is about
// 7200 x 7200): a header beyond these is a bomb or a broken file, refused before decoding.
inline constexpr int kMaxPictureSide = 10000;
inline constexpr qint64 kMaxPicturePixels = 60'000'000;
// The memory one decoding may take (libjpeg's coefficient buffers, the decoded image) and, as
// decodings share it, all decodings at once. An 8-bit PNG of 5500 x 5500, a 16-bit one of
// 4000 x 4000 and a progressive JPEG of 6000 x 6000 (colour at half resolution) fit.
inline constexpr qint64 kMaxDecodeBytes = 128LL * 1024 * 1024;

// The header of the picture at the start of `bytes` (the whole encoded picture, so that the
// memory a JPEG's scans need can be told).
PictureHeader ReadPictureHeader(QByteArrayView bytes);

// Why a picture is not decoded; empty when it may be.
QString RefusalOf(const PictureHeader& header);

QString FormatName(PictureFormat format);

}  // namespace platterix
