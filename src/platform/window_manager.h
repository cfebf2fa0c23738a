#pragma once

#include "display_awake.h"

#include <QPointer>

class QWidget;
class QWindow;

namespace platterix {

// Whether a window holds the keyboard and the pointer for the program.
enum class GrabResult {
    Held,         // held: the desktop's own keys and pointer bindings no longer fire
    Refused,      // the platform could grab, but did not (another program holds it, or the
                  // window is not on the screen yet)
    Unsupported,  // the platform offers no grab at all (not X11)
};

// The window-manager calls the jukebox relies on, behind one interface so that tests can
// record them.
class WindowManager {
public:
    virtual ~WindowManager() = default;

    // Keeps a window above all others (the topmost order) and shows it.
    virtual void makeTopmost(QWidget& window) = 0;

    // Keeps visitors from leaving `window`: it grabs the keyboard and the pointer, so that
    // neither the desktop's task-switch keys nor its pointer bindings reach anything else.
    // One window holds the grab at a time: asking for another window moves it there (the
    // program's other windows get no input meanwhile).
    virtual GrabResult suppressTaskSwitching(QWidget& window) = 0;
    // Lets task switching work again; harmless when nothing is suppressed.
    virtual void allowTaskSwitching() = 0;

    // Whether `window` is where a locked window must be: shown, not minimised or shaded, on
    // the desktop in view, above the other windows and holding the keyboard focus.
    virtual bool holdsFront(QWidget& window) = 0;
    // Whether `window` can be seen at all: shown, not minimised or shaded, on the desktop in
    // view (whatever lies above it or has the focus).
    virtual bool inView(QWidget& window) = 0;
    // Undoes whatever took `window` from the front: restores it from minimised or shaded,
    // brings it to the desktop in view, raises it and gives it the focus.
    virtual void bringBack(QWidget& window) = 0;

    // Keeps the display from blanking (the jukebox screen shows) or lets it blank again.
    virtual void keepDisplayAwake(bool awake) = 0;
};

// The real calls, through Qt and, on X11, the X server itself.
//
// Task switching is suppressed by an active keyboard and pointer grab on the window's native
// window; an active grab goes before the window manager's passive key and button bindings
// (Alt+Tab, Alt+middle-click, Ctrl+Alt+arrows, Alt+wheel), so none of them fires. Other
// platforms (Wayland, offscreen) offer no grab and say so.
class QtWindowManager : public WindowManager {
public:
    void makeTopmost(QWidget& window) override;
    GrabResult suppressTaskSwitching(QWidget& window) override;
    void allowTaskSwitching() override;
    bool holdsFront(QWidget& window) override;
    bool inView(QWidget& window) override;
    void bringBack(QWidget& window) override;
    void keepDisplayAwake(bool awake) override;

private:
    QPointer<QWindow> grabbing_;
    DisplayAwake display_;
};

}  // namespace platterix
