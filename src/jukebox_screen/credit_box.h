#pragma once

#include "jukebox_screen/layout.h"

namespace platterix {

// Where the guests' credits show: in the title strip, between the logo strip and the
// Minimize box, clear of both by a little room, on every display band.
LayoutRect CreditBox(const JukeboxLayout& layout);

}  // namespace platterix
