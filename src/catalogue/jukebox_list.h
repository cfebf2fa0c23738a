#pragma once

#include <QString>
#include <QStringList>

#include "sorted_check_list.h"

namespace platterix {

// The text between an entry's file name and its folder: 73 spaces and a "*".
inline constexpr int kEntryPadding = 73;
QString EntrySeparator();

// Makes a jukebox list entry: the playlist's file name, 73 spaces, "*", and its folder,
// which ends with "\". The name comes first so that the sorted list orders by file name.
QString MakeEntry(const QString& fileName, const QString& folder);

// The playlist path of an entry: the folder after the first "*", then the name part before
// it (with its 73 padding spaces, which lookups ignore). An entry without "*" gives the
// whole entry followed by its own first character, a path that names no file.
QString PathOf(const QString& entry);

// The jukebox list: the chosen playlists, sorted by their entries' text without regard to
// letter case, each with a tick mark for REMOVE.
using JukeboxList = SortedCheckList;

}  // namespace platterix
