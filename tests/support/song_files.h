#pragma once

#include <QByteArray>
#include <QString>

namespace platterix::testing {

// Tags to write into a song; empty texts and zero numbers are left out.
struct SongTagValues {
    QString title;
    QString artist;
    QString album;
    QString albumArtist;
    int track = 0;
    int disc = 0;
};

// Real song files for tests: one short sine tone per format ("mp3", "ogg", "flac") made by
// sox once per process, copied to where a test wants it and tagged there through TagLib.
// Returns false (with a test failure) when sox or the tagging fails.
bool MakeSong(const QString& nativePath, const SongTagValues& tags = {});

// Embeds a picture (JPEG or PNG bytes) as the front cover of an existing song: an ID3v2
// APIC frame in MP3, a picture block in FLAC, a METADATA_BLOCK_PICTURE comment in Ogg.
bool EmbedPicture(const QString& nativePath, const QByteArray& picture, const QString& mimeType);

// A small picture of one colour, encoded as "PNG" or "JPG".
QByteArray PictureBytes(const char* format, unsigned rgb, int size = 16);

}  // namespace platterix::testing
