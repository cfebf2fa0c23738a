#include "taskbar_proxy.h"

#include "jukebox_context.h"
#include "jukebox_screen/jukebox_window.h"

#include <QEvent>
#include <QTimer>

namespace platterix {

TaskbarProxy::TaskbarProxy(JukeboxContext& context, std::function<JukeboxWindow&()> screen)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint),
      context_(context),
      screen_(std::move(screen)) {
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
    JukeboxWindow& screen = screen_();
    JukeboxWindow::restart(screen.Timer1);
    JukeboxWindow::restart(screen.Timer2);
    JukeboxWindow::restart(screen.Timer4);
    if (screen.state.StreamStarted.toInt() == 4) JukeboxWindow::restart(screen.Timer5);
    screen.comeForward();
}

bool TaskbarProxy::event(QEvent* event) {
    const bool handled = QWidget::event(event);
    if (event->type() == QEvent::WindowActivate && !activating_) {
        // The user clicked the task-bar button: act, then go back to the task bar.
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
