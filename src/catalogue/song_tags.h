#pragma once

#include <QString>

namespace platterix {

// What the tags of one song file say. Numbers are 0 when a tag does not give them.
struct SongTags {
    bool readable = false;  // TagLib could open and parse the file
    QString title;
    QString artist;
    QString albumArtist;
    QString album;
    int disc = 0;
    int track = 0;
    int seconds = 0;  // the stream's duration in whole seconds
};

// Reads the tags and the duration of a song (native path) through TagLib, within the bounds
// of BoundedSongStream (only a regular file, at most kMaxEmbeddedTagBytes read). A file TagLib
// cannot parse gives an unreadable result with empty fields.
SongTags ReadSongTags(const QString& nativePath);

// The leading number of a tag text such as "2/3" or " 07"; 0 when there is none.
int LeadingNumber(const QString& text);

}  // namespace platterix
