#include "mini_player_layout.h"

#include <QtMath>

#include <algorithm>
#include <cmath>

namespace platterix {

MiniPlayerGeometry miniPlayerGeometry(QSize size) {
    MiniPlayerGeometry g;
    const int w = std::max(0, size.width());
    const int h = std::max(0, size.height());
    if (w == 0 || h == 0) return g;

    const int gap = std::max(1, qRound(h / 30.0));
    // The controls grow with the rectangle up to a comfortable size; the display takes the rest.
    int rowHeight = std::clamp(qRound(h * 0.3), 8, 48);
    int sliderHeight = std::clamp(qRound(h * 0.2), 5, 32);
    if (rowHeight + sliderHeight > h) {
        sliderHeight = h * 2 / 5;
        rowHeight = h - sliderHeight;
    }
    int displayHeight = h - rowHeight - sliderHeight;
    if (displayHeight < 4) {  // too low to show anything
        rowHeight += displayHeight;
        displayHeight = 0;
    }
    const int innerWidth = std::max(0, w - 2 * gap);

    g.display = QRect(0, 0, w, displayHeight);
    g.position = QRect(gap, displayHeight, innerWidth, sliderHeight);

    const int rowTop = displayHeight + sliderHeight;
    const int inner = std::max(1, rowHeight - gap);  // a gap below the row
    const int side = std::max(1, std::min(inner, w / 4));
    g.playPause = QRect(gap, rowTop + (inner - side) / 2, side, side);

    const int volumeWidth =
        std::min(std::max(side * 3 / 2, qRound(w * 0.22)), std::max(0, innerWidth - side));
    g.volume = QRect(w - gap - volumeWidth, rowTop, volumeWidth, inner);

    const int timeLeft = g.playPause.right() + 1 + gap;
    const int timeRight = g.volume.left() - gap;  // exclusive
    g.time = QRect(timeLeft, rowTop, std::max(0, timeRight - timeLeft), inner);
    g.fontPixelSize = std::max(5, qRound(inner * 0.75));
    return g;
}

QString playTimeText(double seconds) {
    if (!std::isfinite(seconds) || seconds < 0) seconds = 0;
    const auto whole = static_cast<long long>(std::floor(seconds));
    const long long hours = whole / 3600;
    const long long minutes = whole / 60 % 60;
    const long long secs = whole % 60;
    const QString ss = QStringLiteral("%1").arg(secs, 2, 10, QLatin1Char('0'));
    if (hours == 0) return QStringLiteral("%1:%2").arg(minutes).arg(ss);
    return QStringLiteral("%1:%2:%3").arg(hours).arg(minutes, 2, 10, QLatin1Char('0')).arg(ss);
}

QString elapsedAndTotalText(double elapsed, double total) {
    if (!(total > 0)) return playTimeText(elapsed);
    // The reported position may run a little past the length at the very end.
    return playTimeText(std::min(elapsed, total)) + u'/' + playTimeText(total);
}

}  // namespace platterix
