#pragma once

#include <QString>

namespace platterix {

class FileSystem;

// What a lookup says about the playlist of a jukebox list entry.
enum class EntryCheck {
    Present,      // a normal file exists at PathOf(entry)
    Missing,      // no normal file there
    NotAnEntry,   // the text holds no "*", so it names no playlist
    CannotProbe,  // the lookup itself failed (no such drive, drive not ready, no permission)
};

EntryCheck CheckEntry(const QString& entry, const FileSystem& fs);

}  // namespace platterix
