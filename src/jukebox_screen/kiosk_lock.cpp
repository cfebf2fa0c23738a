#include "kiosk_lock.h"

#include "password/prompt_verdict.h"

namespace platterix {

namespace {

enum class Event { Activation, Deactivation, MinimizeClick, CloseRequest };

// What the window knows at an activation.
struct Facts {
    bool simulatorMode = false;
    bool onScreen = false;
};

enum class Set : unsigned char { Keep, False, True };

// A row of the lock's state table: for an event, the first row whose condition holds
// applies; an event without such a row changes nothing.
struct Row {
    Event event;
    bool (*applies)(const KioskLock::State&, const Facts&);
    Set LockEngaged;
    Set SwitchingBlocked;
    Set LockHeld;
    TaskSwitching switching;
};

using State = KioskLock::State;

// The conditions of the table's rows.
bool SimulatorAndOnScreen(const State&, const Facts& f) {
    return f.simulatorMode && f.onScreen;
}
bool Otherwise(const State&, const Facts&) {
    return true;
}
bool Engaged(const State& s, const Facts&) {
    return s.LockEngaged;
}
bool Blocked(const State& s, const Facts&) {
    return s.SwitchingBlocked;
}

using enum Event;
using enum Set;
using enum TaskSwitching;

// clang-format off
constexpr Row kStateTable[] = {
    // event        condition             LockEngaged SwitchingBlocked LockHeld  task switching
    {Activation,    SimulatorAndOnScreen, True,       True,            True,     Suppress},
    // An activation that does not lock (the mode is no longer the simulator, or the screen is
    // off-screen) while a suppression is still held lets go of it, so that no later event can
    // leave the system locked behind an unlocked screen.
    {Activation,    Blocked,              False,      False,           Keep,     Allow},
    {Activation,    Otherwise,            False,      Keep,            Keep,     Unchanged},
    // A deactivation releases nothing: a locked screen is left only through its Minimize
    // label, and the window takes the front back from whatever took it.
    {MinimizeClick, Engaged,              Keep,       False,           False,    Allow},
    // The screen may outlive its closing (a hidden window), so its state says what is true:
    // nothing is suppressed any more.
    {CloseRequest,  Blocked,              Keep,       False,           Keep,     Allow},
};
// clang-format on

void Assign(bool& field, Set value) {
    if (value != Set::Keep) field = value == Set::True;
}

TaskSwitching Apply(State& state, Event event, const Facts& facts = {}) {
    for (const Row& row : kStateTable) {
        if (row.event != event || !row.applies(state, facts)) continue;
        const bool wasBlocked = state.SwitchingBlocked;
        Assign(state.LockEngaged, row.LockEngaged);
        Assign(state.SwitchingBlocked, row.SwitchingBlocked);
        Assign(state.LockHeld, row.LockHeld);
        // Nothing to let go of when the lock holds no suppression: another window (the
        // password prompt) may hold one now, and it is not the screen's to release.
        if (row.switching == TaskSwitching::Allow && !wasBlocked) return TaskSwitching::Unchanged;
        return row.switching;
    }
    return TaskSwitching::Unchanged;
}

}  // namespace

TaskSwitching KioskLock::onActivation(bool simulatorMode, bool onScreen) {
    return Apply(state_, Event::Activation, {simulatorMode, onScreen});
}

TaskSwitching KioskLock::onDeactivation() {
    return Apply(state_, Event::Deactivation);
}

TaskSwitching KioskLock::onMinimizeClick() {
    return Apply(state_, Event::MinimizeClick);
}

TaskSwitching KioskLock::onCloseRequest() {
    return Apply(state_, Event::CloseRequest);
}

bool MinimizeAsksPassword(bool passwordEnabled, bool simulatorMode) {
    return passwordEnabled && simulatorMode;
}

MinimizeOutcome DecideMinimize(bool passwordEnabled, bool simulatorMode,
                               const std::function<QString()>& askPassword) {
    if (!MinimizeAsksPassword(passwordEnabled, simulatorMode)) return MinimizeOutcome::Hide;
    // Anything but a right password keeps the screen, an unexpected verdict included.
    return askPassword() == kVerdictRight ? MinimizeOutcome::Hide : MinimizeOutcome::Stay;
}

}  // namespace platterix
