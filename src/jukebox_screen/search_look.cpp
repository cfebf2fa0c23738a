/*
 * Gives the search's widgets their shared look and takes away their ways off the screen.
 * KeepOnScreen does this for any widget. MakeScreenKey also takes a button's focus and its
 * default-button role and styles it. PaintPanelBack fills and frames a panel's background.
 */
#include "jukebox_screen/search_look.h"

#include <QPainter>
#include <QPushButton>

namespace platterix {

void KeepOnScreen(QWidget& part) {
    part.setContextMenuPolicy(Qt::PreventContextMenu);
    part.setAttribute(Qt::WA_InputMethodEnabled, false);
    part.setInputMethodHints(Qt::ImhNone);
    part.setToolTip(QString());
}

void PaintPanelBack(QPainter& painter, const QRect& rect) {
    painter.fillRect(rect, search_look::kPanel);
    painter.setPen(QPen(search_look::kBorder, 2));
    // A 2-pixel pen is centred on its path, so the frame is drawn 1 pixel inside rect to keep its
    // outer edge within it.
    painter.drawRect(QRectF(rect).adjusted(1, 1, -1, -1));
}

void MakeScreenKey(QPushButton& key, int pixels) {
    KeepOnScreen(key);
    key.setFocusPolicy(Qt::NoFocus);
    key.setAutoDefault(false);
    // The colours here are written out again by value, matching kKey, kYellow and kBorder. The
    // text size never goes below 1 pixel.
    key.setStyleSheet(QStringLiteral(
        "QPushButton { background: #1b0d18; color: #ffd65a; border: 1px solid #5a2a48;"
        " border-radius: 4px; padding: 0; font-weight: bold; font-size: %1px; }"
        "QPushButton:pressed { background: #5a2a48; }"
        "QPushButton:disabled { color: #5a3a30; border-color: #2a1424; }")
                          .arg(std::max(1, pixels)));
}

}  // namespace platterix
