/*
 * Paints the program's pictures with QPainter from gradients and paths. SplashPicture,
 * DefaultCover and AppIcon each draw a record through paintRecord, with their own box and label
 * colour. LogoStrip and JukeboxCursor draw alone. Measures follow the image height or the given
 * box, so one call serves any size.
 */
#include "artwork.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>

namespace platterix::artwork {

namespace {

// A vinyl record centred in `box`: grooves, a sheen and a coloured label.
void paintRecord(QPainter& p, const QRectF& box, const QColor& label) {
    const QPointF centre = box.center();
    // The record fills the shorter side of the box, so it stays round in a box that is not square.
    // Every ring below is a fraction of this radius.
    const double r = std::min(box.width(), box.height()) / 2;
    QRadialGradient vinyl(centre, r);
    vinyl.setColorAt(0.0, QColor(40, 40, 44));
    vinyl.setColorAt(1.0, QColor(8, 8, 10));
    p.setPen(Qt::NoPen);
    p.setBrush(vinyl);
    p.drawEllipse(centre, r, r);
    p.setBrush(Qt::NoBrush);
    // Grooves run from 0.42 of the radius, just outside the label, in steps of 0.045. That makes
    // thirteen rings, the last at 0.96. The pen grows with the record but stays at least half a
    // pixel wide.
    for (double g = 0.42; g < 0.97; g += 0.045) {
        p.setPen(QPen(QColor(70, 70, 78, 90), std::max(0.5, r / 160)));
        p.drawEllipse(centre, r * g, r * g);
    }
    // The conical sheen starts at 45 degrees and has two faint bright wedges half a turn apart, at
    // 0.12 and 0.62. It is drawn just inside the outer edge.
    QConicalGradient sheen(centre, 45);
    sheen.setColorAt(0.0, QColor(255, 255, 255, 0));
    sheen.setColorAt(0.12, QColor(255, 255, 255, 38));
    sheen.setColorAt(0.25, QColor(255, 255, 255, 0));
    sheen.setColorAt(0.5, QColor(255, 255, 255, 0));
    sheen.setColorAt(0.62, QColor(255, 255, 255, 38));
    sheen.setColorAt(0.75, QColor(255, 255, 255, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(sheen);
    p.drawEllipse(centre, r * 0.97, r * 0.97);
    // The label covers 0.34 of the radius and is lighter at its centre than at its rim. The
    // spindle hole drawn after it is 0.035 of the radius.
    QRadialGradient paper(centre, r * 0.34);
    paper.setColorAt(0.0, label.lighter(130));
    paper.setColorAt(1.0, label.darker(140));
    p.setBrush(paper);
    p.drawEllipse(centre, r * 0.34, r * 0.34);
    p.setBrush(QColor(10, 10, 10));
    p.drawEllipse(centre, r * 0.035, r * 0.035);
}

}  // namespace

QImage SplashPicture(const QSize& size) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient stage(0, 0, 0, size.height());
    stage.setColorAt(0.0, QColor(18, 22, 48));
    stage.setColorAt(0.7, QColor(52, 10, 40));
    stage.setColorAt(1.0, QColor(12, 4, 12));
    p.fillRect(image.rect(), stage);
    const double h = size.height();
    // The record is a square 0.8 of the height, 0.05 of the height from the top and 0.15 from the
    // right. For a 600 x 200 picture it sits at x 410, y 10 and is 160 wide.
    paintRecord(p, QRectF(size.width() - h * 0.95, h * 0.05, h * 0.8, h * 0.8),
                QColor(230, 150, 20));
    QFont title(QStringLiteral("Arial"));
    title.setBold(true);
    title.setItalic(true);
    // The title is 22% of the height but never below 8 pixels: 44 pixels for a 200-pixel picture.
    title.setPixelSize(std::max(8, static_cast<int>(h * 0.22)));
    p.setFont(title);
    p.setPen(QColor(255, 214, 90));
    p.drawText(QRectF(h * 0.12, h * 0.18, size.width(), h * 0.3), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Platterix"));
    return image;
}

QImage DefaultCover() {
    QImage image(170, 170, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sleeve(0, 0, 170, 170);
    sleeve.setColorAt(0.0, QColor(30, 34, 70));
    sleeve.setColorAt(1.0, QColor(70, 16, 56));
    p.fillRect(image.rect(), sleeve);
    // The record takes 120 of the 170 pixels, centred with a 25-pixel margin, so the sleeve
    // gradient shows around it.
    paintRecord(p, QRectF(25, 25, 120, 120), QColor(200, 40, 40));
    return image;
}

QImage LogoStrip(const QSize& size) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient chrome(0, 0, 0, size.height());
    chrome.setColorAt(0.0, QColor(120, 20, 60));
    chrome.setColorAt(0.5, QColor(230, 60, 90));
    chrome.setColorAt(1.0, QColor(90, 10, 40));
    p.fillRect(image.rect(), chrome);
    // The line across the middle is an eighth of the height thick, and at least one pixel.
    p.setPen(QPen(QColor(255, 210, 120, 160), std::max(1, size.height() / 8)));
    p.drawLine(0, size.height() / 2, size.width(), size.height() / 2);
    return image;
}

QImage JukeboxCursor() {
    QImage image(32, 32, QImage::Format_ARGB32_Premultiplied);
    // Filled transparent first, because painting covers only the arrow and the note. Every other
    // pixel must let the screen under the pointer show.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath arrow;
    arrow.moveTo(4, 2);
    arrow.lineTo(4, 24);
    arrow.lineTo(10, 18);
    arrow.lineTo(14, 28);
    arrow.lineTo(18, 26);
    arrow.lineTo(14, 16);
    arrow.lineTo(22, 16);
    arrow.closeSubpath();
    p.setPen(QPen(Qt::black, 1.5));
    p.setBrush(QColor(255, 214, 90));
    p.drawPath(arrow);
    // A small note beside the arrow.
    p.setBrush(QColor(240, 80, 110));
    p.setPen(QPen(QColor(240, 80, 110), 2));
    p.drawEllipse(QRectF(20, 24, 6, 5));
    p.drawLine(QPointF(26, 26), QPointF(26, 16));
    p.drawLine(QPointF(26, 16), QPointF(30, 18));
    return image;
}

QImage AppIcon(int size) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    // Transparent outside the disc, so the icon is round on any background.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    paintRecord(p, QRectF(0, 0, size, size), QColor(240, 170, 30));
    return image;
}

}  // namespace platterix::artwork
