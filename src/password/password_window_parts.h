#pragma once

#include "platform/screen_metrics.h"

#include <QChar>
#include <QColor>
#include <QFont>
#include <QRect>

#include <cstdint>
#include <functional>

class QLineEdit;
class QPushButton;
class QWidget;

namespace platterix {

// What the two password windows (the set-up dialog and the prompt) share: the keypad, the
// entry field's look, the focus sink, and placing elements given in twips.
namespace password_window {

// Colours as &H00BBGGRR& (see ColourFromValue).
inline constexpr std::uint32_t kEntryText = 0x0000FF00;  // green
inline constexpr std::uint32_t kEntryBack = 0x00003301;  // dark green

QRect ToPixels(const TwipsRect& rect, double perPixel);

// The form's own font, "MS Sans Serif" 7.8, for which the default sans font stands in; the
// captions are sized for it. The keys use it in bold.
QFont FormFont();
QFont KeyFont();

// The ten keypad keys, two rows of five, each 492 x 468 twips. A key's place is given from
// the "1" key's, so each window places the whole keypad by that key alone.
struct KeypadKey {
    char16_t digit;
    const char* name;
    double left;
    double top;
};
inline constexpr double kKeyWidth = 492;
inline constexpr double kKeyHeight = 468;
inline constexpr KeypadKey kKeypad[] = {
    {u'1', "Command1", 0, 0},       {u'2', "Command6", 480, 0},   {u'3', "Command10", 960, 0},
    {u'4', "Command2", 1440, 0},    {u'5', "Command5", 1920, 0},  {u'6', "Command8", 0, 480},
    {u'7', "Command7", 480, 480},   {u'8', "Command9", 960, 480}, {u'9', "Command11", 1440, 480},
    {u'0', "Command12", 1920, 480},
};

// Puts the keypad into `frame` with the "1" key at (left, top) twips; a click on a key
// calls `onDigit` with its digit.
void AddKeypad(QWidget& frame, double left, double top, double perPixel,
               const std::function<void(QChar)>& onDigit);

// `Text1(0)`: centred, at most `maxLength` characters, "Arial" at `pointSize`, green on dark
// green, tool tip "Current Password".
void StyleEntryField(QLineEdit& field, double pointSize, int maxLength);

// `FocusSink`: a button outside the window, never seen, that takes the focus after a key
// press so that Space or Enter do not press the same key again. Tab never lands on it.
QPushButton* AddFocusSink(QWidget& window, const char* name, const TwipsRect& place,
                          double perPixel);

// Centres a window on its parent's screen (the primary screen without a parent). The frame
// is known once the window is shown; before that its inner area is centred.
void CentreOnScreen(QWidget& window);

}  // namespace password_window
}  // namespace platterix
