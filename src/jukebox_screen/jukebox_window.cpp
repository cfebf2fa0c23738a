#include "jukebox_window.h"

#include "startup/jukebox_context.h"

#include <QGuiApplication>
#include <QScreen>

namespace platterix {

JukeboxWindow::JukeboxWindow(JukeboxContext& context, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::Tool), context_(context) {
    setWindowTitle(QStringLiteral("800x600"));
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, Qt::black);
    setPalette(colours);
    Timer1.setInterval(300);
    Timer2.setInterval(30000);
    Timer4.setInterval(45000);
    Timer5.setInterval(500);
    Form_Load();
}

void JukeboxWindow::Form_Load() {
    state = ScreenState();
    Timer2.stop();
    Timer4.stop();
    Timer5.stop();
    restart(Timer1);
    Form_Resize();
}

void JukeboxWindow::restart(QTimer& timer) {
    timer.stop();
    timer.start();
}

void JukeboxWindow::stopTimers() {
    Timer1.stop();
    Timer2.stop();
    Timer4.stop();
    Timer5.stop();
}

void JukeboxWindow::Move(double left, double top, double width, double height) {
    const bool resized = width != rect_.width || height != rect_.height;
    rect_ = {left, top, width, height};
    if (resized) {
        Form_Resize();
    } else {
        applyPlace();
    }
}

void JukeboxWindow::Form_Resize() {
    // The screen covers the whole display; while start-up has not released it, it waits
    // parked off-screen.
    const QScreen* screen = QGuiApplication::primaryScreen();
    const double perPixel = twips::PerPixel(screen);
    const QRect area = screen ? screen->geometry() : QRect(0, 0, 800, 600);
    rect_.left = state.ScreenReady == u"0" ? TwipsRect::kParkedLeft : 0;
    rect_.top = 0;
    rect_.width = area.width() * perPixel;
    rect_.height = area.height() * perPixel;
    applyPlace();
    SavedScreenWidth = rect_.width;
    SavedScreenHeight = rect_.height;
}

void JukeboxWindow::resetForReload() {
    state.resetForReload();
    Timer4.stop();
    Timer5.stop();
    Timer2.stop();
    restart(Timer1);
}

void JukeboxWindow::applyPlace() {
    ApplyTwipsGeometry(*this, rect_);
}

void JukeboxWindow::comeForward() {
    Form_Resize();
    context_.windowManager.makeTopmost(*this);
    raise();
    activateWindow();
}

}  // namespace platterix
