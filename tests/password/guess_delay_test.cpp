/*
 * Checks GuessDelay against a clock the test moves by hand: the static WaitAfter table of waits by
 * the count of wrong passwords in a row, each wait restarting from the wrong password that caused
 * it, and rightPassword resetting the count. The clock is a lambda over HandClock::now, so adding
 * to that field moves the time the delay sees.
 */
#include "password/guess_delay.h"

#include <gtest/gtest.h>

namespace platterix {
namespace {

using namespace std::chrono_literals;

// A clock the test moves by hand.
struct HandClock {
    std::chrono::steady_clock::time_point now{std::chrono::hours(1000)};
    // The lambda captures this, so the HandClock must outlive every GuessDelay built on this
    // clock.
    GuessDelay::Clock clock() {
        return [this] { return now; };
    }
};

// Two wrong passwords cost nothing, then the wait doubles from 30 s: 30, 60, 120, 240, and the
// next doubling, 480, is held at 300.
TEST(GuessDelay, WaitsGrowFromTheThirdWrongPasswordAndStopAtFiveMinutes) {
    const struct {
        int wrongInARow;
        std::chrono::seconds wait;
    } cases[] = {
        {0, 0s},   {1, 0s},   {2, 0s},   {3, 30s},  {4, 60s},
        {5, 120s}, {6, 240s}, {7, 300s}, {8, 300s}, {1000, 300s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.wrongInARow);
        EXPECT_EQ(GuessDelay::WaitAfter(c.wrongInARow), c.wait);
    }
}

TEST(GuessDelay, EachWrongPasswordStartsItsWaitWhenItIsMade) {
    HandClock hand;
    GuessDelay delay(hand.clock());
    delay.wrongPassword();
    delay.wrongPassword();
    EXPECT_EQ(delay.remaining(), 0ms);
    delay.wrongPassword();
    EXPECT_EQ(delay.remaining(), 30s);
    EXPECT_EQ(delay.remainingSeconds(), 30);
    // 29.5 s after the third wrong password, 0.5 s of its 30 s wait is left.
    hand.now += 29500ms;
    EXPECT_EQ(delay.remaining(), 500ms);
    EXPECT_EQ(delay.remainingSeconds(), 1);  // rounded up: never "0 s" while waiting
    hand.now += 500ms;
    EXPECT_EQ(delay.remaining(), 0ms);

    delay.wrongPassword();  // the fourth: twice as long, from now
    EXPECT_EQ(delay.remaining(), 60s);
    hand.now += 10min;
    EXPECT_EQ(delay.remaining(), 0ms);
    // Ten more make 14 in a row, and the wait stays at the 300 s cap.
    for (int i = 0; i < 10; ++i) delay.wrongPassword();
    EXPECT_EQ(delay.remaining(), 300s);
    EXPECT_EQ(delay.wrongInARow(), 14);
}

TEST(GuessDelay, TheRightPasswordStartsAfresh) {
    HandClock hand;
    GuessDelay delay(hand.clock());
    for (int i = 0; i < 5; ++i) delay.wrongPassword();
    EXPECT_GT(delay.remaining(), 0ms);
    delay.rightPassword();
    EXPECT_EQ(delay.remaining(), 0ms);
    EXPECT_EQ(delay.wrongInARow(), 0);
    // Three more are needed before the next wait.
    delay.wrongPassword();
    delay.wrongPassword();
    EXPECT_EQ(delay.remaining(), 0ms);
    delay.wrongPassword();
    EXPECT_EQ(delay.remaining(), 30s);
}

}  // namespace
}  // namespace platterix
