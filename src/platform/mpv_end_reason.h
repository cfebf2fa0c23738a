#pragma once

#include "stream_tracker.h"

namespace platterix {

// What libmpv's end of a file means for the jukebox, from its end reason and error code
// (mpv_event_end_file): an end with an error is a failed song whatever came before it, unless
// the error is the sound output's, which is no fault of the song.
StreamTracker::EndReason EndReasonOf(int mpvReason, int mpvError);

}  // namespace platterix
