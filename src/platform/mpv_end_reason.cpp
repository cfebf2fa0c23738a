/*
 * Maps libmpv's end-file reason and error code to the jukebox's own end reasons.
 */
#include "mpv_end_reason.h"

#include <mpv/client.h>

namespace platterix {

StreamTracker::EndReason EndReasonOf(int mpvReason, int mpvError) {
    using Reason = StreamTracker::EndReason;
    switch (mpvReason) {
        case MPV_END_FILE_REASON_EOF:
            return Reason::Finished;
        case MPV_END_FILE_REASON_STOP:
            return Reason::Stopped;
        case MPV_END_FILE_REASON_QUIT:
            return Reason::Quit;
        case MPV_END_FILE_REASON_REDIRECT:
            return Reason::Redirected;
        default:
            break;
    }
    // Any other reason (an error end, for instance) is a failed song, unless the error is the
    // audio output's failure to start.
    return mpvError == MPV_ERROR_AO_INIT_FAILED ? Reason::OutputFailed : Reason::Failed;
}

}  // namespace platterix
