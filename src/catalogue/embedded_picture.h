#pragma once

#include <QByteArray>
#include <QString>

#include <atomic>

namespace platterix {

// The cover picture carried in a song's tags (native path): an ID3v2 APIC frame (MP3, also in
// WAV and AIFF), a FLAC picture block, a picture in an Ogg file's Vorbis comment (Vorbis,
// Opus, Speex, Ogg FLAC), an MP4 "covr" item, an ASF WM/Picture. The front cover when the
// song carries several, else the first.
//
// Bounded like a picture file: the tags are read through BoundedSongStream, so a tag or a
// picture larger than kMaxEmbeddedTagBytes is never read at all, and a picture larger than
// kMaxPictureBytes (picture_source.h) counts as none. `cancelled` stops the reading.

// The size in bytes of the song's picture, without copying it out of the tags; 0 when there
// is none (or it is too large, or the file cannot be read).
qint64 EmbeddedPictureSize(const QString& nativePath, const std::atomic<bool>* cancelled = nullptr);

// The picture's encoded bytes (JPEG, PNG...); empty when there is none.
QByteArray ReadEmbeddedPicture(const QString& nativePath,
                               const std::atomic<bool>* cancelled = nullptr);

}  // namespace platterix
