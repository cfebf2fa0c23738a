#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace platterix {

class FileSystem;
class SortedCheckList;
using JukeboxList = SortedCheckList;
struct SavedList;

// A Collection is a saved jukebox list: "[Songs]" and one entry per record, each record
// ending with CR CR LF.

// The name test of the Open command: the last three characters are exactly "ctn", "Ctn"
// or "CTN" (the dot before them is not looked at).
bool IsCollectionName(const QString& fileName);

// The entries of a Collection file: every line that is neither empty nor "[Songs]", in file
// order. The whole file is read before anything is returned; nothing when it cannot be
// opened or read, so a failed read never touches the jukebox list.
std::optional<QStringList> ReadCollection(const QString& path, const FileSystem& fs);

// Writes slot 0 and the entries of the last snapshot (see SnapshotJukeboxList) as a
// Collection file, atomically. False when the file could not be written.
bool WriteCollection(const QString& path, const SavedList& saved, const FileSystem& fs);

// Drops the entries whose playlist no longer exists, walking from the first entry. Stops
// at an entry without "*" or one whose path cannot be probed, leaving it and the entries
// after it unexamined; returns false in that case.
bool DropMissingCollectionEntries(JukeboxList& list, const FileSystem& fs);

}  // namespace platterix
