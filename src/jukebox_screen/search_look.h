#pragma once

#include <QColor>

class QPainter;
class QPushButton;
class QRect;
class QWidget;

namespace platterix {

// The look of the search's parts: the colours of the page bar and the Back button beside it.
namespace search_look {
inline const QColor kPanel{0x12, 0x08, 0x10};
inline const QColor kBorder{0x5a, 0x2a, 0x48};
inline const QColor kKey{0x1b, 0x0d, 0x18};
inline const QColor kYellow{0xff, 0xd6, 0x5a};
inline const QColor kDim{0x8a, 0x6a, 0x50};
inline const QColor kGreen{0x00, 0xff, 0x00};
inline const QColor kHighlight{0x3a, 0x1a, 0x30};
inline const QColor kTick{0xff, 0x30, 0x30};
}  // namespace search_look

// A part of the locked screen that offers no way off it: no context menu (a right click
// reaches the part itself), no input method, no tool tip.
void KeepOnScreen(QWidget& part);

// The back of a panel of the search (the panel, the letter jump), framed.
void PaintPanelBack(QPainter& painter, const QRect& rect);

// A key in the screen's look, its text `pixels` high: yellow on the page bar's colour,
// dimmed when it cannot be used, lit while pressed. It never takes the keyboard's focus.
void MakeScreenKey(QPushButton& key, int pixels);

}  // namespace platterix
