/*
 * Draws the phone invitation as a black strip with a green top edge, the QR picture square at its
 * right and the invitation's text lines at its left, shrunk until they fit. show stores the
 * picture and the lines, then sizes the widget from the panel rectangle that place last stored;
 * place works out the widget's rectangle through PhoneInviteRect and the QR side from its height.
 * A null picture keeps the widget hidden, and setPanelVisible shows it only while a picture is
 * held.
 */
#include "jukebox_screen/phone_invite.h"

#include <QPainter>

#include <algorithm>

namespace platterix {

namespace {

const QColor kQueueGreen(0, 255, 0);
constexpr int kMargin = kInviteMargin;

}  // namespace

PhoneInvite::PhoneInvite(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("PhoneInvite"));
    setAttribute(Qt::WA_TransparentForMouseEvents);  // nothing to click: it is for phones
    hide();
}

void PhoneInvite::show(const QImage& qr, const QString& words) {
    qr_ = qr;
    lines_ = words.split(u'\n');
    setAccessibleName(words);
    if (qr_.isNull()) {
        hide();
        return;
    }
    // Uses the panel last given to place; before any place call it is empty, so no geometry is set
    // yet.
    place(panel_);
    QWidget::show();
    raise();
    update();
}

void PhoneInvite::place(const QRect& panel) {
    panel_ = panel;
    if (qr_.isNull() || panel.isEmpty()) return;
    const QRect placed = PhoneInviteRect(panel, qr_.width());
    // The QR side is the strip's height less one margin above and one below.
    qrSide_ = placed.height() - 2 * kMargin;
    setGeometry(placed);
    raise();
    update();
}

void PhoneInvite::setPanelVisible(bool visible) {
    setVisible(visible && hasCode());
    if (!isHidden()) raise();
}

void PhoneInvite::paintEvent(QPaintEvent*) {
    if (qr_.isNull()) return;
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    painter.setPen(kQueueGreen);
    painter.drawLine(0, 0, width(), 0);
    const QRect code(width() - kMargin - qrSide_, kMargin, qrSide_, qrSide_);
    painter.drawImage(code, qr_);  // whole pixels per module: no smoothing needed
    // The words, as large as fit beside the code.
    const QRect text(kMargin, kMargin, code.left() - 2 * kMargin, qrSide_);
    // When the margins leave no width beside the code, only the code is drawn.
    if (text.width() <= 0) return;
    QFont font = this->font();
    // Starts at three quarters of each line's equal share of the height, e.g. height 100 and 2
    // lines give 100 / 2 * 3 / 4 = 37, then steps down; if nothing fits the loop ends at 5.
    int size = std::max(6, text.height() / std::max<int>(1, int(lines_.size())) * 3 / 4);
    for (; size > 5; --size) {
        font.setPixelSize(size);
        const QFontMetrics metrics(font);
        int widest = 0;
        for (const QString& line : lines_) widest = std::max(widest, metrics.horizontalAdvance(line));
        if (widest <= text.width() && metrics.height() * lines_.size() <= text.height()) break;
    }
    font.setPixelSize(size);
    painter.setFont(font);
    const QFontMetrics metrics(font);
    QString shown;
    for (const QString& line : lines_) {
        if (!shown.isEmpty()) shown += u'\n';
        // Lines still too wide at the final size are cut in the middle.
        shown += metrics.elidedText(line, Qt::ElideMiddle, text.width());
    }
    painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, shown);
}

}  // namespace platterix
