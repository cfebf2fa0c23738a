#pragma once

#include <QStringList>

#include <cstdio>

namespace platterix {

struct PlaylistMakerReport;

// The lines the tool prints for a run: one per playlist made, folder skipped and problem, and
// a count, every name from the folder walked shown escaped (OneLineText).
QStringList MakePlaylistsReportLines(const PlaylistMakerReport& report, bool dryRun);

// platterix-make-playlists: makes a playlist for every album folder at or below a folder and
// prints what it made, skipped and could not read. Returns the exit code: 0 when everything
// was read and written, 1 when something could not be read or written, 2 for a usage error.
int RunMakePlaylists(const QStringList& arguments, std::FILE* out, std::FILE* err);

}  // namespace platterix
