#pragma once

#include <QPointer>

class QWidget;
class QWindow;

namespace platterix {

// The window-manager calls the jukebox relies on, behind one interface so that tests can
// record them.
class WindowManager {
public:
    virtual ~WindowManager() = default;

    // Keeps a window above all others (the topmost order) and shows it.
    virtual void makeTopmost(QWidget& window) = 0;

    // Keeps other programs from being brought forward by the keyboard while `window` is up.
    // One window holds the suppression at a time: asking for another window moves it there.
    // Where the platform offers no way to do it, nothing happens.
    virtual void suppressTaskSwitching(QWidget& window) = 0;
    // Lets task switching work again; harmless when nothing is suppressed.
    virtual void allowTaskSwitching() = 0;
};

// The real calls, through Qt.
//
// Task switching is suppressed by an active keyboard grab on the window's native window
// (on X11 an X keyboard grab, which also keeps the window manager's Alt+Tab and similar key
// bindings from firing). Offscreen and Wayland offer no grab: there the calls do nothing.
class QtWindowManager : public WindowManager {
public:
    void makeTopmost(QWidget& window) override;
    void suppressTaskSwitching(QWidget& window) override;
    void allowTaskSwitching() override;

private:
    QPointer<QWindow> grabbing_;
};

}  // namespace platterix
