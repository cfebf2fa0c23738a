/*
 * Pure geometry helpers that fit the jukebox screen to a display. They shorten the song list so it
 * stays clear of the Back button, grow a rectangle to a minimum size while keeping it inside
 * bounds, list the monitor areas the screen leaves uncovered, and keep the task-bar title
 * non-empty. Each function takes values and returns a value, with no shared state.
 */
#include "jukebox_screen/screen_fitting.h"

#include <algorithm>
#include <cmath>

namespace platterix {

LayoutRect SongListClearOf(const LayoutRect& list, const LayoutRect& backButton, float gap) {
    LayoutRect clear = list;
    // This is the distance from the list's top to `gap` above the button. It is used only when the
    // list starts above the button and its bottom reaches past that line. Example: list top 100
    // and height 500, button top 560, gap 10: room is 450, and 600 > 550, so the height becomes
    // 450.
    const float room = backButton.top - gap - list.top;
    if (list.top < backButton.top && list.top + list.height > backButton.top - gap)
        clear.height = std::max(0.0f, room);
    return clear;
}

QRect GrowInPlace(const QRect& designed, const QSize& minimum, const QRect& bounds) {
    // The size is at least `minimum` but never more than `bounds`, so the max() that follows can
    // always keep the rectangle inside.
    const int width = std::min(std::max(designed.width(), minimum.width()), bounds.width());
    const int height = std::min(std::max(designed.height(), minimum.height()), bounds.height());
    const int right = std::min(designed.x() + designed.width(), bounds.x() + bounds.width());
    const int bottom = std::min(designed.y() + designed.height(), bounds.y() + bounds.height());
    // The left and top edges are worked back from the kept right and bottom edges, then clamped to
    // the bounds. Example: designed x 50 and width 100 (right 150), minimum width 200, bounds x 0:
    // left = max(0, -50) = 0.
    const int left = std::max(bounds.x(), right - width);
    const int top = std::max(bounds.y(), bottom - height);
    return QRect(left, top, width, height);
}

QList<QRect> UncoveredParts(const QList<QRect>& monitors, const QRect& screen) {
    QList<QRect> parts;
    const auto add = [&parts](const QRect& part) {
        // Empty bands, duplicates and anything past kMaxUncoveredParts are dropped here.
        if (!part.isEmpty() && !parts.contains(part) && parts.size() < kMaxUncoveredParts)
            parts.append(part);
    };
    for (const QRect& monitor : monitors) {
        const QRect shared = monitor.intersected(screen);
        // A monitor that shares nothing with the screen is left uncovered as a whole.
        if (shared.isEmpty()) {
            add(monitor);
            continue;
        }
        // Above and below the shared part across the whole monitor, then beside it.
        add(QRect(QPoint(monitor.left(), monitor.top()),
                  QPoint(monitor.right(), shared.top() - 1)));
        add(QRect(QPoint(monitor.left(), shared.bottom() + 1),
                  QPoint(monitor.right(), monitor.bottom())));
        // The side bands span only the shared rows, so they never overlap the top and bottom
        // bands. A band whose far corner comes before its near corner is empty, and add() drops
        // it.
        add(QRect(QPoint(monitor.left(), shared.top()), QPoint(shared.left() - 1, shared.bottom())));
        add(QRect(QPoint(shared.right() + 1, shared.top()),
                  QPoint(monitor.right(), shared.bottom())));
    }
    return parts;
}

QString TaskbarTitle(const QString& caption) {
    // An empty caption becomes a single blank.
    return caption.isEmpty() ? QStringLiteral(" ") : caption;
}

}  // namespace platterix
