#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace platterix {

// True for the names of song files the player plays (mp3, ogg, flac, ...), letter case ignored.
bool IsSongFileName(const QString& name);
// True for playlist names (.m3u, .m3u8, .pls), letter case ignored.
bool IsPlaylistFileName(const QString& name);

// A native path of a name in a folder ("/" joins without doubling).
QString JoinNativePath(const QString& folder, const QString& name);

// A folder that holds songs and no playlist: the songs' file names, in name order.
struct AlbumFolder {
    QString folder;  // native path
    QStringList songs;
};

// A folder that holds songs beside a playlist already there.
struct FolderWithPlaylist {
    QString folder;
    QString playlist;  // the playlist's file name
};

// Something that could not be read or used, and why.
struct ScanProblem {
    QString path;
    QString reason;
};

struct AlbumFolderScan {
    std::vector<AlbumFolder> albums;
    std::vector<FolderWithPlaylist> withPlaylist;
    std::vector<ScanProblem> unreadable;
    std::vector<ScanProblem> notFollowed;  // links out of the folder, folders past the bounds
    bool cancelled = false;
};

// The walk's bounds: how deep below the folder it goes, and how many folders it looks into.
inline constexpr int kMaxScanDepth = 32;
inline constexpr int kMaxScanFolders = 100000;

// Whether `nativePath` lies at or below `canonicalRoot` (itself canonical) once every link
// on its way is followed. A path that does not exist lies nowhere.
bool LiesInside(const QString& nativePath, const QString& canonicalRoot);

// Walks a native folder and every folder below it, and never leaves it: a link to a folder is
// followed only when the folder it leads to lies inside the folder walked (a folder reached
// twice is walked once); the walk goes at most kMaxScanDepth folders deep and looks into at
// most kMaxScanFolders folders. What it does not follow is listed in `notFollowed`. Hidden
// names (beginning with ".") are left out, as the jukebox never sees them. Song names that a
// playlist line cannot hold (control characters, "\", bytes that are not text) are reported
// as unreadable. `visited` is told each folder walked and stops the walk when it returns
// false.
AlbumFolderScan ScanAlbumFolders(const QString& nativeFolder,
                                 const std::function<bool(const QString&)>& visited = {});

}  // namespace platterix
