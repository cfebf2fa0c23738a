#pragma once

#include "search_index.h"

#include <QString>

namespace platterix {

class Catalogue;

// What the search's list shows for a hit: a song's title as the screen shows titles (from
// its first letter) with its Album's title beside it, or an Album's title with its number of
// songs. The jukebox screen and platterix-inspect both list hits with these texts.
struct SearchHitText {
    QString title;
    QString detail;
};
SearchHitText TextOfHit(const Catalogue& catalogue, const SearchHit& hit);

}  // namespace platterix
