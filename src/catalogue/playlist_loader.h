#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace platterix {

class Catalogue;
class SearchIndex;
class FileSystem;
class SortedCheckList;
using JukeboxList = SortedCheckList;

// Loads one playlist as Album `album`: sets its path, empties lines 1..210, reads the first
// 200 lines and shapes them into songs. A playlist that cannot be opened or read is an
// Album without lines. `writtenTitles`, when given, receives the songs' title lines as
// written (see ParseAlbumLines).
void LoadAlbum(Catalogue& catalogue, int album, const QString& albumPath, const FileSystem& fs,
               QStringList* writtenTitles = nullptr);

// The loading loop of a reload: Album n is the n-th entry of the jukebox list (at most
// 2000); the slots after the last Album are emptied. `progress` is told the number of each
// Album as it is read. With `search`, the index of the Catalogue before is dropped and a new
// one built from each Album as it is read, on a thread of its own (SearchIndexWorker): it
// may still be finishing when the loop returns, and its first use waits for it. Returns the
// Album count.
int LoadCatalogue(const JukeboxList& list, Catalogue& catalogue, const FileSystem& fs,
                  const std::function<void(int)>& progress = {}, SearchIndex* search = nullptr);

}  // namespace platterix
