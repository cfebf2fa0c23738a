#pragma once

#include <QString>

#include <functional>

namespace platterix {

class Catalogue;
class FileSystem;
class SortedCheckList;
using JukeboxList = SortedCheckList;

// Loads one playlist as Album `album`: sets its path, empties lines 1..210, reads the first
// 200 lines and shapes them into songs. A playlist that cannot be opened or read is an
// Album without lines.
void LoadAlbum(Catalogue& catalogue, int album, const QString& albumPath, const FileSystem& fs);

// The loading loop of a reload: Album n is the n-th entry of the jukebox list (at most
// 2000); the slots after the last Album are emptied. `progress` is told the number of each
// Album as it is read. Returns the Album count.
int LoadCatalogue(const JukeboxList& list, Catalogue& catalogue, const FileSystem& fs,
                  const std::function<void(int)>& progress = {});

}  // namespace platterix
