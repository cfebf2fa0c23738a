/*
 * Builds the start-up window at a fixed size given in twips, centres it on the primary screen and
 * paints the picture, line and caption in twips converted to pixels. A single-shot timer runs the
 * caller's timer step 2000 ms after construction. A close that comes first runs that step itself.
 * The flags timerStepDone_ and closed_ keep the timer step to one run and make a later close only
 * accept the event.
 */
#include "splash_window.h"

#include "platform/artwork.h"
#include "platform/screen_metrics.h"
#include "platterix_version.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

namespace platterix {

namespace {

// Both sizes are in twips and pass through twips::ToPixels with the primary screen's twips per
// pixel.
constexpr double kWidth = 5052;   // twips
constexpr double kHeight = 2880;  // twips

}  // namespace

SplashWindow::SplashWindow(std::function<void()> timerStep, std::function<void()> closeStep)
    : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint),
      timerStep_(std::move(timerStep)),
      closeStep_(std::move(closeStep)) {
    setWindowTitle(QStringLiteral("Platterix"));
    const double perPixel = twips::PerPixel();
    const QSize size(twips::ToPixels(kWidth, perPixel), twips::ToPixels(kHeight, perPixel));
    setFixedSize(size);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        move(screen->geometry().center() - QPoint(size.width() / 2, size.height() / 2));
    }
    Timer1.setInterval(2000);
    Timer1.setSingleShot(true);
    connect(&Timer1, &QTimer::timeout, this, &SplashWindow::Timer1_Timer);
    Timer1.start();
}

void SplashWindow::Timer1_Timer() {
    // Stopping matters when closeEvent calls this before the tick, so the timer cannot fire
    // afterwards.
    Timer1.stop();
    if (timerStepDone_) return;
    timerStepDone_ = true;
    timerStep_();
}

void SplashWindow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.drawImage(rect(), artwork::SplashPicture(size()));
    const double perPixel = twips::PerPixel(screen());
    // Each painted position is a twips value divided by the twips per pixel of the window's
    // current screen.
    auto px = [perPixel](double twipsValue) { return twipsValue / perPixel; };
    p.setPen(QPen(QColor(0xC0, 0xC0, 0xC0), 2));
    p.drawLine(QPointF(px(180), px(2544)), QPointF(px(4920), px(2544)));
    QFont caption(QStringLiteral("Arial"));
    caption.setPointSizeF(7.2);
    p.setFont(caption);
    p.setPen(Qt::white);
    const QPointF at(px(144), px(2328));
    // The caption's box runs from its top-left point to the window's right edge and down to the
    // grey line, 216 twips tall.
    p.drawText(QRectF(at, QSizeF(width() - at.x(), px(2544 - 2328))), Qt::AlignLeft | Qt::AlignTop,
               QStringLiteral("Platterix " PLATTERIX_VERSION "  \u00B7  the jukebox simulator for your PC"));
}

void SplashWindow::closeEvent(QCloseEvent* event) {
    event->accept();
    if (closed_) return;
    // Closed before its timer: the main windows are shown all the same, so the program never
    // ends up without a window. (The timer step's own close is absorbed by this one.)
    if (!timerStepDone_) Timer1_Timer();
    // Set before closeStep_ runs, so any later closeEvent returns at the check above.
    closed_ = true;
    closeStep_();
}

}  // namespace platterix
