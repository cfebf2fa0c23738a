#pragma once

#include <QString>
#include <QStringList>

namespace platterix {

class Catalogue;
class FileSystem;

enum class PlaylistLayout { ExtendedM3u, PlainList, GroupedPls, FileOnlyPls, Unrecognised };

// The layout of the lines read into Album `album`.
PlaylistLayout RecognizeLayout(const Catalogue& catalogue, int album);

// Turns the lines read into Album `album` into songs: title on line 2k, path on line 2k + 1,
// each path resolved against the playlist's folder and each title cut to what the screen
// shows (exactly, for the title lines Make Playlists writes; see song_title_line.h). A
// playlist whose songs would not fit the table keeps its first songs that do.
// `writtenTitles`, when given, receives each song's title line as the playlist wrote it,
// before it was cut (song k at k - 1; empty where the title comes from the file name); it
// stays empty for a playlist of no known layout.
void ParseAlbumLines(Catalogue& catalogue, int album, int readCounter, const FileSystem& fs,
                     QStringList* writtenTitles = nullptr);

// A song line made usable: a native path or file:// URL becomes its drive form; a path with
// a drive prefix stays; any other path is tried in the playlist's folder (or on its drive,
// for a path that starts with "\") and otherwise put under the root of the playlist's drive.
QString ResolveSongPath(const QString& line, const QString& albumPath, const FileSystem& fs);

// Title of an extended M3U or grouped PLS song: what follows the first "-", or else the
// first ","; the whole line when it has neither.
QString TitleAfterDashOrComma(const QString& line);
// Title of a plain list or file-only PLS song: the file name without a four-character
// extension and without its folder.
QString TitleFromFileName(const QString& line);

}  // namespace platterix
