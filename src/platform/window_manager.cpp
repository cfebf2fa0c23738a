#include "window_manager.h"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

namespace platterix {

namespace {

// Only X11 lets a client grab the keyboard; other platforms refuse (some with a warning).
bool CanGrabKeyboard() {
    return QGuiApplication::platformName() == QLatin1String("xcb");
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

void QtWindowManager::suppressTaskSwitching(QWidget& window) {
    // The grab goes through QWindow, not QWidget::grabKeyboard(): the latter would also send
    // every key of the program to that one widget, so the focused field could no longer
    // be typed into.
    if (!CanGrabKeyboard()) return;
    QWindow* handle = window.window()->windowHandle();
    if (grabbing_ && grabbing_ != handle) grabbing_->setKeyboardGrabEnabled(false);
    grabbing_ = nullptr;
    // A window not shown yet has no native window and cannot be grabbed; a platform without
    // grabs refuses. Either way the window simply stays ungrabbed.
    if (handle && handle->setKeyboardGrabEnabled(true)) grabbing_ = handle;
}

void QtWindowManager::allowTaskSwitching() {
    // A destroyed window has taken its grab with it.
    if (grabbing_) grabbing_->setKeyboardGrabEnabled(false);
    grabbing_ = nullptr;
}

}  // namespace platterix
