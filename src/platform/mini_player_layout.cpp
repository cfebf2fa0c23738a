#include "mini_player_layout.h"

#include "platform/physical_size.h"

#include <QtMath>

#include <algorithm>
#include <cmath>

namespace platterix {

MiniPlayerMinimums TouchMinimums(double physicalDpi, double devicePixelRatio) {
    return {PixelsForMillimetres(kTouchTargetMillimetres, physicalDpi, devicePixelRatio),
            kMinimumTextPixels};
}

namespace {
// A time text at most this many characters wide, each about this part of the text size.
constexpr int kTimeCharacters = 11;
constexpr double kCharacterWidth = 0.65;
constexpr int kSliderMinimum = 5;
constexpr int kLargestGap = 3;
}  // namespace

QSize miniPlayerMinimumSize(MiniPlayerMinimums minimums) {
    if (minimums.buttonSide <= 0 && minimums.fontPixels <= 0) return {};
    const int gap = kLargestGap;
    const int timeWidth = qCeil(kTimeCharacters * kCharacterWidth * minimums.fontPixels);
    const int row = std::max(minimums.buttonSide, minimums.fontPixels) + gap;
    const int display = minimums.fontPixels + 2;  // a line of the song's name
    // The volume wedge is half as wide again as the button.
    const int volume = minimums.buttonSide * 3 / 2;
    return QSize(gap + minimums.buttonSide + gap + timeWidth + gap + volume + gap,
                 display + kSliderMinimum + row);
}

MiniPlayerGeometry miniPlayerGeometry(QSize size, MiniPlayerMinimums minimums) {
    MiniPlayerGeometry g;
    const int w = std::max(0, size.width());
    const int h = std::max(0, size.height());
    if (w == 0 || h == 0) return g;
    // A rectangle too small for the minimums shows its parts in proportion instead.
    const QSize least = miniPlayerMinimumSize(minimums);
    if (w < least.width() || h < least.height()) minimums = {};

    const int gap = std::clamp(qRound(h / 30.0), 1, kLargestGap);
    // The controls grow with the rectangle up to a comfortable size; the display takes the rest.
    const int leastRow = std::max(minimums.buttonSide, minimums.fontPixels) + gap;
    int rowHeight = std::max(std::clamp(qRound(h * 0.3), 8, 48), leastRow);
    int sliderHeight = std::clamp(qRound(h * 0.2), kSliderMinimum, 32);
    if (rowHeight + sliderHeight > h) {
        sliderHeight = std::min(h * 2 / 5, std::max(0, h - leastRow));
        rowHeight = h - sliderHeight;
    }
    int displayHeight = h - rowHeight - sliderHeight;
    const int leastDisplay = std::max(4, minimums.fontPixels);
    if (displayHeight < leastDisplay) {
        // The slider gives way to a line of the song's name, down to its own least height;
        // when even that is too little, the slider takes the room.
        const int taken = std::clamp(leastDisplay - displayHeight, 0,
                                     std::max(0, sliderHeight - kSliderMinimum));
        sliderHeight -= taken;
        displayHeight += taken;
        if (displayHeight < leastDisplay) {
            sliderHeight += displayHeight;
            displayHeight = 0;
        }
    }
    const int innerWidth = std::max(0, w - 2 * gap);

    g.display = QRect(0, 0, w, displayHeight);
    g.position = QRect(gap, displayHeight, innerWidth, sliderHeight);

    const int rowTop = displayHeight + sliderHeight;
    const int inner = std::max(1, rowHeight - gap);  // a gap below the row
    const int side = std::max(1, std::min(inner, std::max(w / 4, minimums.buttonSide)));
    g.playPause = QRect(gap, rowTop + (inner - side) / 2, side, side);

    const int volumeWidth =
        std::min(std::max({side * 3 / 2, qRound(w * 0.22), minimums.buttonSide}),
                 std::max(0, innerWidth - side));
    g.volume = QRect(w - gap - volumeWidth, rowTop, volumeWidth, inner);

    const int timeLeft = g.playPause.right() + 1 + gap;
    const int timeRight = g.volume.left() - gap;  // exclusive
    g.time = QRect(timeLeft, rowTop, std::max(0, timeRight - timeLeft), inner);
    g.fontPixelSize = std::max({5, qRound(inner * 0.75), minimums.fontPixels});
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
