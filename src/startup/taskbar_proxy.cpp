#include "taskbar_proxy.h"

#include "context/jukebox_context.h"

#include <QEvent>
#include <QTimer>
#include <QWindowStateChangeEvent>

namespace platterix {

TaskbarProxy::TaskbarProxy(JukeboxContext& context, std::function<void()> bringScreenBack)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint),
      context_(context),
      bringScreenBack_(std::move(bringScreenBack)) {
    setWindowTitle(QStringLiteral("Platterix 1.0"));
    setFixedSize(1, 1);
    move(-1, -1);  // nothing of it shows even where no window manager minimises it
}

void TaskbarProxy::showInTaskbar() {
    showMinimized();
}

void TaskbarProxy::hideFromTaskbar() {
    hide();
}

void TaskbarProxy::Form_Activate() {
    if (context_.markers.ProxyReadiness != StartupMarkers::kProxyReady) return;
    bringScreenBack_();
}

bool TaskbarProxy::event(QEvent* event) {
    const bool handled = QWidget::event(event);
    // The user's click on the task-bar button restores the proxy (or, where nothing minimises
    // windows, activates it). An activation while it stays minimised only passes the focus
    // through the program, as when another window hides, and must not bring the screen back.
    bool clicked = false;
    if (event->type() == QEvent::WindowStateChange) {
        const auto* change = static_cast<QWindowStateChangeEvent*>(event);
        clicked = change->oldState().testFlag(Qt::WindowMinimized) && !isMinimized();
    } else if (event->type() == QEvent::WindowActivate) {
        clicked = !isMinimized();
    }
    if (clicked && !activating_ && isVisible()) {
        activating_ = true;
        Form_Activate();
        QTimer::singleShot(0, this, [this] {
            if (isVisible()) showMinimized();
            activating_ = false;
        });
    }
    return handled;
}

}  // namespace platterix
