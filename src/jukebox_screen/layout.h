#pragma once

#include <QSizeF>

#include <array>
#include <cstddef>
#include <optional>

namespace platterix {

// Layout maths of the jukebox screen (`Ocho600g`): its display band, its place and size on
// the screen, and the geometry, font sizes and line widths of its elements. No window
// involved; the window's `Form_Resize` applies the result.
//
// Element coordinates are pixels of the window's inner area, unrounded single precision
// products of a binding factor and the inner width W or height H; the window rounds when it
// applies them. The window's own position and size are in twips.
//
// The pass sizes the window to its band, and that size change runs the pass again at the new
// size; the end state is that of one pass at the final inner size. Only the element
// coordinates depend on the inner size; the band, the window's rectangle, the fonts and the
// line widths depend on the work area and the two flags alone. So the window applies
// `window` of a first call and lays its elements out from a call with the inner size it then
// has.

// --- Display bands ---------------------------------------------------------------------------

// How a band looks at the work-area height; only two width ranges tell screens apart by it.
enum class HeightTest { Any, AtLeast, Below, AtMost, Above };

// The work areas a band is chosen for, in twips.
struct BandSelection {
    std::optional<double> widthAbove;  // exclusive lower bound; none for the first band
    std::optional<double> widthUpTo;   // inclusive upper bound; none for the last band
    HeightTest heightTest = HeightTest::Any;
    double heightBound = 0;
};

// The mini-player's rectangle as factors: left and width of W, height and top of H.
struct MiniPlayerFactors {
    float left;
    float width;
    float height;
    float top;
};

// Font sizes (points) and line widths (pixels) a band gives the jukebox screen. An empty value
// is left as the element has it: its design value at first, later what an earlier band set.
struct BandStyle {
    std::optional<int> line5Width;         // `Line5(0..23)`
    std::optional<int> shape1Width;        // `Shape1(0..8)`
    std::optional<float> label17FontSize;  // `Label17(0..1)`
    std::optional<float> label6FontSize;   // `Label6(0..8)`
    std::optional<float> label1FontSize;   // `Label1`
    std::optional<float> label2FontSize;   // `Label2(1..32)`
    std::optional<float> list1FontSize;    // `List1(0)`
};

// Font sizes the band gives the collection-manager window (`Player`).
struct ManagerFontSizes {
    float listsAndButtons;  // `Drive1`, `Dir1`, `List1`, `List2` and the seven buttons
    float labels;           // `Label1`, `Label2`
};

// The song list's vertical factors (of H). Without a height of its own the band keeps the
// default height.
struct SongListFactors {
    float top;
    std::optional<float> height;
};

// `DisplayBand`: one class of displays, with everything the layout takes from it.
struct DisplayBand {
    int number;  // 1 to 12
    BandSelection selection;
    float windowWidth;   // outer size of the window, twips
    float windowHeight;  // twips
    MiniPlayerFactors miniPlayer;
    ManagerFontSizes managerFonts;
    BandStyle style;
    SongListFactors songList;
    float titleHeight;  // of H: the height of the album titles `Label6(0..8)`
};

inline constexpr int kDisplayBandCount = 12;

// All bands, band 1 first.
const std::array<DisplayBand, kDisplayBandCount>& DisplayBands();

// Whether `selection` holds for a work area of `workAreaWidth` × `workAreaHeight` twips.
bool Selects(const BandSelection& selection, double workAreaWidth, double workAreaHeight);

// The band of a work area (twips). The ranges cover every width and never overlap.
const DisplayBand& DisplayBandFor(double workAreaWidth, double workAreaHeight);

// --- Geometry --------------------------------------------------------------------------------

struct LayoutRect {
    float left;
    float top;
    float width;
    float height;

    bool operator==(const LayoutRect&) const = default;
};

// A line from (x1, y1) to (x2, y2).
struct LayoutLine {
    float x1;
    float y1;
    float x2;
    float y2;

    bool operator==(const LayoutLine&) const = default;
};

// Where an auto-sized label goes; it keeps the size its text gives it.
struct LayoutPoint {
    float left;
    float top;

    bool operator==(const LayoutPoint&) const = default;
};

// `MediaPlayer1`. In the simulator mode it is parked off the window and keeps its height and
// top (empty here).
struct MediaPlayerRect {
    float left;
    float width;
    std::optional<float> height;
    std::optional<float> top;
};

// Left of the parked media player, pixels.
inline constexpr float kMediaPlayerParkedLeft = 100000;
// Left of the window while the start-up has not released the screen, twips.
inline constexpr float kScreenParkedLeft = 100000;

// The window's position and size, twips.
struct ScreenPlacement {
    float left;
    float top;
    float width;
    float height;
};

// The lines of the window's edges, the title strip and the minimise box.
enum class FixedLine {
    Line1,    // window top
    Line2,    // window bottom
    Line3,    // window right
    Line4,    // window left
    Line7,    // strip top
    Line6_0,  // `Line6(0)`, strip bottom
    Line9,    // strip left
    Line8,    // strip right
    Line12,   // box left
    Line13,   // box right
    Line14,   // box top
    Line15,   // box bottom
};
inline constexpr int kFixedLineCount = 12;

// The elements placed by a rectangle that does not depend on the album grid.
enum class FixedBox {
    Label4,
    Image2,
    Shape2_1,  // `Shape2(1)`
    Label5,
    Label1,
    Shape2_0,  // `Shape2(0)`
    Label3,
    HScroll1,
    Command2,
};
inline constexpr int kFixedBoxCount = 9;

inline constexpr int kSlotCount = 9;  // covers of an album page, 3 by 3
inline constexpr int kGridSegmentCount = 24;

// The four `Line5` segments that frame slot s (0 to 8).
struct SlotFrame {
    int top;
    int bottom;
    int left;
    int right;
};
const std::array<SlotFrame, kSlotCount>& SlotFrames();

// `Label2(1..32)`: the song lines of the queue. `Label2(0)` and `Label2(33)` are not placed.
struct SongLinePositions {
    static constexpr int kFirst = 1;
    static constexpr int kLast = 32;

    std::array<LayoutPoint, kLast - kFirst + 1> lines;

    // Line j, kFirst ≤ j ≤ kLast.
    const LayoutPoint& operator[](int j) const {
        return lines[static_cast<std::size_t>(j - kFirst)];
    }
};

// What other parts read after a pass: the media player's left and width (pixels) and the
// window's outer size (twips), which is the band's size the pass gives the window.
struct RecordedLayout {
    float SavedMediaLeft;
    float SavedMediaWidth;
    float SavedScreenWidth;
    float SavedScreenHeight;
};

struct JukeboxLayoutInputs {
    float innerWidth;     // W, pixels
    float innerHeight;    // H, pixels
    QSizeF workArea;      // twips
    bool miniPlayer;      // `JukeboxMode` is `MiniPlayer` (menu item `pl` ticked)
    bool screenReleased;  // `ScreenReady` no longer kScreenHeld: start-up has released the screen
};

struct JukeboxLayout {
    const DisplayBand* band;  // `DisplayBand`; fonts, line widths and manager fonts are its own
    ScreenPlacement window;
    MediaPlayerRect MediaPlayer1;
    LayoutRect List1;  // `List1(0)`, the song list
    std::array<LayoutLine, kFixedLineCount> lines;
    std::array<LayoutRect, kFixedBoxCount> boxes;
    std::array<LayoutPoint, 2> Label17;  // the logo and its shadow
    std::array<LayoutRect, kSlotCount> Image1;
    std::array<LayoutRect, kSlotCount> Shape1;
    std::array<LayoutRect, kSlotCount> Label6;
    std::array<LayoutLine, kGridSegmentCount> Line5;
    SongLinePositions Label2;
    RecordedLayout recorded;

    const LayoutLine& operator[](FixedLine line) const {
        return lines[static_cast<std::size_t>(line)];
    }
    const LayoutRect& operator[](FixedBox box) const {
        return boxes[static_cast<std::size_t>(box)];
    }
};

// One layout pass for the given inner size. The window's size and the recorded screen size
// are the band's; element coordinates follow the inner size given, whatever it is.
JukeboxLayout LayOutJukeboxScreen(const JukeboxLayoutInputs& inputs);

}  // namespace platterix
