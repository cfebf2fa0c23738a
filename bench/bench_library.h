#pragma once

#include <QString>
#include <QStringList>

namespace platterix::bench {

// The large library of the loading benchmarks, under <root>/c: 2000 playlists of 100 songs
// (plain lists, extended M3U and grouped PLS in turn; relative song paths, half in a "tracks"
// subfolder; half of the songs exist) and c:\Platterix.ini listing them all. Returns the
// jukebox list entries.
QStringList GenerateLibrary(const QString& root);

// The entries of a library made before, read from its settings file; empty when there is none.
QStringList LibraryEntries(const QString& root);

}  // namespace platterix::bench
