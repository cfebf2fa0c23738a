#include "jukebox_screen/invite_share.h"

#include <algorithm>

namespace platterix {

int PhoneInviteQrSide(int panelWidth, int panelHeight, int modules) {
    if (modules <= 0) return 0;
    const int room = std::min(panelWidth * 2 / 5, panelHeight / 4);
    // Below two pixels a module a camera hardly reads it: the code may take up to half the
    // width for them, while the panel has that much.
    const int readable = kReadablePixelsPerModule * modules;
    const bool roomForReadable = readable <= panelWidth / 2 && readable <= panelHeight / 4;
    const int perModule = std::max(room / modules, roomForReadable ? kReadablePixelsPerModule : 1);
    return perModule * modules;
}

QRect PhoneInviteRect(const QRect& panel, int modules) {
    if (panel.isEmpty() || modules <= 0) return {};
    const int side = PhoneInviteQrSide(panel.width() - 2 * kInviteMargin, panel.height(), modules);
    const int height = side + 2 * kInviteMargin;
    return {panel.left() + 1, panel.bottom() - height, panel.width() - 2, height};
}

QRect PanelAbove(const QRect& panel, const QRect& obstacle) {
    if (!panel.intersects(obstacle)) return panel;
    QRect above = panel;
    above.setBottom(std::min(panel.bottom(), obstacle.top() - 1));
    return above.isValid() ? above : QRect();
}

int QueueLinesClearOf(const QList<QRect>& lines, std::optional<int> inviteTop) {
    if (!inviteTop) return int(lines.size());
    // The first line that reaches the invitation, and every line after it, are left out.
    const auto reaching = std::find_if(lines.begin(), lines.end(),
                                       [&](const QRect& line) { return line.bottom() >= *inviteTop; });
    return int(reaching - lines.begin());
}

}  // namespace platterix
