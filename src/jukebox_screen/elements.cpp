#include "elements.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace platterix {

LineElement::LineElement(const QColor& colour, int width, QWidget* parent)
    : QWidget(parent), colour_(colour), width_(width) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
}

void LineElement::setLine(const QLineF& line) {
    line_ = line;
    place();
}

void LineElement::setLineWidth(int width) {
    width_ = std::max(1, width);
    place();
}

void LineElement::setColour(const QColor& colour) {
    colour_ = colour;
    update();
}

void LineElement::place() {
    const double half = width_ / 2.0;
    const QRectF box =
        QRectF(line_.p1(), line_.p2()).normalized().adjusted(-half, -half, half, half);
    setGeometry(box.toAlignedRect());
    update();
}

void LineElement::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setPen(QPen(colour_, width_, Qt::SolidLine, Qt::SquareCap));
    p.drawLine(line_.translated(-QPointF(pos())));
}

FrameElement::FrameElement(const QColor& colour, int width, QWidget* parent)
    : QWidget(parent), colour_(colour), width_(width) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
}

void FrameElement::setBorderWidth(int width) {
    width_ = std::max(1, width);
    update();
}

void FrameElement::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const double half = width_ / 2.0;
    p.setPen(QPen(colour_, width_, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    p.drawRect(QRectF(rect()).adjusted(half, half, -half, -half));
}

HatchPanel::HatchPanel(const QColor& back, const QColor& fill, QWidget* parent)
    : QWidget(parent), back_(back), fill_(fill) {
    setFocusPolicy(Qt::NoFocus);
}

void HatchPanel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), back_);
    p.fillRect(rect(), QBrush(fill_, Qt::DiagCrossPattern));
}

void ClickReporter::press(QMouseEvent* event) {
    pressed_ = event->button();
    reportPress(event->button());
}

void ClickReporter::release(QWidget* self, QMouseEvent* event) {
    const bool over = self->rect().contains(event->position().toPoint());
    const bool same = event->button() == pressed_;
    pressed_ = Qt::NoButton;
    if (over && same) reportClick();
}

CoverElement::CoverElement(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::NoFocus);
}

void CoverElement::setPicture(const QImage& picture) {
    picture_ = picture;
    update();
}

void CoverElement::clearPicture() {
    picture_ = QImage();
    update();
}

void CoverElement::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (!picture_.isNull()) {
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(rect(), picture_);
        p.setPen(QPen(QColor(0, 0, 0), 1));
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}

ClickableLabel::ClickableLabel(QWidget* parent) : QLabel(parent) {
    setFocusPolicy(Qt::NoFocus);
}

void ClickableLabel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::TextAntialiasing);
    QFont fitted = font();
    const int flags = Qt::AlignCenter | Qt::TextWordWrap;
    // Smaller until the wrapped text fits the box.
    while (fitted.pointSizeF() > 5 &&
           !rect().contains(QFontMetrics(fitted).boundingRect(rect(), flags, text()))) {
        fitted.setPointSizeF(fitted.pointSizeF() - 0.5);
    }
    p.setFont(fitted);
    p.setPen(palette().color(QPalette::WindowText));
    p.drawText(rect(), flags, text());
}

}  // namespace platterix
