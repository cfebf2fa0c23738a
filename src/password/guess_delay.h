#pragma once

#include <chrono>
#include <functional>

namespace platterix {

// Slows down guessing of the lock password. After three wrong passwords in a row no entry is
// taken for 30 s; each further wrong password doubles the wait, up to 5 minutes. The right
// password starts afresh. The count outlives the prompts: each Minimize click opens a new one.
class GuessDelay {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    static constexpr int kFreeGuesses = 3;
    static constexpr std::chrono::seconds kFirstWait{30};
    static constexpr std::chrono::seconds kLongestWait{300};

    explicit GuessDelay(Clock clock = &std::chrono::steady_clock::now);

    void wrongPassword();
    void rightPassword();

    int wrongInARow() const { return wrongInARow_; }
    // How long until an entry is taken again; zero when it is taken now.
    std::chrono::milliseconds remaining() const;
    // The same in whole seconds, rounded up, as the prompt shows it.
    int remainingSeconds() const;

    // The wait that follows the given number of wrong passwords in a row.
    static std::chrono::seconds WaitAfter(int wrongInARow);

private:
    Clock clock_;
    int wrongInARow_ = 0;
    std::chrono::steady_clock::time_point until_{};
};

}  // namespace platterix
