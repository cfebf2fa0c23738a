/*
 * Builds the pieces both password windows share, placed from twips rectangles: twips-to-pixel
 * conversion, the form and key fonts, the ten-key keypad, the entry field's look, the hidden focus
 * sink and centring. Each builder creates its widgets as children of the widget it is given, so
 * Qt's object tree deletes them with the window. Callers work out perPixel once and pass it to
 * every call, so all parts scale alike.
 */
#include "password_window_parts.h"

#include "platform/colour_value.h"

#include <QApplication>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QScreen>
#include <QWidget>

namespace platterix::password_window {

// Each of the four values is converted on its own, so the pixel width comes from the twips width
// and not from the difference of two converted edges.
QRect ToPixels(const TwipsRect& rect, double perPixel) {
    return QRect(twips::ToPixels(rect.left, perPixel), twips::ToPixels(rect.top, perPixel),
                 twips::ToPixels(rect.width, perPixel), twips::ToPixels(rect.height, perPixel));
}

QFont FormFont() {
    QFont font(QStringLiteral("Sans Serif"));
    // The style hint lets font matching fall back to some sans-serif family when no family by this
    // name is installed.
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(7.8);
    return font;
}

QFont KeyFont() {
    QFont font = FormFont();
    font.setBold(true);
    return font;
}

void AddKeypad(QWidget& frame, double left, double top, double perPixel,
               const std::function<void(QChar)>& onDigit) {
    const QFont keyFont = KeyFont();
    // Each key sits at its offset added to (left, top): the "3" key at (left + 960, top), the "0"
    // key at (left + 1920, top + 480), all 492 x 468 twips.
    for (const KeypadKey& key : kKeypad) {
        auto* button = new QPushButton(QString(QChar(key.digit)), &frame);
        button->setObjectName(QLatin1String(key.name));
        button->setGeometry(
            ToPixels({left + key.left, top + key.top, kKeyWidth, kKeyHeight}, perPixel));
        button->setFont(keyFont);
        const QChar digit(key.digit);
        // The lambda holds its own copies of onDigit and the digit, so the caller's function may
        // go out of scope; with the frame as context, the connection ends when the frame is
        // destroyed.
        QObject::connect(button, &QPushButton::clicked, &frame,
                         [onDigit, digit] { onDigit(digit); });
    }
}

void StyleEntryField(QLineEdit& field, double pointSize, int maxLength) {
    field.setObjectName(QStringLiteral("Text1(0)"));
    field.setToolTip(QStringLiteral("Current Password"));
    field.setAccessibleName(QStringLiteral("Password"));
    field.setAlignment(Qt::AlignCenter);
    field.setMaxLength(maxLength);
    field.setContextMenuPolicy(Qt::NoContextMenu);
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(pointSize);
    field.setFont(font);
    // Starting from the field's current palette means only the text and base colours change.
    QPalette palette = field.palette();
    palette.setColor(QPalette::Text, ColourFromValue(kEntryText));
    palette.setColor(QPalette::Base, ColourFromValue(kEntryBack));
    field.setPalette(palette);
}

QPushButton* AddFocusSink(QWidget& window, const char* name, const TwipsRect& place,
                          double perPixel) {
    auto* sink = new QPushButton(&window);
    sink->setObjectName(QLatin1String(name));
    sink->setGeometry(ToPixels(place, perPixel));
    // Click focus keeps Tab from reaching the sink, while setFocus() from code still moves the
    // focus there.
    sink->setFocusPolicy(Qt::ClickFocus);
    sink->setAccessibleName(QStringLiteral("No action"));
    return sink;
}

void CentreOnScreen(QWidget& window) {
    const QScreen* screen =
        window.parentWidget() ? window.parentWidget()->screen() : QApplication::primaryScreen();
    // With no screen to centre on, the window stays where it is.
    if (!screen) return;
    const QRect outer = window.frameGeometry();
    // This uses the whole screen's geometry, panels included, and integer halves of the frame's
    // size.
    window.move(screen->geometry().center() - QPoint(outer.width() / 2, outer.height() / 2));
}

}  // namespace platterix::password_window
