/*
 * Keeps the file that counts, an optional prepared next file, and a generation counter that every
 * open, failed open and stop raises. The back-end's events are matched against these, so only the
 * latest open's file is announced and ended.
 */
#include "stream_tracker.h"

namespace platterix {

void StreamTracker::clearCurrent() {
    hasCurrent_ = false;
    currentEntry_ = 0;
    currentPath_.clear();
    announced_ = false;
}

void StreamTracker::opened(std::int64_t entryId, const QString& nativePath, bool again) {
    // The new generation voids any ticket from an earlier openFailed(), and any pending failure is
    // dropped. With `again`, the start counts as already told, so fileLoaded() stays quiet.
    ++generation_;
    adoptedLoaded_ = false;
    pendingFailure_ = 0;
    hasCurrent_ = true;
    currentEntry_ = entryId;
    currentPath_ = nativePath;
    announced_ = again;
}

std::uint64_t StreamTracker::openFailed() {
    ++generation_;
    clearCurrent();
    forgetPrepared();
    // E.g. the ticket is 7; a later open or stop raises the generation to 8, and takeFailure(7)
    // then returns false.
    pendingFailure_ = generation_;
    return generation_;
}

void StreamTracker::stopped() {
    ++generation_;
    pendingFailure_ = 0;
    clearCurrent();
    forgetPrepared();
}

void StreamTracker::prepared(std::int64_t entryId, const QString& nativePath) {
    preparedEntry_ = entryId;
    preparedPath_ = nativePath;
}

void StreamTracker::forgetPrepared() {
    preparedEntry_ = -1;
    preparedPath_.clear();
    preparedLoaded_ = false;
}

bool StreamTracker::announceLoaded(std::int64_t entryId) {
    if (!hasCurrent_ || currentEntry_ != entryId || announced_) return false;
    announced_ = true;
    return true;
}

bool StreamTracker::adoptPrepared(const QString& nativePath) {
    if (hasCurrent_ || pendingFailure_ != 0 || preparedEntry_ < 0 || preparedPath_ != nativePath) {
        return false;
    }
    const std::int64_t entry = preparedEntry_;
    // Read before forgetPrepared(), which clears it, and set after opened(), which resets
    // adoptedLoaded_.
    const bool loaded = preparedLoaded_;
    forgetPrepared();
    opened(entry, nativePath);
    adoptedLoaded_ = loaded;
    return true;
}

void StreamTracker::handOver(std::int64_t entryId, const QString& nativePath) {
    stopped();
    lastStarted_ = entryId;
    prepared(entryId, nativePath);
    // lastStarted_ names the handed-over entry, so the events that follow are matched to it. It is
    // marked loaded here, since no fileLoaded() is awaited for it.
    preparedLoaded_ = true;
    adoptedLoaded_ = false;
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
    // The prepared file's load is noted even while another file is current, so that
    // adoptPrepared() can pass it on.
    if (preparedEntry_ >= 0 && lastStarted_ == preparedEntry_) preparedLoaded_ = true;
    if (!hasCurrent_ || announced_ || lastStarted_ != currentEntry_) return false;
    announced_ = true;
    return true;
}

bool StreamTracker::fileEnded(std::int64_t entryId, EndReason reason) {
    if (entryId == lastStarted_) lastStarted_ = -1;
    // A prepared file that ended before it was asked for is handed over anew when it is.
    if (entryId == preparedEntry_) forgetPrepared();
    if (!hasCurrent_ || entryId != currentEntry_ || reason == EndReason::Quit) return false;
    // Our own stops and replacements clear the current file before the back-end reports them,
    // so any other end of the current file (even one the back-end calls a stop) is its end.
    clearCurrent();
    return true;
}

}  // namespace platterix
