#pragma once

#include <QString>

#include <cstdint>

namespace platterix {

// Which opened file the player is on, and what each of the back-end's events means for the
// jukebox. Only the file of the latest open counts: a file replaced by the next open or
// stopped ends silently, and each file that counts ends exactly once.
class StreamTracker {
public:
    // Failed: the file could not be played; OutputFailed: the sound output could not be
    // opened, which says nothing about the file.
    enum class EndReason { Finished, Failed, OutputFailed, Stopped, Redirected, Quit };

    // A file handed to the back-end under its playlist entry id. `again`: the same file tried
    // once more after its sound output failed; its start was already told.
    void opened(std::int64_t entryId, const QString& nativePath, bool again = false);
    // An open that could not be handed over. The failure is to be reported later (never from
    // inside the open) by the returned ticket, unless another open or a stop comes first.
    std::uint64_t openFailed();
    // Stop, or an open of the empty path: nothing counts any more.
    void stopped();

    // True once for the ticket of the latest failed open, if nothing came after it.
    bool takeFailure(std::uint64_t ticket);

    // The back-end's events. fileLoaded() (which names no entry) belongs to the entry started
    // last; it and fileEnded() say whether the jukebox is told.
    void fileStarted(std::int64_t entryId);
    bool fileLoaded();
    bool fileEnded(std::int64_t entryId, EndReason reason);

    // The file prepared to follow the current one without a gap: handed to the back-end
    // behind it under `entryId`. Only one is prepared at a time; a stop forgets it.
    void prepared(std::int64_t entryId, const QString& nativePath);
    void forgetPrepared();
    bool hasPrepared() const { return preparedEntry_ >= 0; }
    std::int64_t preparedEntry() const { return preparedEntry_; }
    const QString& preparedPath() const { return preparedPath_; }
    // An open of `nativePath` after the current file ended: when it is the prepared file and
    // that has not ended on its own, it becomes the current file without a new hand-over (the
    // back-end is already on it, or goes there next). False otherwise: hand it over anew.
    bool adoptPrepared(const QString& nativePath);
    // The file just adopted had already loaded before it was asked for (its start was read
    // before the open): its start is then to be told by announceLoaded, from the event loop.
    bool adoptedLoaded() const { return adoptedLoaded_; }
    // True once, when `entryId` is still the current file and its start was not told yet.
    bool announceLoaded(std::int64_t entryId);
    // The back-end's other core takes over, holding `nativePath` loaded under `entryId`:
    // whatever was known of this core's files (the current one, a failure still to report)
    // counts no more, and the file is the prepared one, already loaded, for open() to adopt.
    void handOver(std::int64_t entryId, const QString& nativePath);
    // The current file has started and its start was told.
    bool currentStarted() const { return hasCurrent_ && announced_; }

    // The native path of the file that counts, empty when there is none.
    QString currentPath() const { return hasCurrent_ ? currentPath_ : QString(); }
    bool hasCurrent() const { return hasCurrent_; }
    std::int64_t currentEntry() const { return currentEntry_; }

private:
    void clearCurrent();

    std::uint64_t generation_ = 0;
    std::uint64_t pendingFailure_ = 0;  // generation of an unreported failed open; 0 when none
    bool hasCurrent_ = false;
    std::int64_t currentEntry_ = 0;
    QString currentPath_;
    bool announced_ = false;
    std::int64_t lastStarted_ = -1;
    std::int64_t preparedEntry_ = -1;
    QString preparedPath_;
    bool preparedLoaded_ = false;
    bool adoptedLoaded_ = false;
};

}  // namespace platterix
