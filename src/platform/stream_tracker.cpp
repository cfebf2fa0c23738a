#include "stream_tracker.h"

namespace platterix {

void StreamTracker::clearCurrent() {
    hasCurrent_ = false;
    currentEntry_ = 0;
    currentPath_.clear();
    announced_ = false;
}

void StreamTracker::opened(std::int64_t entryId, const QString& nativePath, bool again) {
    ++generation_;
    pendingFailure_ = 0;
    hasCurrent_ = true;
    currentEntry_ = entryId;
    currentPath_ = nativePath;
    announced_ = again;
}

std::uint64_t StreamTracker::openFailed() {
    ++generation_;
    clearCurrent();
    pendingFailure_ = generation_;
    return generation_;
}

void StreamTracker::stopped() {
    ++generation_;
    pendingFailure_ = 0;
    clearCurrent();
}

bool StreamTracker::takeFailure(std::uint64_t ticket) {
    if (ticket == 0 || pendingFailure_ != ticket || generation_ != ticket) return false;
    pendingFailure_ = 0;
    return true;
}

void StreamTracker::fileStarted(std::int64_t entryId) {
    lastStarted_ = entryId;
}

bool StreamTracker::fileLoaded() {
    if (!hasCurrent_ || announced_ || lastStarted_ != currentEntry_) return false;
    announced_ = true;
    return true;
}

bool StreamTracker::fileEnded(std::int64_t entryId, EndReason reason) {
    if (entryId == lastStarted_) lastStarted_ = -1;
    if (!hasCurrent_ || entryId != currentEntry_ || reason == EndReason::Quit) return false;
    // Our own stops and replacements clear the current file before the back-end reports them,
    // so any other end of the current file (even one the back-end calls a stop) is its end.
    clearCurrent();
    return true;
}

}  // namespace platterix
