#include "front_keeper.h"

#include "x11_front.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

namespace platterix {

FrontKeeper::FrontKeeper(QWidget& window, WindowManager& manager, Keep keep)
    : window_(window), manager_(manager), keep_(keep) {
    watch_.setInterval(kWatchMs);
    connect(&watch_, &QTimer::timeout, this, &FrontKeeper::check);
    // The whole program's events: the context menus of the window's children as well.
    if (QCoreApplication* app = QCoreApplication::instance()) app->installEventFilter(this);
    if (keep_ == Keep::Front) {
        grabChanges_ = std::make_unique<x11::GrabChanges>([this] {
            if (holding_) queueCheck();
        });
    }
}

FrontKeeper::~FrontKeeper() {
    if (QCoreApplication* app = QCoreApplication::instance()) app->removeEventFilter(this);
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
    if (!manager_.holdsFront(window_)) manager_.bringBack(window_);
    // A popup of the program's own holds the grab for it until it closes and lets go of it
    // then, which the X server tells: taken back after.
    if (QApplication::activePopupWidget()) return;
    // Taken again at every look, whether or not it was lost: the grab can end without a word
    // to the program, and taking a grab the program holds changes nothing.
    takeGrab();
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

void FrontKeeper::queueCheck() {
    if (checkQueued_) return;
    checkQueued_ = true;
    QTimer::singleShot(0, this, &FrontKeeper::check);
}

bool FrontKeeper::isKept(QObject* object) const {
    auto* widget = qobject_cast<QWidget*>(object);
    return widget && (widget == &window_ || window_.isAncestorOf(widget));
}

bool FrontKeeper::eventFilter(QObject* watched, QEvent* event) {
    if (!holding_) return QObject::eventFilter(watched, event);
    // The right button keeps its own meaning: only the menu it would open is refused.
    if (event->type() == QEvent::ContextMenu && keep_ == Keep::Front && isKept(watched)) {
        return true;
    }
    if (watched == &window_) {
        switch (event->type()) {
            case QEvent::WindowDeactivate:
                // Another window may have the focus over a dialog only kept in view.
                if (keep_ == Keep::InView) break;
                [[fallthrough]];
            case QEvent::WindowStateChange:
            case QEvent::Hide:
                queueCheck();
                break;
            default:
                break;
        }
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace platterix
