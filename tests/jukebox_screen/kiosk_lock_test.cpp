/*
 * Tests KioskLock, a state machine fed by activations, deactivations, Minimize clicks and close
 * requests, and the TaskSwitching verdict (Suppress, Allow or Unchanged) that each call returns.
 * Apply turns a Step into the matching lock call, and After replays a whole sequence on a fresh
 * lock. Of and Describe turn the lock's three flags into one string. The table test checks single
 * transitions from prepared states, and ForEverySequence drives the exhaustive tests that check
 * invariants over every short sequence. The final test covers the minimize-password decision
 * functions.
 */
#include "jukebox_screen/kiosk_lock.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace platterix {
namespace {

// What happens to the screen, as the window would pass it on.
enum class Step {
    ActivateOnScreen,    // simulator mode, left edge below 10 twips
    ActivateOffScreen,   // simulator mode, parked far to the right
    ActivateMiniPlayer,  // mini-player mode, on-screen
    Deactivate,
    Minimize,
    Close,
};

// Lists every Step so the exhaustive pairing test reaches all six; a new Step needs adding here as
// well as to Apply.
constexpr Step kAllSteps[] = {Step::ActivateOnScreen,   Step::ActivateOffScreen,
                              Step::ActivateMiniPlayer, Step::Deactivate,
                              Step::Minimize,           Step::Close};

// Maps each step to exactly one lock call; going by the enum comments, onActivation takes the
// simulator-mode flag first and the on-screen flag second, so off-screen passes (true, false) and
// mini-player passes (false, true).
TaskSwitching Apply(KioskLock& lock, Step step) {
    switch (step) {
        case Step::ActivateOnScreen:
            return lock.onActivation(true, true);
        case Step::ActivateOffScreen:
            return lock.onActivation(true, false);
        case Step::ActivateMiniPlayer:
            return lock.onActivation(false, true);
        case Step::Deactivate:
            return lock.onDeactivation();
        case Step::Minimize:
            return lock.onMinimizeClick();
        case Step::Close:
            return lock.onCloseRequest();
    }
    // Reached only for a value outside the enumerators, since every case above returns.
    return TaskSwitching::Unchanged;
}

// Starts from a default-constructed lock, discards each intermediate verdict, and returns the lock
// by value, so KioskLock must be copyable or movable.
KioskLock After(const std::vector<Step>& steps) {
    KioskLock lock;
    for (Step step : steps) Apply(lock, step);
    return lock;
}

struct Fields {
    bool engaged;
    bool blocked;
    bool held;
};

Fields Of(const KioskLock& lock) {
    return {lock.LockEngaged(), lock.SwitchingBlocked(), lock.LockHeld()};
}

// Compares text rather than structs so that a failure prints all three flags by name; for example
// {true, false, true} reads "LockEngaged 1, SwitchingBlocked 0, LockHeld 1".
std::string Describe(const Fields& f) {
    return std::string("LockEngaged ") + (f.engaged ? "1" : "0") + ", SwitchingBlocked " +
           (f.blocked ? "1" : "0") + ", LockHeld " + (f.held ? "1" : "0");
}

TEST(KioskLock, StartsUnlocked) {
    const KioskLock lock;
    EXPECT_EQ(Describe(Of(lock)), Describe({false, false, false}));
}

// The steps in before are replayed on a fresh lock, then step is applied once; expected holds the
// flags after that step and switching holds its return value.
struct TransitionCase {
    const char* name;
    std::vector<Step> before;
    Step step;
    Fields expected;
    TaskSwitching switching;
};

TEST(KioskLock, EveryRowOfTheStateTable) {
    using enum Step;
    const TransitionCase cases[] = {
        // Activation in the simulator mode while on-screen: all three set, suppressed.
        {"activation locks", {}, ActivateOnScreen, {true, true, true}, TaskSwitching::Suppress},
        {"activation after a release locks again",
         {ActivateOnScreen, Minimize},
         ActivateOnScreen,
         {true, true, true},
         TaskSwitching::Suppress},
        {"a second activation asks again",
         {ActivateOnScreen},
         ActivateOnScreen,
         {true, true, true},
         TaskSwitching::Suppress},
        // Any other activation: not engaged, the other two as they were.
        {"off-screen activation",
         {},
         ActivateOffScreen,
         {false, false, false},
         TaskSwitching::Unchanged},
        {"mini-player activation",
         {},
         ActivateMiniPlayer,
         {false, false, false},
         TaskSwitching::Unchanged},
        {"other activation keeps LockHeld",
         {ActivateOnScreen, Close},
         ActivateMiniPlayer,
         {false, false, true},
         TaskSwitching::Unchanged},
        {"other activation after a deactivation still lets go",
         {ActivateOnScreen, Deactivate},
         ActivateMiniPlayer,
         {false, false, true},
         TaskSwitching::Allow},
        {"other activation while still suppressed lets go",
         {ActivateOnScreen},
         ActivateMiniPlayer,
         {false, false, true},
         TaskSwitching::Allow},
        // Deactivation never releases: the locked screen stays locked.
        {"deactivation keeps the lock",
         {ActivateOnScreen},
         Deactivate,
         {true, true, true},
         TaskSwitching::Unchanged},
        {"deactivation after Minimize",
         {ActivateOnScreen, Minimize},
         Deactivate,
         {true, false, false},
         TaskSwitching::Unchanged},
        {"deactivation unlocked",
         {ActivateMiniPlayer},
         Deactivate,
         {false, false, false},
         TaskSwitching::Unchanged},
        // The Minimize click's first step, when engaged.
        {"Minimize releases",
         {ActivateOnScreen},
         Minimize,
         {true, false, false},
         TaskSwitching::Allow},
        {"Minimize after deactivation",
         {ActivateOnScreen, Deactivate},
         Minimize,
         {true, false, false},
         TaskSwitching::Allow},
        {"Minimize unlocked",
         {ActivateOffScreen},
         Minimize,
         {false, false, false},
         TaskSwitching::Unchanged},
        // The close request while suppressed.
        {"close while locked",
         {ActivateOnScreen},
         Close,
         {true, false, true},
         TaskSwitching::Allow},
        {"close after deactivation",
         {ActivateOnScreen, Deactivate},
         Close,
         {true, false, true},
         TaskSwitching::Allow},
        {"close after Minimize",
         {ActivateOnScreen, Minimize},
         Close,
         {true, false, false},
         TaskSwitching::Unchanged},
        {"close unlocked", {}, Close, {false, false, false}, TaskSwitching::Unchanged},
    };
    // Each row builds its own lock, so no state carries from one row to the next, and SCOPED_TRACE
    // names the failing row.
    for (const TransitionCase& c : cases) {
        SCOPED_TRACE(c.name);
        KioskLock lock = After(c.before);
        EXPECT_EQ(Apply(lock, c.step), c.switching);
        EXPECT_EQ(Describe(Of(lock)), Describe(c.expected));
    }
}

// Replays one lock through a realistic sequence and checks each verdict in turn, so state carries
// across all ten steps.
TEST(KioskLock, TypicalCourseInTheSimulatorMode) {
    using enum Step;
    const struct {
        Step step;
        TaskSwitching switching;
    } course[] = {
        {ActivateOnScreen, TaskSwitching::Suppress},    // the screen comes up and locks
        {Minimize, TaskSwitching::Allow},               // released before the prompt
        {Deactivate, TaskSwitching::Unchanged},         // the prompt takes the focus
        {ActivateOnScreen, TaskSwitching::Suppress},    // a wrong password: locked again
        {Minimize, TaskSwitching::Allow},               //
        {Deactivate, TaskSwitching::Unchanged},         // right password: hidden
        {ActivateOnScreen, TaskSwitching::Suppress},    // back through the proxy: locked at once
        {Deactivate, TaskSwitching::Unchanged},         // another window takes the focus
        {ActivateOnScreen, TaskSwitching::Suppress},    // taken back, still locked
        {Close, TaskSwitching::Allow},
    };
    KioskLock lock;
    int index = 0;
    for (const auto& [step, switching] : course) {
        // Labels failures by position in the course, counting from zero.
        SCOPED_TRACE(index++);
        EXPECT_EQ(Apply(lock, step), switching);
    }
    // The final Close has released the lock, so nothing is left blocked.
    EXPECT_FALSE(lock.SwitchingBlocked());
}

// Every sequence of up to `length` steps drawn from `steps`.
template <typename Check>
void ForEverySequence(const std::vector<Step>& steps, int length, Check check) {
    // Built up depth-first and shared by every level of the recursion.
    std::vector<Step> sequence;
    // The lambda receives itself as self because a lambda cannot name itself to recurse.
    const auto extend = [&](const auto& self) -> void {
        // check runs on every prefix, the empty one included, so n steps up to length L give
        // 1+n+…+n^L calls; with 6 steps and length 6 that is 55987.
        check(sequence);
        if (static_cast<int>(sequence.size()) == length) return;
        for (Step step : steps) {
            // Push and pop in pairs so each sibling branch starts from the same prefix.
            sequence.push_back(step);
            self(self);
            sequence.pop_back();
        }
    };
    extend(extend);
}

// Prints enumerator values in declaration order, so {Minimize, Close} gives "4 5 ".
std::string Trace(const std::vector<Step>& sequence) {
    std::string text;
    for (Step step : sequence) text += std::to_string(static_cast<int>(step)) + " ";
    return text;
}

// Only mini-player activations and the non-activation steps are drawn, 1365 sequences up to length
// 5, and none of them may ever engage the lock.
TEST(KioskLock, TheMiniPlayerModeNeverLocks) {
    using enum Step;
    ForEverySequence({ActivateMiniPlayer, Deactivate, Minimize, Close}, 5,
                     [](const std::vector<Step>& sequence) {
                         KioskLock lock;
                         for (Step step : sequence) {
                             // An ASSERT here leaves only the lambda, ending that one sequence.
                             ASSERT_EQ(Apply(lock, step), TaskSwitching::Unchanged)
                                 << Trace(sequence);
                         }
                         ASSERT_EQ(Describe(Of(lock)), Describe({false, false, false}));
                     });
}

// Shows that an off-screen activation neither locks nor arms Minimize, and that a later on-screen
// activation locks without a deactivation in between.
TEST(KioskLock, ActivationWhileHiddenDoesNotLockButBackOnScreenItDoes) {
    KioskLock lock;
    EXPECT_EQ(lock.onActivation(true, false), TaskSwitching::Unchanged);
    EXPECT_FALSE(lock.LockEngaged());
    EXPECT_EQ(lock.onMinimizeClick(), TaskSwitching::Unchanged);
    // The first activation on-screen locks: no deactivation is needed in between.
    EXPECT_EQ(lock.onActivation(true, true), TaskSwitching::Suppress);
    EXPECT_TRUE(lock.LockEngaged());
    // Once locked, only the Minimize label (or closing) lets go.
    EXPECT_EQ(lock.onDeactivation(), TaskSwitching::Unchanged);
    EXPECT_TRUE(lock.SwitchingBlocked());
    EXPECT_EQ(lock.onMinimizeClick(), TaskSwitching::Allow);
}

// Over 55987 sequences, tracks the system's state as the verdicts alone would leave it, and
// requires it to match SwitchingBlocked after every step.
TEST(KioskLock, SuppressAndAllowAlwaysPairUp) {
    const std::vector<Step> all(std::begin(kAllSteps), std::end(kAllSteps));
    ForEverySequence(all, 6, [](const std::vector<Step>& sequence) {
        KioskLock lock;
        bool suppressed = false;  // the system, as the window manager would leave it
        bool wasSuppressed = false;
        for (Step step : sequence) {
            switch (Apply(lock, step)) {
                case TaskSwitching::Suppress:
                    suppressed = true;
                    break;
                case TaskSwitching::Allow:
                    // An Allow is valid only while a Suppress is outstanding; a second Suppress in
                    // a row is tolerated, because a repeat activation asks again.
                    ASSERT_TRUE(suppressed) << "allowed without a suppression: " << Trace(sequence);
                    suppressed = false;
                    break;
                case TaskSwitching::Unchanged:
                    break;
            }
            ASSERT_EQ(suppressed, lock.SwitchingBlocked()) << Trace(sequence);
            // A deactivation never lets go, and a locking activation always holds.
            if (step == Step::Deactivate) {
                // wasSuppressed is the state before this step, so a deactivation must leave it
                // untouched.
                ASSERT_EQ(suppressed, wasSuppressed) << Trace(sequence);
            }
            if (step == Step::ActivateOnScreen) {
                ASSERT_TRUE(suppressed) << Trace(sequence);
            }
            wasSuppressed = suppressed;
        }
    });
}

// Checks that a password is asked only when it is enabled in the simulator mode, and that only the
// exact verdict "acierto" hides; case, emptiness or any other text keeps the screen.
TEST(MinimizeDecision, AsksOnlyWithThePasswordEnabledInTheSimulatorMode) {
    const struct {
        bool passwordEnabled;
        bool simulatorMode;
        QString verdict;
        bool asked;
        MinimizeOutcome outcome;
    } cases[] = {
        {false, true, "fallo", false, MinimizeOutcome::Hide},
        {true, false, "fallo", false, MinimizeOutcome::Hide},
        {false, false, "fallo", false, MinimizeOutcome::Hide},
        {true, true, "acierto", true, MinimizeOutcome::Hide},
        {true, true, "fallo", true, MinimizeOutcome::Stay},
        // Anything but the right verdict keeps the screen.
        {true, true, "", true, MinimizeOutcome::Stay},
        {true, true, "Acierto", true, MinimizeOutcome::Stay},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.passwordEnabled << c.simulatorMode << " " << c.verdict.toStdString());
        EXPECT_EQ(MinimizeAsksPassword(c.passwordEnabled, c.simulatorMode), c.asked);
        int asked = 0;
        // DecideMinimize receives the prompt as a callback; the counter proves it runs exactly
        // once when a password is asked and never otherwise.
        const MinimizeOutcome outcome = DecideMinimize(c.passwordEnabled, c.simulatorMode, [&] {
            ++asked;
            return c.verdict;
        });
        EXPECT_EQ(asked, c.asked ? 1 : 0);
        EXPECT_EQ(outcome, c.outcome);
    }
}

}  // namespace
}  // namespace platterix
