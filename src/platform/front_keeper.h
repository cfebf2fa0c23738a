#pragma once

#include "window_manager.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <functional>
#include <memory>

class QWidget;

namespace platterix::x11 {
class GrabChanges;
}

namespace platterix {

// Keeps a locked window in front while it holds: the window holds the keyboard and pointer
// grab, and whatever takes it from the front (minimise, shade, another desktop, an unmap,
// another window taking the focus) is undone at once: restored, raised, focused and grabbed
// again. A grab lost without a word (the X server tells of it, and every look takes the grab
// again) is taken back at once; one that cannot be had is retried until it holds. The window
// and everything in it open no context menu meanwhile: a popup takes the grab over and lets
// go of it as it closes.
//
// An operator's dialog is only kept in view: no grab, and other windows may come above it and
// take the focus, but a minimise, shade or move to another desktop is undone, together with
// its owner window, which some window managers minimise along with a dialog.
class FrontKeeper : public QObject {
    Q_OBJECT
public:
    enum class Keep { Front, InView };

    // How often a holding keeper looks whether the window is still in front.
    static constexpr int kWatchMs = 250;
    // How long a refused grab may last before it counts as failing (a window just shown is
    // refused until the X server shows it), and how often a failing grab is tried again.
    static constexpr int kGraceMs = 1500;
    static constexpr int kRetryMs = 3000;

    FrontKeeper(QWidget& window, WindowManager& manager, Keep keep = Keep::Front);
    ~FrontKeeper() override;

    // Takes the grab (keeping in front) and starts keeping the window; holding again looks at
    // once whether it still is where it must be.
    void hold();
    // Lets the grab go and stops watching; harmless when not holding.
    void release();
    bool holding() const { return holding_; }
    // The last grab attempt's outcome.
    GrabResult grab() const { return grab_; }

    // Told when the grab starts failing (refused past the grace time, or not possible at all)
    // and when it holds again or is no longer needed (released): `holds` true.
    std::function<void(bool holds, GrabResult why)> onGrabChanged;

    // One look: brings the window back when it is away and grabs again when needed.
    void check();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void takeGrab();
    void report(bool holds);
    // One look once the event at hand has run its course, so that the window system's own
    // handling of it does not undo the undoing.
    void queueCheck();
    bool isKept(QObject* object) const;

    void bringBackInView();

    QWidget& window_;
    WindowManager& manager_;
    const Keep keep_;
    QTimer watch_;
    bool holding_ = false;
    GrabResult grab_ = GrabResult::Refused;
    QElapsedTimer refusedFor_;
    bool failing_ = false;  // told as failing
    bool checkQueued_ = false;
    std::unique_ptr<x11::GrabChanges> grabChanges_;
};

}  // namespace platterix
