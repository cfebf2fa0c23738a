#pragma once

#include <QString>
#include <QStringList>

namespace platterix::bench {

// The large library of the loading benchmarks, under <root>/c: 2000 playlists of 100 songs
// (plain lists, extended M3U and grouped PLS in turn; relative song paths, half in a "tracks"
// subfolder; half of the songs exist) and c:\Platterix.ini listing them all. Returns the
// jukebox list entries.
QStringList GenerateLibrary(const QString& root);

// A library of the catalogue's size with words to search, under <root>/c: 2000 extended M3U
// playlists of 100 songs ("#EXTINF:200,Artist - Title", files "NN Title.mp3" that are not
// there), each playlist named after its Album, titles and names drawn with a word frequency
// like that of real titles (a few words such as "love" and "the" in many, some with accents),
// and c:\Platterix.ini listing them. Returns the jukebox list entries.
QStringList GenerateSearchLibrary(const QString& root);

// Peak resident memory (MiB) of the inspector `program` run with these arguments on the
// library (its drive c:). Call it before this process holds much: a child started by fork()
// counts its parent's memory until it runs the program.
double InspectPeakMiB(const char* program, const QString& root, const QStringList& arguments);

// One run of the inspector as above: its peak memory, and its wall clock and CPU time (ms).
struct InspectRun {
    double peakMiB = 0;
    double wallMs = 0;
    double cpuMs = 0;
};
InspectRun RunInspector(const char* program, const QString& root, const QStringList& arguments);

// The entries of a library made before, read from its settings file; empty when there is none.
QStringList LibraryEntries(const QString& root);

}  // namespace platterix::bench
