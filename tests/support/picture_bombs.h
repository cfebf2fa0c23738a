#pragma once

#include <QByteArray>
#include <QList>
#include <QSize>

namespace platterix::testing {

// Pictures whose headers lie about their size, small on disk, in every format the toolkit
// reads here; and real covers of the common kinds to hold them against.
struct PictureSample {
    const char* name;
    QByteArray bytes;
    QSize claimed;  // the size the header says
};

// A small picture of `format` ("JPG", "PNG", "GIF", "BMP") whose header claims `claimed`;
// `progressive` for a progressive JPEG.
QByteArray LyingPicture(const char* format, QSize claimed, bool progressive = false);

// Bombs of every format: lying JPEG (baseline and progressive), PNG, GIF and BMP, and the
// formats no cover is decoded from (ICO holding a huge PNG, PBM, PGM, PPM, XBM, XPM).
QList<PictureSample> PictureBombs();

// An ID3v2.3 tag of one front cover (MIME type image/jpeg), to put before a song's audio: the
// frame and the tag claim the given sizes (for a true tag: picture + 14 and picture + 24), so
// that a tag can lie, or hold only the start of a picture whose rest follows in the file.
QByteArray PictureTag(const QByteArray& picture, quint32 claimedFrame, quint32 claimedTag);

// Covers as people have them: a 3000 x 3000 JPEG, progressive and baseline, a 16-bit PNG, a
// GIF and a BMP.
QList<PictureSample> RealCovers();

}  // namespace platterix::testing
