/*
 * Drawing helpers and small widgets for the jukebox screen. LineFitsHeight checks a label-centred
 * line's ink, and ShrunkToFit steps a font down until a predicate passes. PageScrollBar rebuilds a
 * style sheet whenever its button width or letters button changes, and computes its button
 * rectangles to match that sheet's margins for hit-testing and painting. The line, frame, hatch
 * and cover widgets paint inside their own geometry; CoverElement and ClickableLabel share
 * ClickReporter's press-then-click logic.
 */
#include "elements.h"

#include "cover_picture.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace platterix {

bool LineFitsHeight(const QFontMetrics& metrics, int height) {
    static const QString kTallAndDeep = QStringLiteral("\u00c5\u00c9\u00d6gjpqy|");
    const QRect ink = metrics.tightBoundingRect(kTallAndDeep);
    // The line's top when centred; ascent plus ink.top (negative above the baseline) gives the
    // ink's top, ascent plus ink.bottom its bottom. Height 20, metrics height 16, ascent 13, ink
    // top -14: lineTop 2, 2+13-14 = 1, inside.
    const int lineTop = (height - metrics.height()) / 2;
    return metrics.height() <= height && lineTop + metrics.ascent() + ink.top() >= 0 &&
           lineTop + metrics.ascent() + ink.bottom() < height;
}

QFont ShrunkToFit(QFont font, const std::function<bool(const QFontMetrics&)>& fits,
                  double smallest) {
    // A font sized in pixels has no point size to make smaller: a pixel at a time.
    if (font.pixelSize() > 0) {
        // Pixel sizes are whole: a smallest of 4.5 becomes 5, and never below 1.
        const int least = std::max(1, int(std::ceil(smallest)));
        // Ends at the first size that fits, or at the floor even if that still does not fit.
        while (font.pixelSize() > least && !fits(QFontMetrics(font))) {
            font.setPixelSize(font.pixelSize() - 1);
        }
        return font;
    }
    while (font.pointSizeF() > smallest && !fits(QFontMetrics(font))) {
        // The last step lands exactly on `smallest`: from 4.3 with smallest 4 the next is 4, not
        // 3.8, and the loop ends.
        font.setPointSizeF(std::max(smallest, font.pointSizeF() - 0.5));
    }
    return font;
}

PageScrollBar::PageScrollBar(QWidget* parent) : QScrollBar(Qt::Horizontal, parent) {
    // buttonWidth_ starts at 0, so this call also builds the first style sheet.
    setButtonWidth(18);
    // A scroll bar's own menu ("Scroll here", "Left edge" ...) is a window of its own: none on
    // the locked screen, and none over its letters button.
    setContextMenuPolicy(Qt::PreventContextMenu);
}

void PageScrollBar::setButtonWidth(int pixels) {
    // Below one pixel becomes one; an unchanged width keeps the current style sheet.
    pixels = std::max(1, pixels);
    if (pixels == buttonWidth_) return;
    buttonWidth_ = pixels;
    applyStyle();
}

void PageScrollBar::setLettersButton(bool shown) {
    if (shown == letters_) return;
    letters_ = shown;
    applyStyle();
}

void PageScrollBar::applyStyle() {
    const QString width = QString::number(buttonWidth_);
    // The letters button takes its room at the right, between the track and the next button.
    const QString right = QString::number(buttonWidth_ + (letters_ ? lettersWidth() : 0));
    // %1 is the button width, %2 the right margin; the built-in arrows are hidden because
    // paintEvent draws its own.
    setStyleSheet(QStringLiteral(
        "QScrollBar:horizontal { background: #1b0d18; border: 1px solid #5a2a48;"
        " margin: 0 %2px 0 %1px; }"
        "QScrollBar::handle:horizontal { background: qlineargradient(x1:0, y1:0, x2:0, y2:1,"
        " stop:0 #ffd65a, stop:1 #c08a10); min-width: %1px; border-radius: 3px; }"
        "QScrollBar::add-line:horizontal { subcontrol-origin: margin; subcontrol-position: right;"
        " width: %1px; background: #5a2a48; }"
        "QScrollBar::sub-line:horizontal { subcontrol-origin: margin; subcontrol-position: left;"
        " width: %1px; background: #5a2a48; }"
        "QScrollBar::left-arrow:horizontal, QScrollBar::right-arrow:horizontal {"
        " width: 0px; height: 0px; background: none; }"
        "QScrollBar::add-page:horizontal, QScrollBar::sub-page:horizontal { background: none; }")
                      .arg(width, right));
}

QRect PageScrollBar::previousButton() const {
    // At most half the bar each, so on a narrow bar the two buttons meet in the middle instead of
    // overlapping.
    return QRect(0, 0, std::min(buttonWidth_, width() / 2), height());
}

QRect PageScrollBar::nextButton() const {
    const int w = std::min(buttonWidth_, width() / 2);
    return QRect(width() - w, 0, w, height());
}

QRect PageScrollBar::lettersButton() const {
    if (!letters_) return {};
    const QRect next = nextButton();
    // Squeezed into what the page buttons leave, down to zero width; an empty rectangle then takes
    // no press and paints nothing.
    const int w = std::min(lettersWidth(), std::max(0, width() - 2 * next.width()));
    return QRect(next.left() - w, 0, w, height());
}

void PageScrollBar::mousePressEvent(QMouseEvent* event) {
    // A press here never reaches the scroll bar, so it turns no page; only the left button emits,
    // other buttons are swallowed.
    if (lettersButton().contains(event->position().toPoint())) {
        event->accept();
        if (event->button() == Qt::LeftButton) emit lettersPressed();
        return;
    }
    QScrollBar::mousePressEvent(event);
}

void PageScrollBar::paintEvent(QPaintEvent* event) {
    QScrollBar::paintEvent(event);
    // An arrow on each button, pointing the way it turns, greyed where it cannot turn further.
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    const auto arrow = [&p](const QRect& button, bool pointsRight, bool active) {
        // A triangle 55 % of the button's smaller side, centred; the sign of dx puts its tip right
        // or left.
        const double size = std::min(button.width(), button.height()) * 0.55;
        const QPointF c = QRectF(button).center();
        const double dx = (pointsRight ? 1 : -1) * size / 2;
        const QPointF points[] = {{c.x() + dx, c.y()},
                                  {c.x() - dx, c.y() - size / 2},
                                  {c.x() - dx, c.y() + size / 2}};
        p.setBrush(active ? QColor(0xff, 0xd6, 0x5a) : QColor(0x8a, 0x6a, 0x50));
        p.drawPolygon(points, 3);
    };
    arrow(previousButton(), false, value() > minimum());
    arrow(nextButton(), true, value() < maximum());
    if (const QRect letters = lettersButton(); !letters.isEmpty()) {
        p.fillRect(letters.adjusted(1, 1, -1, -1), QColor(0x5a, 0x2a, 0x48));
        QFont font = p.font();
        font.setBold(true);
        // Three fifths of the height, capped at a third of the width, at least 6: a 27-wide,
        // 30-high button gets min(18, 9) = 9 pixels.
        font.setPixelSize(std::max(6, std::min(letters.height() * 3 / 5, letters.width() / 3)));
        p.setFont(font);
        p.setPen(QColor(0xff, 0xd6, 0x5a));
        p.drawText(letters, Qt::AlignCenter, QStringLiteral("A\u2013Z"));
    }
}

LineElement::LineElement(const QColor& colour, int width, QWidget* parent)
    : QWidget(parent), colour_(colour), width_(width) {
    // Lines and frames lie over other elements; the mouse passes through to what is under them.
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
    // The line's bounding box grown by half the width each side: from (10,50) to (90,50) at width
    // 6 gives 7,47 to 93,53, room for the square caps.
    const QRectF box =
        QRectF(line_.p1(), line_.p2()).normalized().adjusted(-half, -half, half, half);
    setGeometry(box.toAlignedRect());
    update();
}

void LineElement::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setPen(QPen(colour_, width_, Qt::SolidLine, Qt::SquareCap));
    // The line is held in the parent's coordinates; shifting by the widget's position draws it in
    // its own.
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
    // The pen straddles its path, so insetting by half the width keeps the whole border inside the
    // widget.
    p.drawRect(QRectF(rect()).adjusted(half, half, -half, -half));
}

HatchPanel::HatchPanel(const QColor& back, const QColor& fill, QWidget* parent)
    : QWidget(parent), back_(back), fill_(fill) {
    setFocusPolicy(Qt::NoFocus);
}

void HatchPanel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), back_);
    // The hatch goes over a solid fill so the gaps between its lines show the back colour.
    p.fillRect(rect(), QBrush(fill_, Qt::DiagCrossPattern));
}

void ClickReporter::press(QMouseEvent* event) {
    // Cleared again on release, so a release with another button reports no click.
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
    emit pictureRectChanged();
}

void CoverElement::clearPicture() {
    picture_ = QImage();
    update();
    emit pictureRectChanged();
}

QRect CoverElement::pictureRect() const {
    return FitPictureInto(picture_.size(), rect());
}

void CoverElement::paintEvent(QPaintEvent*) {
    if (picture_.isNull()) return;
    // The cell's background stays around a picture that is not of the cell's shape.
    QPainter p(this);
    const QRect shown = pictureRect();
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(shown, picture_);
    p.setPen(QPen(QColor(0, 0, 0), 1));
    p.drawRect(shown.adjusted(0, 0, -1, -1));
}

ClickableLabel::ClickableLabel(QWidget* parent) : QLabel(parent) {
    setFocusPolicy(Qt::NoFocus);
}

void ClickableLabel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::TextAntialiasing);
    constexpr int flags = Qt::AlignCenter | Qt::TextWordWrap;
    // Smaller until the wrapped text fits the box.
    p.setFont(ShrunkToFit(
        font(),
        [this](const QFontMetrics& m) {
            // The wrapped text's bounding box must lie wholly inside the label, tried from the
            // label's font down to 5.
            return rect().contains(m.boundingRect(rect(), flags, text()));
        },
        5));
    p.setPen(palette().color(QPalette::WindowText));
    // The shrunk font is set on the painter only; the label keeps its own font as the starting
    // size for the next paint.
    p.drawText(rect(), flags, text());
}

}  // namespace platterix
