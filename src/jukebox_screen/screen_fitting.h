#pragma once

#include "jukebox_screen/layout.h"
#include "platform/physical_size.h"

#include <QList>
#include <QRect>
#include <QSize>
#include <QString>

namespace platterix {

// Sizes that keep the jukebox screen readable and touchable on any display, applied on top of
// the layout's fractions. Plain arithmetic; the window reads the display and applies them.

// The song list shortened, where needed, so that it ends `gap` pixels above the Back button
// below it and the button never covers its last row or its scroll arrow.
LayoutRect SongListClearOf(const LayoutRect& list, const LayoutRect& backButton, float gap);

// `designed` grown to at least `minimum`, keeping its right and bottom edges, and moved back
// inside `bounds` when growing would take it past their left or top edge.
QRect GrowInPlace(const QRect& designed, const QSize& minimum, const QRect& bounds);

// What of the display the jukebox screen, at `screen`, leaves uncovered: each monitor beside
// it whole, and of a monitor it covers in part (one that mirrors a larger area) the bands
// outside it; nothing of the monitor it covers. Empty monitors and repeats are left out, and
// so is everything past the first kMaxUncoveredParts parts (monitors come from the X server,
// where any program may add them; each part costs a window).
inline constexpr int kMaxUncoveredParts = 16;
QList<QRect> UncoveredParts(const QList<QRect>& monitors, const QRect& screen);

// The window title that shows `caption` in the task bar. The desktop puts the program's name
// in place of an empty title, so the empty caption is a single blank there.
QString TaskbarTitle(const QString& caption);

}  // namespace platterix
