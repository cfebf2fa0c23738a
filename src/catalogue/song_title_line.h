#pragma once

#include <QString>

#include <optional>
#include <vector>

namespace platterix {

// The title line that Make Playlists writes for a song, and how the jukebox reads it back.
//
// The line stays plain extended M3U, "#EXTINF:<seconds> artistlength=<n>,<Artist> - <Title>",
// so any player shows "Artist - Title" after the comma. The attribute between the length and
// the comma says where the artist ends (n characters, counted as Unicode code points), so the
// jukebox can show the title exactly even when the artist or the title holds a "-" or a ",".
// A line without the attribute, or whose attribute does not fit its text, is read with the
// dash-or-comma rule as before.
struct SongTitleParts {
    QString artist;  // empty when the song named none
    QString title;
};

// The line for one song. An empty artist gives "artistlength=0" and the title alone.
// Control characters in either text become blanks.
QString SongTitleLine(int seconds, const QString& artist, const QString& title);

// The artist and title of a line written by SongTitleLine, or nothing for any other line.
std::optional<SongTitleParts> ReadSongTitleLine(const QString& line);

// What the screen shows for the songs of one album read from such lines: the title alone
// when every song names the same artist (or none), else "Artist – Title" for each song that
// names one.
std::vector<QString> ShownSongTitles(const std::vector<SongTitleParts>& songs);

}  // namespace platterix
