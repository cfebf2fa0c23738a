#include "front_keeper.h"

#include <QEvent>
#include <QWidget>

namespace platterix {

FrontKeeper::FrontKeeper(QWidget& window, WindowManager& manager, Keep keep)
    : window_(window), manager_(manager), keep_(keep) {
    watch_.setInterval(kWatchMs);
    connect(&watch_, &QTimer::timeout, this, &FrontKeeper::check);
    window_.installEventFilter(this);
}

FrontKeeper::~FrontKeeper() {
    window_.removeEventFilter(this);
    release();
}

void FrontKeeper::hold() {
    if (holding_) {
        check();
        return;
    }
    holding_ = true;
    refusedFor_.invalidate();
    // A dialog just shown is not on the screen yet: it is first looked at by the watch.
    if (keep_ == Keep::Front) takeGrab();
    watch_.start();
}

void FrontKeeper::release() {
    if (!holding_) return;
    holding_ = false;
    watch_.stop();
    if (keep_ == Keep::InView) return;
    manager_.allowTaskSwitching();
    report(true);  // nothing left to hold
}

void FrontKeeper::check() {
    checkQueued_ = false;
    if (!holding_) return;
    if (keep_ == Keep::InView) {
        bringBackInView();
        return;
    }
    const bool inFront = manager_.holdsFront(window_);
    if (!inFront) manager_.bringBack(window_);
    if (!inFront || grab_ != GrabResult::Held) takeGrab();
}

void FrontKeeper::bringBackInView() {
    if (manager_.inView(window_)) return;
    // The owner first, so that the dialog comes back above it.
    QWidget* owner = window_.parentWidget() ? window_.parentWidget()->window() : nullptr;
    if (owner && !manager_.inView(*owner)) manager_.bringBack(*owner);
    manager_.bringBack(window_);
}

void FrontKeeper::takeGrab() {
    grab_ = manager_.suppressTaskSwitching(window_);
    if (grab_ == GrabResult::Held) {
        refusedFor_.invalidate();
        report(true);
        watch_.setInterval(kWatchMs);
        return;
    }
    if (!refusedFor_.isValid()) refusedFor_.start();
    if (grab_ == GrabResult::Unsupported || refusedFor_.elapsed() >= kGraceMs) report(false);
    watch_.setInterval(failing_ ? kRetryMs : kWatchMs);
}

void FrontKeeper::report(bool holds) {
    if (failing_ == !holds) return;
    failing_ = !holds;
    if (onGrabChanged) onGrabChanged(holds, grab_);
}

bool FrontKeeper::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &window_ && holding_ && !checkQueued_) {
        switch (event->type()) {
            case QEvent::WindowDeactivate:
                // Another window may have the focus over a dialog only kept in view.
                if (keep_ == Keep::InView) break;
                [[fallthrough]];
            case QEvent::WindowStateChange:
            case QEvent::Hide:
                // Undone once the event has run its course, so the window system's own
                // handling of it does not undo the undoing.
                checkQueued_ = true;
                QTimer::singleShot(0, this, &FrontKeeper::check);
                break;
            default:
                break;
        }
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace platterix
