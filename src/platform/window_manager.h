#pragma once

class QWidget;

namespace platterix {

// The window-manager calls the jukebox relies on, behind one interface so that tests can
// record them.
class WindowManager {
public:
    virtual ~WindowManager() = default;

    // Keeps a window above all others (the topmost order) and shows it.
    virtual void makeTopmost(QWidget& window) = 0;
};

// The real calls, through Qt.
class QtWindowManager : public WindowManager {
public:
    void makeTopmost(QWidget& window) override;
};

}  // namespace platterix
