#pragma once

#include <QStringList>

#include <cstdio>

namespace platterix {

// platterix-make-playlists: makes a playlist for every album folder at or below a folder and
// prints what it made, skipped and could not read. Returns the exit code: 0 when everything
// was read and written, 1 when something could not be read or written, 2 for a usage error.
int RunMakePlaylists(const QStringList& arguments, std::FILE* out, std::FILE* err);

}  // namespace platterix
