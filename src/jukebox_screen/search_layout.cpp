/*
 * Turns the screen's layout and the size of a finger into rectangles for the search: the search
 * button in the title strip, the letter jump's keys over the album wall, and the search panel's
 * field, hit rows and keyboard in the panel's own coordinates. The keyboard is one fixed table of
 * keys, each with its row, its width and the gap before it in key widths. LayOutSearchPanel walks
 * that table in order, so its key rectangles come out in the same order as SearchKeyboard().
 * Everything is float arithmetic, and PixelRect turns a result into a widget's pixels.
 */
#include "jukebox_screen/search_layout.h"

#include "platform/pixel_rounding.h"

#include <algorithm>
#include <cmath>

namespace platterix {

namespace {

// Every character key is one unit wide; gapBefore moves it right by that many units, as with the
// half-key indent that starts the A and Z rows.
constexpr SearchKeyboardKey character(char16_t c, int row, float gapBefore = 0) {
    return {SearchKeyKind::Character, c, 1, gapBefore, row};
}

// Ten digits, then ten, nine and seven letters, then Backspace to end the fourth row, and Clear,
// Space and Close in the fifth. Row numbers must not go back down in the table, because the layout
// resets a row's left edge only when the row number changes.
constexpr std::array<SearchKeyboardKey, 41> kKeyboard = {{
    character(u'1', 0), character(u'2', 0), character(u'3', 0), character(u'4', 0),
    character(u'5', 0), character(u'6', 0), character(u'7', 0), character(u'8', 0),
    character(u'9', 0), character(u'0', 0),
    character(u'Q', 1), character(u'W', 1), character(u'E', 1), character(u'R', 1),
    character(u'T', 1), character(u'Y', 1), character(u'U', 1), character(u'I', 1),
    character(u'O', 1), character(u'P', 1),
    character(u'A', 2, 0.5f), character(u'S', 2), character(u'D', 2), character(u'F', 2),
    character(u'G', 2), character(u'H', 2), character(u'J', 2), character(u'K', 2),
    character(u'L', 2),
    character(u'Z', 3, 0.5f), character(u'X', 3), character(u'C', 3), character(u'V', 3),
    character(u'B', 3), character(u'N', 3), character(u'M', 3),
    {SearchKeyKind::Backspace, 0, 2.5f, 0, 3},
    {SearchKeyKind::Clear, 0, 2.5f, 0, 4},
    {SearchKeyKind::Space, 0, 5, 0, 4},
    {SearchKeyKind::Close, 0, 2.5f, 0, 4},
}};

// The panel's heights as parts of its own, before the finger's minimum: field, hit row, key.
constexpr float kFieldPart = 0.075f;
constexpr float kHitPart = 0.058f;
constexpr float kKeyPart = 0.085f;
// Larger than this many fingers they only waste the wall.
constexpr float kMostFingers = 2.2f;

}  // namespace

// Each of the four values goes through rounded() on its own; the corners are not rounded first.
QRect PixelRect(const LayoutRect& r) {
    return QRect(rounded(r.left), rounded(r.top), rounded(r.width), rounded(r.height));
}

std::span<const SearchKeyboardKey> SearchKeyboard() {
    return kKeyboard;
}

// Worked through for an 800 x 800 panel with touch 48: margin = min(max(2, round(9.6)), 40, 40) =
// 10 and keyGap = 5.
SearchPanelLayout LayOutSearchPanel(float width, float height, float touch) {
    width = std::max(0.0f, width);
    height = std::max(0.0f, height);
    // Margins shrink with a panel too small for them.
    const float margin = std::min({std::max(2.0f, std::round(width * 0.012f)), width / 20, height / 20});
    const float keyGap = margin / 2;
    // Each part gets its share of the height, held between one finger and kMostFingers fingers.
    // The inner max keeps the bounds in order when touch is zero or negative. At height 800: field
    // 60, hit 46.4 raised to 48, key 68.
    const auto sized = [&](float part) {
        return std::clamp(height * part, touch, std::max(touch, kMostFingers * touch));
    };
    std::array<float, 3> heights = {sized(kFieldPart), sized(kHitPart), sized(kKeyPart)};
    constexpr std::array<float, 3> kCounts = {1, kSearchHitRows, kSearchKeyboardRows};
    // With one field, kSearchHitRows hit rows and kSearchKeyboardRows key rows, the example comes
    // to 60 + 8 * 48 + 5 * 68 = 784.
    const auto total = [&](const std::array<float, 3>& h) {
        return h[0] * kCounts[0] + h[1] * kCounts[1] + h[2] * kCounts[2];
    };
    // Too little room: first what the parts have above a finger's size goes, then (a panel
    // too small for fingers) all of them alike.
    const float room = std::max(0.0f, height - 4 * margin - (kSearchKeyboardRows - 1) * keyGap);
    if (total(heights) > room) {
        const std::array<float, 3> fingers = {touch, touch, touch};
        const float above = total(heights) - total(fingers);
        const float excess = total(heights) - room;
        // The surplus above a finger is cut by the same fraction in every part. In the example,
        // above = 784 - 672 = 112 and excess = 44, so each surplus shrinks by 44/112. Field, hit
        // and key become about 52.6, 48 and 55.7, and the total is exactly 740.
        if (above >= excess && above > 0) {
            for (float& h : heights) h = touch + (h - touch) * (1 - excess / above);
        } else {
            // Even finger-sized parts do not fit, so every part becomes the same fraction of a
            // finger. When touch is zero, every height becomes zero.
            const float scale = total(fingers) > 0 ? room / total(fingers) : 0;
            for (float& h : heights) h = touch * scale;
        }
    }
    const float field = heights[0];
    const float hit = heights[1];
    const float key = heights[2];

    SearchPanelLayout layout;
    const float inner = std::max(0.0f, width - 2 * margin);
    layout.field = {margin, margin, inner, field};
    float top = margin + field + margin;
    for (LayoutRect& row : layout.hits) {
        row = {margin, top, inner, hit};
        top += hit;
    }
    const float unit = inner / kSearchKeyboardUnits;
    // The keyboard is anchored to the bottom margin, so any height the parts do not use is left
    // between the hits and the keyboard.
    const float keyboardTop = height - margin - kSearchKeyboardRows * key - (kSearchKeyboardRows - 1) * keyGap;
    int row = -1;
    float left = 0;
    for (const SearchKeyboardKey& k : kKeyboard) {
        if (k.row != row) {
            row = k.row;
            left = margin;
        }
        left += k.gapBefore * unit;
        // Each key loses half a gap on either side, and its width stops at zero for a very narrow
        // panel.
        layout.keys.push_back({left + keyGap / 2, keyboardTop + float(row) * (key + keyGap),
                               std::max(0.0f, k.width * unit - keyGap), key});
        left += k.width * unit;
    }
    return layout;
}

// Spans from the first cell's top-left corner to the last cell's bottom-right corner, so Image1
// must not be empty.
LayoutRect AlbumWall(const JukeboxLayout& layout) {
    const LayoutRect& first = layout.Image1.front();
    const LayoutRect& last = layout.Image1.back();
    return {first.left, first.top, last.left + last.width - first.left,
            last.top + last.height - first.top};
}

// Worked example: a strip from 20 to 40 with touch 48 gives height 48 and top 6. With the covers
// at 50 the limit is 49, so top moves up to 1. With the covers at 40, top would be -9, so it is
// pinned at 1 and the height drops to 38.
LayoutRect SearchButtonBox(const JukeboxLayout& layout, float touch, float contentWidth) {
    const float stripTop = layout[FixedLine::Line7].y1;
    const float stripBottom = layout[FixedLine::Line6_0].y1;
    const float coversTop = layout.Image1.front().top;
    const float logoLeft = layout[FixedBox::Image2].left;
    float height = std::max(touch, stripBottom - stripTop);
    float top = (stripTop + stripBottom - height) / 2;
    // Never into the covers: higher up, and where even that is not enough, lower.
    const float bottomLimit = coversTop - 1;
    if (top + height > bottomLimit) top = bottomLimit - height;
    if (top < 1) {
        top = 1;
        height = std::max(1.0f, bottomLimit - top);
    }
    const float left = layout[FixedLine::Line9].x1 + 3;
    // At least a finger or the content wide, but ending 4 pixels before the logo, and never
    // narrower than 1.
    const float width = std::clamp(std::max(touch, contentWidth), 1.0f, std::max(1.0f, logoLeft - 4 - left));
    return {left, top, width, height};
}

std::array<LayoutRect, kLetterKeys> LayOutLetterKeys(const LayoutRect& wall, float touch) {
    const float margin = std::max(2.0f, std::round(wall.width * 0.01f));
    const float inner = std::max(1.0f, wall.width - 2 * margin);
    // As many to a row as keep them a finger wide, in rows as even as they come.
    const int most = std::clamp(int(inner / std::max(1.0f, touch * 1.15f)), 1, kLetterKeys);
    const int rows = (kLetterKeys + most - 1) / most;
    const int perRow = (kLetterKeys + rows - 1) / rows;
    const float width = inner / float(perRow);
    const float height = std::clamp(width, touch, 1.6f * touch);
    const float top = wall.top + wall.height - margin - float(rows) * height;
    std::array<LayoutRect, kLetterKeys> keys{};
    for (int i = 0; i < kLetterKeys; ++i) {
        const int row = i / perRow;
        const int column = i % perRow;
        // The last row centred under the others.
        const int inThisRow = std::min(perRow, kLetterKeys - row * perRow);
        // In the example the second row holds 13 keys, so it starts (882 - 819) / 2 = 31.5 further
        // in.
        const float rowLeft = wall.left + margin + (inner - float(inThisRow) * width) / 2;
        // Keys are shrunk by 1 pixel on each side, which leaves a 2-pixel seam between neighbours.
        keys[std::size_t(i)] = {rowLeft + float(column) * width + 1, top + float(row) * height + 1,
                                width - 2, height - 2};
    }
    return keys;
}

}  // namespace platterix
