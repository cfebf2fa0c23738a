#include "jukebox_screen/credit_box.h"

#include <algorithm>

namespace platterix {

namespace {

constexpr float kRoomShare = 0.01f;  // of the window's width, on either side
constexpr float kInsetShare = 0.1f;  // of the strip's height, above and below

}  // namespace

LayoutRect CreditBox(const JukeboxLayout& layout) {
    const float width = layout[FixedLine::Line1].x2;  // the window's top edge spans it
    const float room = kRoomShare * width;
    const LayoutRect& logo = layout[FixedBox::Image2];
    const float top = layout[FixedLine::Line7].y1;
    const float bottom = layout[FixedLine::Line6_0].y1;
    const float inset = kInsetShare * (bottom - top);
    const float left = logo.left + logo.width + room;
    const float right = layout[FixedLine::Line12].x1 - room;
    return {left, top + inset, std::max(0.0f, right - left), std::max(0.0f, bottom - top - 2 * inset)};
}

}  // namespace platterix
