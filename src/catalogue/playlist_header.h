#pragma once

#include <QString>

namespace platterix {

class FileSystem;

// What the first lines of a playlist look like (exact, letter case included; a missing line
// is empty). The browser admits files by them and the parser tells the layouts apart by them.

// The first line of an extended M3U playlist: "#EXTM3U".
bool IsExtendedM3uHeader(const QString& firstLine);
// An M3U playlist: the extended header, or a first line that holds a "." anywhere (a plain
// list's first file name).
bool LooksLikeM3uPlaylist(const QString& firstLine);
// A PLS playlist: the first line is "[playlist]" and the second begins with "File1".
bool LooksLikePlsPlaylist(const QString& firstLine, const QString& secondLine);

// Reads up to `count` first lines of a file (empty lines in place of missing ones, and
// all empty when the file cannot be opened).
QStringList FirstLines(const QString& path, int count, const FileSystem& fs);

}  // namespace platterix
