/*
 * Tracks a spell of sound-output failure: failed() opens it and keeps its first reason, works()
 * closes it, and the timing methods derive the next try from the latest failure.
 */
#include "sound_output_state.h"

#include <algorithm>

namespace platterix {

bool SoundOutputState::failed(const QString& reason, Clock::time_point now) {
    // Every failure moves the next try to 5000 ms after it, including the later ones in a spell.
    lastFailure_ = now;
    if (down_) {
        ++failedTries_;
        return false;
    }
    down_ = true;
    // An empty reason still leaves the notice a cause to name.
    reason_ = reason.isEmpty() ? QStringLiteral("audio output initialization failed") : reason;
    failedTries_ = 1;
    ++spells_;
    return true;
}

bool SoundOutputState::works() {
    if (!down_) return false;
    down_ = false;
    reason_.clear();
    failedTries_ = 0;
    return true;
}

QString SoundOutputState::noticeText() const {
    return down_ ? noticeFor(reason_) : QString();
}

QString SoundOutputState::noticeFor(const QString& reason) {
    return QStringLiteral("No sound output: ") + reason;
}

QString SoundOutputState::resolvedText() {
    return QStringLiteral("Sound output works again");
}

std::optional<SoundOutputState::Clock::time_point> SoundOutputState::nextTry() const {
    if (!down_) return std::nullopt;
    return lastFailure_ + kRetryInterval;
}

bool SoundOutputState::tryDue(Clock::time_point now) const {
    const auto next = nextTry();
    return next && now >= *next;
}

int SoundOutputState::msUntilNextTry(Clock::time_point now) const {
    const auto next = nextTry();
    if (!next) return -1;
    // E.g. a failure at t and now at t+3200 ms leaves 1800; once past due, the negative rest
    // becomes 0.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(*next - now).count();
    return static_cast<int>(std::max<std::int64_t>(0, left));
}

}  // namespace platterix
