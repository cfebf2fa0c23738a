#pragma once

#include <QString>

#include <functional>

namespace platterix {

// What a step of the kiosk lock asks of the system's task switching. `Suppress` is asked on
// the jukebox screen's behalf (the screen holds the suppression).
enum class TaskSwitching { Unchanged, Suppress, Allow };

// The jukebox screen's kiosk lock: in the simulator mode the screen locks as soon as it is
// active and on-screen, however it got there, so that visitors cannot leave it; only its
// Minimize label lets go. The window passes its events in and carries out what each returns.
//
// `Allow` is returned only while the lock holds a suppression, and every way of putting the
// screen away (Minimize, closing) lets go of it, so the calls always pair up.
class KioskLock {
public:
    // Form_Activate. Locks in the simulator mode when the screen is on-screen (left edge
    // below 10 twips); any other activation leaves the screen unlocked.
    TaskSwitching onActivation(bool simulatorMode, bool onScreen);
    // Form_Deactivate: changes nothing. A locked screen stays locked (the window takes the
    // front back); an unlocked one has nothing to let go of.
    TaskSwitching onDeactivation();
    // The first step of the Minimize click: the lock is released before anything is asked.
    TaskSwitching onMinimizeClick();
    // Form_QueryUnload: closing is never refused, and never leaves the system locked.
    TaskSwitching onCloseRequest();

    // The last activation engaged the lock.
    bool LockEngaged() const { return state_.LockEngaged; }
    // Task switching is suppressed on the screen's behalf right now.
    bool SwitchingBlocked() const { return state_.SwitchingBlocked; }
    // The lock was engaged and the Minimize label has not released it since.
    bool LockHeld() const { return state_.LockHeld; }

    // All false at load.
    struct State {
        bool LockEngaged = false;
        bool SwitchingBlocked = false;
        bool LockHeld = false;
    };

private:
    State state_;
};

// Steps 3 and 4 of the Minimize click, after the lock is released: the screen hides at once
// unless the password is enabled in the simulator mode; then it hides only on a right
// password, and stays (the caller gives it the focus back) on any other verdict.
enum class MinimizeOutcome { Hide, Stay };

bool MinimizeAsksPassword(bool passwordEnabled, bool simulatorMode);

// `askPassword` shows the password prompt modally and returns its `PromptResult`; it is
// called only when the password is to be asked.
MinimizeOutcome DecideMinimize(bool passwordEnabled, bool simulatorMode,
                               const std::function<QString()>& askPassword);

}  // namespace platterix
