/*
 * Covers the parts of the display a locked screen leaves bare, using frameless top windows in the
 * back colour with a centred logo. DisplayCovers keeps its covers in a list that only grows, and
 * cover() reuses them by index, hiding extras instead of destroying them.
 */
#include "display_covers.h"

#include <QPainter>

#include <algorithm>

namespace platterix {

namespace {

const QString kLogo = QStringLiteral("P    l    a    t    t    e    r    i    x");

}  // namespace

DisplayCover::DisplayCover(const QColor& back, const QColor& logo, QWidget* owner)
    : QWidget(owner, Qt::Window | Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint |
                         Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus),
      logo_(logo) {
    // Shown without activation, so that putting a cover up does not take activation from the
    // screen it belongs to.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    setWindowTitle(QStringLiteral("Platterix"));
    QPalette colours = palette();
    colours.setColor(QPalette::Window, back);
    setPalette(colours);
    setAutoFillBackground(true);
    // The owner's cursor, so the pointer looks the same over a cover as over the screen.
    if (owner) setCursor(owner->cursor());
}

void DisplayCover::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QFont font(QStringLiteral("Arial"));
    font.setBold(true);
    // One fortieth of the cover's height, never below 12 pixels: a 1080-pixel-high cover gets 27.
    font.setPixelSize(std::max(12, height() / 40));
    painter.setFont(font);
    painter.setPen(logo_);
    painter.drawText(rect(), Qt::AlignCenter, kLogo);
}

DisplayCovers::DisplayCovers(QWidget& owner, const QColor& back, const QColor& logo)
    : owner_(owner), back_(back), logo_(logo) {}

DisplayCovers::~DisplayCovers() = default;

void DisplayCovers::cover(const QList<QRect>& parts) {
    // Made once and kept for later calls, each named by the index it took.
    while (covers_.size() < static_cast<size_t>(parts.size())) {
        covers_.push_back(std::make_unique<DisplayCover>(back_, logo_, &owner_));
        covers_.back()->setObjectName(
            QStringLiteral("DisplayCover(%1)").arg(covers_.size() - 1));
    }
    for (size_t i = 0; i < covers_.size(); ++i) {
        DisplayCover& cover = *covers_[i];
        if (i >= static_cast<size_t>(parts.size())) {
            cover.hide();
            continue;
        }
        const QRect& part = parts[qsizetype(i)];
        // A cover already shown in the right place is neither moved nor raised again.
        if (cover.isVisible() && cover.geometry() == part) continue;
        cover.setGeometry(part);
        cover.show();
        cover.raise();
    }
}

}  // namespace platterix
