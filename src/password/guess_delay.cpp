#include "guess_delay.h"

#include <algorithm>

namespace platterix {

GuessDelay::GuessDelay(Clock clock) : clock_(std::move(clock)) {}

std::chrono::seconds GuessDelay::WaitAfter(int wrongInARow) {
    if (wrongInARow < kFreeGuesses) return std::chrono::seconds(0);
    // Doubling from the first wait; past a few doublings the cap holds anyway, and the
    // shift stays far from overflowing.
    const int doublings = std::min(wrongInARow - kFreeGuesses, 16);
    return std::min(kFirstWait * (1 << doublings), kLongestWait);
}

void GuessDelay::wrongPassword() {
    if (wrongInARow_ < 1000000) ++wrongInARow_;
    const std::chrono::seconds wait = WaitAfter(wrongInARow_);
    if (wait.count() > 0) until_ = clock_() + wait;
}

void GuessDelay::rightPassword() {
    wrongInARow_ = 0;
    until_ = {};
}

std::chrono::milliseconds GuessDelay::remaining() const {
    const auto now = clock_();
    if (now >= until_) return std::chrono::milliseconds(0);
    return std::chrono::ceil<std::chrono::milliseconds>(until_ - now);
}

int GuessDelay::remainingSeconds() const {
    return static_cast<int>(std::chrono::ceil<std::chrono::seconds>(remaining()).count());
}

}  // namespace platterix
