#pragma once

#include <QString>

#include <chrono>
#include <optional>

namespace platterix {

// Whether the sound output works, and when to try it again while it does not.
//
// A song that cannot be played is the song's fault and the jukebox moves on; an output that
// cannot be opened is nobody's song's fault: the song is held, nothing else is tried, and the
// output is tried again every few seconds with the held song until it plays. The reason kept
// is the one of the first failure, so the operator sees (and the log gets) one line per change
// of state, however many tries fail. Time is given by the caller, so tests need no waiting.
class SoundOutputState {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::milliseconds kRetryInterval{5000};

    // The output failed (a try, a song's output, or the player itself could not start).
    // Returns true when this is a change of state (it worked, or was not known to fail).
    bool failed(const QString& reason, Clock::time_point now);
    // Sound reached the output. Returns true when this is a change of state.
    bool works();

    bool isDown() const { return down_; }
    // Why, while down: the reason of the first failure of this spell.
    QString reason() const { return down_ ? reason_ : QString(); }
    // "No sound output: <reason>" while down, empty otherwise.
    QString noticeText() const;
    static QString noticeFor(const QString& reason);
    static QString resolvedText();

    // When the next try is due while down (none otherwise).
    std::optional<Clock::time_point> nextTry() const;
    bool tryDue(Clock::time_point now) const;
    // Milliseconds until the next try, 0 when it is due; -1 when no try is due at all.
    int msUntilNextTry(Clock::time_point now) const;

    // Tries that failed in this spell (the first failure counts as one).
    int failedTries() const { return failedTries_; }
    // Times the output went down over the whole run.
    int spells() const { return spells_; }

private:
    bool down_ = false;
    QString reason_;
    Clock::time_point lastFailure_{};
    int failedTries_ = 0;
    int spells_ = 0;
};

}  // namespace platterix
