#pragma once

#include "album_folder_scan.h"
#include "song_tags.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace platterix {

// One song of an album folder: its file name and what its tags say.
struct AlbumSong {
    QString fileName;
    SongTags tags;
};

// A file name made from text: the characters a file name cannot hold (/ \ : * ? " < > | and
// control characters) become "_", blanks and dots at the ends go (a leading dot would hide
// the file), and the name is cut to a length every file system takes. Empty text stays empty.
QString FileNameFromText(const QString& text);

// The disc a folder's name names ("CD1", "Disc 2", "Album (disk 03)"), or 0.
int DiscOfFolder(const QString& folderName);

// The name of an album folder's playlist without extension: "Artist - Album" from the tags
// (the album artist, else the artist all songs share, else "Various Artists"), or the album
// alone when no song names an artist; the folder's name when no song names an album, or the
// folder above it when the folder is one disc of an album ("Album/CD2"). One disc of an album
// (named so by its folder, or a second or later disc by its songs' tags) ends in " (Disc n)",
// so the discs of one album never make playlists of the same name.
QString AlbumPlaylistName(const std::vector<AlbumSong>& songs, const QString& folderName,
                          const QString& parentFolderName = QString());

// File names compared as people read them: runs of digits by their value ("2" before "10"),
// the rest without regard to letter case.
bool NaturalLess(const QString& a, const QString& b);

// Puts the songs in album order: by disc (a song without one counts as disc 1), then by track
// number, songs without a track number after those with one; ties in file-name order.
void SortAlbumSongs(std::vector<AlbumSong>& songs);

// The extended M3U text of an album: "#EXTM3U", then per song its title line (SongTitleLine:
// artist and title, else the title, else the file name without extension) and the song's
// file name, every line ending in CR LF, in UTF-8.
QByteArray AlbumPlaylistText(const std::vector<AlbumSong>& songs);

// What making playlists did. Paths are native.
struct PlaylistMakerReport {
    struct Made {
        QString playlist;  // the playlist's path
        int songs = 0;
        QString nameTaken;  // when another file held the album's name: that name
    };
    std::vector<Made> made;                      // (with a dry run: would be made)
    std::vector<FolderWithPlaylist> skipped;     // a playlist was there already
    std::vector<ScanProblem> unreadable;         // folders and songs that could not be read
    std::vector<ScanProblem> notWritten;         // playlists that could not be written
    std::vector<ScanProblem> notFollowed;        // links out of the folder, folders past bounds
    bool cancelled = false;

    bool anyFailed() const { return !unreadable.empty() || !notWritten.empty(); }
};

struct PlaylistMakerProgress {
    int done = 0;   // album folders handled
    int total = 0;  // album folders found; 0 while the folders are still being looked through
    QString folder;  // the folder at hand (native)
};

struct PlaylistMakerOptions {
    bool dryRun = false;  // decide everything, write nothing
    // Told of the progress before each folder; returning false cancels the run. Playlists
    // written before the cancel stay.
    std::function<bool(const PlaylistMakerProgress&)> progress;
};

// Makes one extended M3U for every folder at or below `nativeFolder` that holds songs and no
// playlist (walked as ScanAlbumFolders walks, never out of the folder). An existing file is
// never replaced or changed: when the album's name is taken, "Name (2).m3u" and so on up to 99
// are tried. Nothing is written outside `nativeFolder`: a folder that has come to lead out of
// it since the walk (a link put in its place) is not written to.
PlaylistMakerReport MakeAlbumPlaylists(const QString& nativeFolder,
                                       const PlaylistMakerOptions& options = {});

}  // namespace platterix
