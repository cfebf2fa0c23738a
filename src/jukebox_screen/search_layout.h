#pragma once

#include "jukebox_screen/layout.h"

#include <QRect>

#include <array>
#include <span>
#include <vector>

namespace platterix {

// Where the search's parts go on the jukebox screen: the search button in the title strip,
// the search panel over the album wall (its field, its hits and its on-screen keyboard) and
// the letter jump's keys. Plain arithmetic over the screen's layout and the size a finger
// needs; the window applies it.

// A layout rectangle as the pixels a widget is placed at.
QRect PixelRect(const LayoutRect& rect);

// --- The on-screen keyboard ------------------------------------------------------------

enum class SearchKeyKind { Character, Space, Backspace, Clear, Close };

// One key: what it does, the character it types, its width in key widths, and the gap before
// it (also in key widths).
struct SearchKeyboardKey {
    SearchKeyKind kind;
    char16_t character;
    float width;
    float gapBefore;
    int row;
};

inline constexpr int kSearchKeyboardRows = 5;
inline constexpr float kSearchKeyboardUnits = 10;  // every row is ten key widths wide

// The keys, row by row, left to right: digits, the three rows of letters (the last ending with
// Backspace), then Clear, Space and Close.
std::span<const SearchKeyboardKey> SearchKeyboard();

// --- The panel -------------------------------------------------------------------------

inline constexpr int kSearchHitRows = 8;

struct SearchPanelLayout {
    LayoutRect field;
    std::array<LayoutRect, kSearchHitRows> hits;
    std::vector<LayoutRect> keys;  // in the order of SearchKeyboard()
};

// The parts of a panel of `width` x `height` pixels, in its own coordinates: the field at the
// top, the hits under it and the keyboard at the bottom. Rows and keys are at least `touch`
// pixels high where the panel has the room, and never larger than needed.
SearchPanelLayout LayOutSearchPanel(float width, float height, float touch);

// --- The button and the letter jump -----------------------------------------------------

// The album wall: the nine covers' cells.
LayoutRect AlbumWall(const JukeboxLayout& layout);

// The search button: at the left end of the title strip, at least `touch` pixels high where
// that fits above the covers (centred on the strip), and wide enough for `contentWidth`.
LayoutRect SearchButtonBox(const JukeboxLayout& layout, float touch, float contentWidth);

inline constexpr int kLetterKeys = 27;  // A to Z, then "#" for every other first character

// The letter jump's keys, in rows as even as they come, over the bottom of the album wall:
// each at least `touch` pixels wide and high where the wall has the room.
std::array<LayoutRect, kLetterKeys> LayOutLetterKeys(const LayoutRect& wall, float touch);

}  // namespace platterix
