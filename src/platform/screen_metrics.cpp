/*
 * Converts between twips and a screen's logical pixels, and places top-level windows from twips
 * rectangles. PerPixel gives the ratio that WorkArea and ApplyTwipsGeometry both multiply or
 * divide by.
 */
#include "screen_metrics.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace platterix {

namespace twips {

double PerPixel(const QScreen* screen) {
    if (!screen) screen = QGuiApplication::primaryScreen();
    const double dpi = screen ? screen->logicalDotsPerInchX() : 96.0;
    // At 96 dpi this is 15 twips a pixel and at 144 dpi 10; no screen, or a dpi of zero or less,
    // counts as 96.
    return 1440.0 / (dpi > 0 ? dpi : 96.0);
}

QSizeF WorkArea() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return {};
    const double perPixel = PerPixel(screen);
    const QRect area = screen->availableGeometry();
    return {area.width() * perPixel, area.height() * perPixel};
}

}  // namespace twips

void ApplyTwipsGeometry(QWidget& window, const TwipsRect& rect, bool fixedSize) {
    const double perPixel = twips::PerPixel(window.screen());
    // A size never drops below one pixel: a width of 0 twips gives 0 pixels, raised to 1.
    const QSize size(std::max(1, twips::ToPixels(rect.width, perPixel)),
                     std::max(1, twips::ToPixels(rect.height, perPixel)));
    if (fixedSize) {
        window.setFixedSize(size);
    } else {
        window.resize(size);
    }
    // The size is set first, so a parked window keeps its size while hidden.
    if (rect.isParked()) {
        window.hide();
        return;
    }
    window.move(twips::ToPixels(rect.left, perPixel), twips::ToPixels(rect.top, perPixel));
    if (!window.isVisible()) window.show();
}

}  // namespace platterix
