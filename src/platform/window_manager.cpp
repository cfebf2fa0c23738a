#include "window_manager.h"

#include "x11_front.h"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

namespace platterix {

namespace {

// Only X11 lets a client grab the keyboard and the pointer; other platforms refuse (some
// with a warning).
bool CanGrab() {
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

quintptr NativeId(QWidget& window) {
    QWindow* handle = window.window()->windowHandle();
    return handle ? handle->winId() : 0;
}

}  // namespace

void QtWindowManager::makeTopmost(QWidget& window) {
    if (!window.windowFlags().testFlag(Qt::WindowStaysOnTopHint)) {
        // Changing the flags of a shown window hides it; it is shown again below.
        window.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    }
    window.show();
    window.raise();
}

GrabResult QtWindowManager::suppressTaskSwitching(QWidget& window) {
    // The grabs go through QWindow, not QWidget::grabKeyboard(): the latter would also send
    // every key of the program to that one widget, so the focused field could no longer
    // be typed into.
    if (!CanGrab()) return GrabResult::Unsupported;
    QWindow* handle = window.window()->windowHandle();
    // A window not shown yet has no native window and cannot be grabbed.
    if (!handle) return GrabResult::Refused;
    // A grab asked for again by the same program moves to the new window, so the old one is
    // not let go first: there is no moment without a grab. A window the X server does not
    // show yet is refused, and so is a grab another program holds.
    const bool keyboard = handle->setKeyboardGrabEnabled(true);
    const bool pointer = handle->setMouseGrabEnabled(true);
    if (!pointer && grabbing_ && grabbing_ != handle) {
        // The old window must not keep the pointer: the new one would get no clicks.
        grabbing_->setMouseGrabEnabled(false);
    }
    if (keyboard || pointer) grabbing_ = handle;
    return keyboard && pointer ? GrabResult::Held : GrabResult::Refused;
}

void QtWindowManager::allowTaskSwitching() {
    // A destroyed window has taken its grab with it.
    if (grabbing_) {
        grabbing_->setKeyboardGrabEnabled(false);
        grabbing_->setMouseGrabEnabled(false);
    }
    grabbing_ = nullptr;
}

bool QtWindowManager::holdsFront(QWidget& window) {
    if (const auto facts = x11::Facts(NativeId(window))) return x11::InFront(*facts);
    return window.isVisible() && !window.isMinimized() && window.isActiveWindow();
}

bool QtWindowManager::inView(QWidget& window) {
    if (const auto facts = x11::Facts(NativeId(window))) return x11::InView(*facts);
    return window.isVisible() && !window.isMinimized();
}

void QtWindowManager::bringBack(QWidget& window) {
    if (window.isMinimized()) window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
    window.show();
    x11::RequestFront(NativeId(window));
    window.raise();
    window.activateWindow();
}

void QtWindowManager::keepDisplayAwake(bool awake) {
    if (awake) {
        display_.keepAwake();
    } else {
        display_.letSleep();
    }
}

}  // namespace platterix
