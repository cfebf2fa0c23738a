#pragma once

#include <QByteArray>
#include <QString>

namespace platterix {

// The cover picture carried in a song's tags (native path), as encoded bytes (JPEG, PNG...):
// an ID3v2 APIC frame (MP3, also in WAV and AIFF), a FLAC picture block, a picture in an Ogg
// file's Vorbis comment (Vorbis, Opus, Speex, Ogg FLAC), an MP4 "covr" item, an ASF
// WM/Picture. The front cover when the song carries several, else the first. Empty when
// there is none or the file cannot be read.
QByteArray ReadEmbeddedPicture(const QString& nativePath);

}  // namespace platterix
