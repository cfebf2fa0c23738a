#pragma once

#include <QString>

namespace platterix {

class FileSystem;

// The tests that admit a file to the playlist list, on its first lines (exact, letter case
// included; a missing line is empty).

// An M3U file: the first line is "#EXTM3U", or it holds a "." anywhere.
bool PassesM3uTest(const QString& firstLine);
// A PLS file: the first line is "[playlist]" and the second begins with "File1".
bool PassesPlsTest(const QString& firstLine, const QString& secondLine);

// Reads up to `count` first lines of a file (empty lines in place of missing ones, and
// all empty when the file cannot be opened).
QStringList FirstLines(const QString& path, int count, const FileSystem& fs);

}  // namespace platterix
