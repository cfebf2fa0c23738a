// Fuzz entries for pictures: headers and decoding, and the pictures and tags in song files.
#include "fuzz_entries.h"

#include "catalogue/embedded_picture.h"
#include "catalogue/picture_source.h"
#include "catalogue/song_tags.h"
#include "platform/picture_decoder.h"
#include "platform/picture_header.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <array>

namespace platterix::fuzz {

namespace {

// Copied, so the bytes outlive the fuzzer's buffer for as long as the parsers hold them.
QByteArray bytesOf(const std::uint8_t* data, std::size_t size) {
    return QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
}

}  // namespace

QString FuzzPictureHeader(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes = bytesOf(data, size);
    const PictureHeader header = ReadPictureHeader(bytes);
    const QString refusal = RefusalOf(header);
    // A format the reader does not know must always be refused.
    if (header.format == PictureFormat::Unknown) {
        if (refusal.isEmpty()) return QStringLiteral("an unknown picture was accepted");
        return {};
    }
    if (!header.size.isValid() || header.size.isEmpty()) return QStringLiteral("a picture without a size");
    if (header.decodeBytes < 0) return QStringLiteral("a negative memory estimate");
    // The refusal must match these bounds exactly: refused when the sides, the pixel count or the
    // memory estimate exceed their limits, and accepted otherwise.
    const bool beyond = header.size.width() > kMaxPictureSide || header.size.height() > kMaxPictureSide ||
                        qint64(header.size.width()) * header.size.height() > kMaxPicturePixels ||
                        header.decodeBytes > kMaxDecodeBytes;
    if (beyond == refusal.isEmpty()) return QStringLiteral("the refusal does not follow the bounds");
    if (!refusal.isEmpty()) return {};
    const QSize box(64, 48);
    const QImage image = DecodePictureBytes(bytes, box);
    // Neither side may exceed the larger of the box and the picture. A 10x10 picture may come back
    // at up to 64x48, and a 200x100 picture at up to 200x100.
    if (!image.isNull() && (image.width() > std::max(box.width(), header.size.width()) ||
                            image.height() > std::max(box.height(), header.size.height()))) {
        return QStringLiteral("decoded larger than asked");
    }
    // Once a decode returns, it must have given back all the memory it reserved.
    if (DecodeBytesInUse() != 0) return QStringLiteral("memory of a decoding was not given back");
    return {};
}

QString FuzzSongFile(const std::uint8_t* data, std::size_t size) {
    static const std::array<const char*, 8> kExtensions = {"mp3", "flac", "ogg", "opus",
                                                           "m4a", "wma", "wav", "aiff"};
    // This file's own static folder, made once and shared by every run.
    static const QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/platterix-fuzz-XXXXXX"));
    // An empty input leaves no byte to choose the container, so nothing is run.
    if (size == 0) return {};
    // The byte modulo 8 picks the extension, for example 0x0A gives 2, "ogg". Only the bytes after
    // it are written.
    const QString path = dir.filePath(QStringLiteral("song.") +
                                      QLatin1String(kExtensions[data[0] % kExtensions.size()]));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return QStringLiteral("cannot write");
    file.write(reinterpret_cast<const char*>(data) + 1, static_cast<qint64>(size - 1));
    file.close();

    // The size reported before reading must equal the size actually read, and the picture must
    // stay within kMaxPictureBytes.
    const qint64 found = EmbeddedPictureSize(path);
    const QByteArray picture = ReadEmbeddedPicture(path);
    if (found != picture.size()) return QStringLiteral("the picture found is not the picture read");
    if (picture.size() > kMaxPictureBytes) return QStringLiteral("a picture beyond the cap was read");
    const SongTags tags = ReadSongTags(path);
    if (tags.seconds < 0 || tags.track < 0 || tags.disc < 0) return QStringLiteral("a negative number");
    // Only a picture whose header is accepted is decoded, through the same route as
    // FuzzPictureHeader.
    if (!picture.isEmpty() && RefusalOf(ReadPictureHeader(picture)).isEmpty()) {
        DecodePictureBytes(picture, QSize(32, 32));
    }
    QFile::remove(path);
    return {};
}

}  // namespace platterix::fuzz
