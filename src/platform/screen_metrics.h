#pragma once

#include <QRect>
#include <QSizeF>

class QScreen;
class QWidget;

namespace platterix {

// Twips: 1440 per logical inch, so 15 per pixel at 96 dpi. Window positions and sizes, the
// work area and the display classes of the layouts are all in twips.
namespace twips {

// Twips per logical pixel of a screen (the primary screen when null).
double PerPixel(const QScreen* screen = nullptr);

inline int ToPixels(double twipsValue, double perPixel) {
    return static_cast<int>(twipsValue / perPixel + (twipsValue >= 0 ? 0.5 : -0.5));
}
inline double FromPixels(double pixels, double perPixel) {
    return pixels * perPixel;
}

// The primary screen's available geometry (the desktop area left by task bars), in twips.
QSizeF WorkArea();

}  // namespace twips

// A window's place and size in twips, as the layouts read and write them. A window whose
// left edge lies at or beyond kParkedLeft is parked: out of sight, its real window hidden.
struct TwipsRect {
    double left = 0;
    double top = 0;
    double width = 0;
    double height = 0;

    static constexpr double kParkedLeft = 100000;
    bool isParked() const { return left >= kParkedLeft; }
    bool operator==(const TwipsRect&) const = default;
};

// Puts a top-level widget where a twips rectangle says: parked rectangles hide it, others
// show it there (the size is the widget's own size, without the window manager's frame).
// `fixedSize` also fixes the size so the user cannot change it.
void ApplyTwipsGeometry(QWidget& window, const TwipsRect& rect, bool fixedSize = false);

}  // namespace platterix
