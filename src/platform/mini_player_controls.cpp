/*
 * Paints the small player's controls by hand and turns mouse presses into slider positions.
 * PlayPauseButton draws a rounded face with a triangle or two bars. MiniSlider converts between
 * pixel x and value through one knob-inset span in valueAt and xOf, so a click lands where the
 * knob is then drawn. FittedText draws one centred line at the largest pixel size that fits its
 * height, shrinking or eliding its width. All three share the colours below and draw the focus
 * outline last, with antialiasing off.
 */
#include "mini_player_controls.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <algorithm>
#include <cmath>

namespace platterix {
namespace {

const QColor kFace(52, 52, 52);
const QColor kFacePressed(80, 80, 80);
const QColor kInk(215, 215, 215);
const QColor kInkDisabled(105, 105, 105);
const QColor kGroove(70, 70, 70);
const QColor kAccent(0, 200, 0);

// The half-pixel inset puts a one-pixel pen exactly on the widget's edge pixels; callers switch
// antialiasing off first so the line stays sharp.
void drawFocus(QPainter& painter, const QWidget& widget) {
    if (!widget.hasFocus()) return;
    painter.setPen(QPen(kAccent, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRectF(widget.rect()).adjusted(0.5, 0.5, -0.5, -0.5));
}

}  // namespace

PlayPauseButton::PlayPauseButton(QWidget* parent) : QAbstractButton(parent) {
    // StrongFocus lets tab and click give the button focus, which drawFocus then outlines.
    setFocusPolicy(Qt::StrongFocus);
}

void PlayPauseButton::setPlaying(bool playing) {
    // An unchanged state costs no repaint, so callers may report it as often as they like.
    if (playing_ == playing) return;
    playing_ = playing;
    update();
}

void PlayPauseButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF face = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const double radius = std::max(1.0, face.height() / 6);
    painter.setPen(Qt::NoPen);
    painter.setBrush(isDown() ? kFacePressed : kFace);
    painter.drawRoundedRect(face, radius, radius);

    // The icon keeps a quarter of the width on each side, at least 1.5 pixels: a 24-pixel face
    // leaves an icon of about 12 by 12.
    const double inset = std::max(1.5, face.width() / 4);
    const QRectF icon = face.adjusted(inset, inset, -inset, -inset);
    painter.setBrush(isEnabled() ? kInk : kInkDisabled);
    if (playing_) {
        // Two bars of a third each leave a third between them as the gap.
        const double bar = icon.width() / 3;
        painter.drawRect(QRectF(icon.left(), icon.top(), bar, icon.height()));
        painter.drawRect(QRectF(icon.right() - bar, icon.top(), bar, icon.height()));
    } else {
        painter.drawPolygon(QPolygonF{{icon.left(), icon.top()},
                                      {icon.right(), icon.center().y()},
                                      {icon.left(), icon.bottom()}});
    }
    painter.setRenderHint(QPainter::Antialiasing, false);
    drawFocus(painter, *this);
}

MiniSlider::MiniSlider(Shape shape, QWidget* parent) : QAbstractSlider(parent), shape_(shape) {
    setOrientation(Qt::Horizontal);
    setFocusPolicy(Qt::StrongFocus);
}

int MiniSlider::knobWidth() const {
    // The bar's knob is two thirds of the height, at least 3 pixels; the wedge has no knob, so its
    // span is the whole width.
    return shape_ == Shape::Bar ? std::max(3, height() * 2 / 3) : 0;
}

int MiniSlider::valueAt(double x) const {
    // x is a pixel's left edge: its centre tells the place.
    const double knob = knobWidth();
    const double span = std::max(1.0, width() - knob);
    const double fraction = std::clamp((x + 0.5 - knob / 2) / span, 0.0, 1.0);
    return minimum() + static_cast<int>(std::lround(fraction * (double(maximum()) - minimum())));
}

double MiniSlider::xOf(int value) const {
    const double knob = knobWidth();
    const double span = std::max(1.0, width() - knob);
    // A range of at least 1 keeps an empty range (maximum equal to minimum) from dividing by zero.
    const double range = std::max(1.0, double(maximum()) - minimum());
    return knob / 2 + span * (value - minimum()) / range;
}

void MiniSlider::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // An empty range paints like a disabled slider, and mousePressEvent refuses it as well.
    const bool active = isEnabled() && maximum() > minimum();
    const QColor fill = active ? kAccent : kGroove;
    const double x = active ? xOf(sliderPosition()) : 0;
    painter.setPen(Qt::NoPen);

    if (shape_ == Shape::Bar) {
        const double groove = std::max(2.0, height() / 4.0);
        const QRectF track(0, (height() - groove) / 2, width(), groove);
        painter.setBrush(kGroove);
        painter.drawRect(track);
        if (active) {
            painter.setBrush(fill);
            painter.drawRect(QRectF(track.left(), track.top(), x, track.height()));
            const double knob = knobWidth();
            painter.setBrush(kInk);
            painter.drawEllipse(QRectF(x - knob / 2, (height() - knob) / 2, knob, knob));
        }
    } else {
        const double pad = 1.5;
        const QPolygonF wedge{
            {pad, height() - pad}, {width() - pad, height() - pad}, {width() - pad, pad}};
        painter.setBrush(kGroove);
        painter.drawPolygon(wedge);
        if (active) {
            QPainterPath path;
            path.addPolygon(wedge);
            // Clipping at x fills the wedge from the left up to the value while keeping its
            // triangle outline.
            painter.setClipRect(QRectF(0, 0, x, height()));
            painter.setBrush(fill);
            painter.drawPath(path);
            painter.setClipping(false);
        }
    }
    painter.setRenderHint(QPainter::Antialiasing, false);
    drawFocus(painter, *this);
}

void MiniSlider::mousePressEvent(QMouseEvent* event) {
    // Other buttons and empty ranges are ignored, so the event goes on to the parent.
    if (event->button() != Qt::LeftButton || maximum() <= minimum()) {
        event->ignore();
        return;
    }
    // Marking the slider down first lets mouseMoveEvent follow the drag until the left button
    // comes up.
    setSliderDown(true);
    setSliderPosition(valueAt(event->position().x()));
    event->accept();
}

void MiniSlider::mouseMoveEvent(QMouseEvent* event) {
    if (!isSliderDown()) {
        event->ignore();
        return;
    }
    setSliderPosition(valueAt(event->position().x()));
    event->accept();
}

void MiniSlider::mouseReleaseEvent(QMouseEvent* event) {
    // Only the left button ends a drag; releasing another button meanwhile leaves it going.
    if (!isSliderDown() || event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    setSliderDown(false);
    event->accept();
}

FittedText::FittedText(Overflow overflow, QWidget* parent) : QWidget(parent), overflow_(overflow) {
    // Clicks pass through the text to whatever lies under it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void FittedText::setText(const QString& text) {
    if (text_ == text) return;
    text_ = text;
    update();
}

void FittedText::setMaxPixelSize(int pixels) {
    maxPixelSize_ = std::max(1, pixels);
    update();
}

void FittedText::paintEvent(QPaintEvent*) {
    if (text_.isEmpty() || width() <= 0) return;
    QPainter painter(this);
    QFont f = font();
    // The text starts at the largest size allowed but never taller than the widget, and at least 1
    // pixel.
    int pixels = std::min(maxPixelSize_, std::max(1, height()));
    f.setPixelSize(pixels);
    if (overflow_ == Overflow::Shrink) {
        // Shrink a pixel at a time: a handful of steps at most for these sizes.
        while (pixels > 4 && QFontMetricsF(f).horizontalAdvance(text_) > width()) {
            f.setPixelSize(--pixels);
        }
    }
    painter.setFont(f);
    painter.setPen(isEnabled() ? kInk : kInkDisabled);
    const QString shown = overflow_ == Overflow::Elide
                              ? QFontMetrics(f).elidedText(text_, Qt::ElideRight, width())
                              : text_;
    painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, shown);
}

}  // namespace platterix
