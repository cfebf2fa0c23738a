#pragma once

#include <QList>
#include <QRect>

#include <optional>

namespace platterix {

// The phone invitation and the queue's lines share the queue panel: the invitation sits at
// its foot, and the queue shows the lines that end above it instead of running under it.

inline constexpr int kInviteMargin = 4;  // around the QR code, inside the invitation
inline constexpr int kReadablePixelsPerModule = 2;

// The QR code's side for a panel: at most 40 % of its width and a quarter of its height, a
// whole number of pixels per module of a code `modules` wide (with its quiet zone); at least
// kReadablePixelsPerModule where half the width allows, else at least one pixel per module.
int PhoneInviteQrSide(int panelWidth, int panelHeight, int modules);

// Where the invitation goes in `panel` for a code `modules` wide: across the panel, inside its
// border, at its foot. Empty for an empty panel or no code.
QRect PhoneInviteRect(const QRect& panel, int modules);

// The part of `panel` above `obstacle` (the small player where it sits in the panel's foot),
// the invitation's room; the whole panel when the two do not meet.
QRect PanelAbove(const QRect& panel, const QRect& obstacle);

// How many of the queue's lines, counted from the first, end above `inviteTop`: the lines
// are given top to bottom by their rectangles. A null `inviteTop` (no invitation): all.
int QueueLinesClearOf(const QList<QRect>& lines, std::optional<int> inviteTop);

}  // namespace platterix
