/*
 * Allocates the Catalogue's tables at full size and maps each (album, line) pair into the single
 * flat line table.
 */
#include "model.h"

#include <QtGlobal>

namespace platterix {

Catalogue::Catalogue()
    : AlbumPaths(kAlbumSlots),
      AlbumLineCounts(kAlbumSlots, 0),
      lines_(static_cast<std::size_t>(kAlbumSlots) * kAlbumLineSlots) {}

std::size_t Catalogue::index(int album, int line) {
    Q_ASSERT(album >= 0 && album < kAlbumSlots);
    Q_ASSERT(line >= 0 && line < kAlbumLineSlots);
    return static_cast<std::size_t>(album) * kAlbumLineSlots + static_cast<std::size_t>(line);
}

}  // namespace platterix
