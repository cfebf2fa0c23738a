#pragma once

// The jukebox screen's layout as data: one row per band, one row per element. Horizontal
// factors are of the inner width W, vertical ones of the inner height H; most are whole
// pixels of an 800 × 600 reference screen, noted in the comments. Internal to layout.cpp.

#include "jukebox_screen/layout.h"

#include <array>
#include <cstddef>
#include <optional>

namespace platterix::jukebox_layout_tables {

inline constexpr std::nullopt_t kKeep = std::nullopt;       // the element keeps its value
inline constexpr std::nullopt_t kUnbounded = std::nullopt;  // no bound on that side

// --- Bands -----------------------------------------------------------------------------------

// Which work areas (twips) select the band, the window's size (twips) and the mini-player.
struct BandSizeRow {
    int band;
    BandSelection selection;
    float windowWidth;
    float windowHeight;
    MiniPlayerFactors miniPlayer;
};

using enum HeightTest;

inline constexpr BandSizeRow kBandSizes[] = {
    {1, {kUnbounded, 7680}, 7680, 5760, {0.88f, 0.11f, 0.094f, 0.9f}},
    {2, {7680, 9600}, 9600, 7200, {0.9f, 0.09f, 0.075f, 0.92f}},
    {3, {9600, 12000}, 12000, 9000, {0.904f, 0.09f, 0.075f, 0.922f}},
    {4, {12000, 12288}, 12288, 9216, {0.919f, 0.07f, 0.059f, 0.931f}},
    {5, {12288, 13824}, 13824, 10368, {0.93f, 0.06f, 0.0515f, 0.938f}},
    {6, {13824, 15360, AtLeast, 11952}, 15360, 12288, {0.938f, 0.0548f, 0.0448f, 0.943f}},
    {7, {13824, 15360, Below, 11952}, 15360, 11520, {0.922f, 0.07f, 0.058f, 0.93f}},
    {8, {15360, 17280}, 17280, 12960, {0.931f, 0.06f, 0.0528f, 0.936f}},
    {9, {17280, 19200, AtMost, 14004}, 19200, 14400, {0.949f, 0.043f, 0.038f, 0.952f}},
    {10, {17280, 19200, Above, 14004}, 19200, 15360, {0.939f, 0.0548f, 0.044f, 0.944f}},
    {11, {19200, 24000}, 24000, 18000, {0.947f, 0.045f, 0.038f, 0.951f}},
    {12, {24000, kUnbounded}, 24000, 18000, {0.947f, 0.045f, 0.038f, 0.951f}},
};

// Font sizes (points) of the manager window and the screen, line widths (pixels).
struct BandStyleRow {
    int band;
    ManagerFontSizes managerFonts;
    BandStyle style;  // Line5, Shape1 widths; Label17, Label6, Label1, Label2, List1 fonts
};

inline constexpr BandStyleRow kBandStyles[] = {
    {1, {7, 7}, {kKeep, kKeep, 8, 7, 11, 6, 6}},
    {2, {7, 7}, {8, kKeep, 11, 10, kKeep, kKeep, kKeep}},
    {3, {9, 9}, {8, 7, 14, 12, 17, 10, 10}},
    {4, {8, 9}, {10, 10, 12, 12, 17, 10, 10}},
    {5, {8, 9}, {11, 12, 14, 14, 19, 12, 12}},
    {6, {8, 9}, {12, 12, 17, 16, 23, 14, 14}},
    {7, {8, 9}, {11, 10, 16, 15, 21, 13, 13}},
    {8, {8, 9}, {11, 12, 18, 17, 24, 15, 15}},
    {9, {8, 9}, {14, 16, 22, 20, 28, 16, 16}},
    {10, {8, 9}, {13, 12, 23, 20, 29, 17, 17}},
    {11, {8, 9}, {14, 16, 28, 23, 35, 20, 20}},
    {12, {8, 9}, {14, 16, 28, 23, 35, 20, 20}},
};

// The song list `List1(0)`: where every band puts its top and, for some, its height.
struct SongListRow {
    int band;
    SongListFactors songList;
};

inline constexpr SongListRow kSongListOverrides[] = {
    {1, {0.182f, kKeep}},  {2, {0.184f, kKeep}},  {3, {0.18333333333f, 0.785f}},
    {4, {0.169f, kKeep}},  {5, {0.184f, 0.77f}},  {6, {0.198f, 0.76f}},
    {7, {0.196f, 0.77f}},  {8, {0.185f, kKeep}},  {9, {0.172f, kKeep}},
    {10, {0.198f, 0.76f}}, {11, {0.172f, kKeep}}, {12, {0.172f, kKeep}},
};

// Height of the album titles `Label6(0..8)`: 40 reference pixels in band 2, 38 elsewhere.
struct TitleHeightRow {
    int band;
    float titleHeight;
};

inline constexpr float kTallTitle = 0.06666666666666f;
inline constexpr float kTitle = 0.06333333333333f;

inline constexpr TitleHeightRow kTitleHeights[] = {
    {1, kTitle}, {2, kTallTitle}, {3, kTitle}, {4, kTitle},  {5, kTitle},  {6, kTitle},
    {7, kTitle}, {8, kTitle},     {9, kTitle}, {10, kTitle}, {11, kTitle}, {12, kTitle},
};

template <typename Row, std::size_t N>
constexpr bool NumbersTheBands(const Row (&rows)[N]) {
    if (N != kDisplayBandCount) return false;
    for (std::size_t i = 0; i < N; ++i) {
        if (rows[i].band != static_cast<int>(i) + 1) return false;
    }
    return true;
}
static_assert(NumbersTheBands(kBandSizes), "one size row per band, in order");
static_assert(NumbersTheBands(kBandStyles), "one style row per band, in order");
static_assert(NumbersTheBands(kSongListOverrides), "one song-list row per band, in order");
static_assert(NumbersTheBands(kTitleHeights), "one title row per band, in order");

// --- Fixed elements --------------------------------------------------------------------------

struct FactorRect {
    float left;
    float top;
    float width;
    float height;
};

struct FactorLine {
    float x1;
    float y1;
    float x2;
    float y2;
};

// The song list before the band moves it: 555, 110, 236 × 471.
inline constexpr FactorRect kSongListDefault = {0.69375f, 0.18333333333f, 0.295f, 0.785f};

struct FixedLineRow {
    FixedLine line;
    FactorLine factors;
};

inline constexpr float kStripTop = 0.0083333333333f;     // 5
inline constexpr float kStripBottom = 0.0383333333333f;  // 23
inline constexpr float kStripLeft = 0.01125f;            // 9
inline constexpr float kStripRight = 0.98625f;           // 789
inline constexpr float kBoxLeft = 0.9675f;               // 774
inline constexpr float kBoxRight = 0.98f;                // 784
inline constexpr float kBoxTop = 0.015f;                 // 9
inline constexpr float kBoxBottom = 0.0316666666f;       // 19

inline constexpr FixedLineRow kFixedLines[] = {
    {FixedLine::Line1, {0, 0, 1, 0}},
    {FixedLine::Line2, {0, 0.9983333333333f, 1, 0.9983333333333f}},  // 599
    {FixedLine::Line3, {0.99875f, 0, 0.99875f, 1}},                  // 799
    {FixedLine::Line4, {0, 0, 0, 1}},
    {FixedLine::Line7, {kStripLeft, kStripTop, kStripRight, kStripTop}},
    {FixedLine::Line6_0, {kStripLeft, kStripBottom, kStripRight, kStripBottom}},
    {FixedLine::Line9, {kStripLeft, kStripTop, kStripLeft, kStripBottom}},
    {FixedLine::Line8, {kStripRight, kStripTop, kStripRight, kStripBottom}},
    {FixedLine::Line12, {kBoxLeft, kBoxTop, kBoxLeft, kBoxBottom}},
    {FixedLine::Line13, {kBoxRight, kBoxTop, kBoxRight, kBoxBottom}},
    {FixedLine::Line14, {kBoxLeft, kBoxTop, kBoxRight, kBoxTop}},
    {FixedLine::Line15, {kBoxLeft, kBoxBottom, kBoxRight, kBoxBottom}},
};

struct FixedBoxRow {
    FixedBox box;
    FactorRect factors;
};

inline constexpr float kBottomRowTop = 0.951666666666667f;  // 571
inline constexpr float kBottomRowHeight = 0.033333333f;     // 20

inline constexpr FixedBoxRow kFixedBoxes[] = {
    {FixedBox::Label4, {0.96625f, 0.015f, 0.015f, 0.02f}},  // 773, 9, 12 × 12
    {FixedBox::Image2, {0.3725f, 0.0125f, 0.237f, 0.019f}},
    {FixedBox::Shape2_1, {0.69625f, 0.0533333333333f, 0.29f, 0.0516666666666667f}},  // 557, 32
    {FixedBox::Label5, {0.69375f, 0.05f, 0.295f, 0.05833333333333f}},  // 555, 30, 236 × 35
    {FixedBox::Label1, {0.69375f, 0.0533333333333f, 0.295f, 0.043333333333f}},  // 32, 26 high
    {FixedBox::Shape2_0, {0.69625f, 0.118f, 0.29f, 0.869f}},
    {FixedBox::Label3, {0.69375f, 0.117f, 0.295f, 0.871f}},
    {FixedBox::HScroll1, {0.01125f, kBottomRowTop, 0.66875f, kBottomRowHeight}},  // 9, 535 wide
    {FixedBox::Command2, {0.7725f, kBottomRowTop, 0.1375f, kBottomRowHeight}},    // 618, 110 wide
};

struct LabelOrigin {
    float left;
    float top;
};

// The logo `Label17(0)` at 301, 4 and its shadow `Label17(1)` at 298, 2.
inline constexpr LabelOrigin kLabel17[] = {
    {0.37625f, 0.0066666666666f},
    {0.3725f, 0.0033333333333f},
};

template <typename Row, std::size_t N, typename Id>
constexpr bool OneRowPerElement(const Row (&rows)[N], Id Row::*id, int count) {
    if (static_cast<int>(N) != count) return false;
    for (std::size_t i = 0; i < N; ++i) {
        if (static_cast<std::size_t>(rows[i].*id) != i) return false;
    }
    return true;
}
static_assert(OneRowPerElement(kFixedLines, &FixedLineRow::line, kFixedLineCount));
static_assert(OneRowPerElement(kFixedBoxes, &FixedBoxRow::box, kFixedBoxCount));

// --- Cover grid ------------------------------------------------------------------------------

// An element of every slot: left by column, top by row. A title takes its size from the band.
struct GridElement {
    std::array<float, 3> columnLeft;
    std::array<float, 3> rowTop;
    std::optional<float> width;
    std::optional<float> height;
};

inline constexpr float kTitleWidth = 0.16375f;  // 131

// Covers at 10, 190, 370 × 30, 210, 390, 174 × 174.
inline constexpr GridElement kImage1Grid = {
    {0.0125f, 0.2375f, 0.4625f}, {0.05f, 0.35f, 0.65f}, 0.2175f, 0.29f};
// Selection frames at 15, 195, 375 × 35, 215, 395, 165 × 165.
inline constexpr GridElement kShape1Grid = {{0.01875f, 0.24375f, 0.46875f},
                                            {0.05833333333f, 0.35833333333f, 0.65833333333f},
                                            0.20625f,
                                            0.275f};
// Titles at 31, 211, 391 × 100, 280, 460.
inline constexpr GridElement kLabel6Grid = {{0.03875f, 0.26375f, 0.48875f},
                                            {0.1666666667f, 0.4666666667f, 0.766666666667f},
                                            std::nullopt,
                                            std::nullopt};

// The rules of the grid segments: x0..x3 at 7, 187, 367, 547 and y0..y3 at 27, 207, 387, 567.
inline constexpr float kGridX[] = {0.00875f, 0.23375f, 0.45875f, 0.68375f};
inline constexpr float kGridY[] = {0.045f, 0.345f, 0.645f, 0.945f};

// `Line5` index of the horizontal segment on rule y(i) across column j.
inline constexpr int kHorizontalSegments[4][3] = {
    {0, 5, 7},
    {1, 4, 6},
    {19, 16, 14},
    {18, 17, 15},
};
// `Line5` index of the vertical segment on rule x(i) across row j.
inline constexpr int kVerticalSegments[4][3] = {
    {3, 12, 22},
    {2, 13, 23},
    {8, 11, 21},
    {9, 10, 20},
};

// The four segments around each slot: top, bottom, left, right.
inline constexpr std::array<SlotFrame, kSlotCount> kSlotFrames = {{
    {0, 1, 3, 2},
    {5, 4, 2, 8},
    {7, 6, 8, 9},
    {1, 19, 12, 13},
    {4, 16, 13, 11},
    {6, 14, 11, 10},
    {19, 18, 22, 23},
    {16, 17, 23, 21},
    {14, 15, 21, 20},
}};

constexpr bool SegmentsAreAllDistinct() {
    std::array<int, kGridSegmentCount> uses{};
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 3; ++j) {
            for (int index : {kHorizontalSegments[i][j], kVerticalSegments[i][j]}) {
                if (index < 0 || index >= kGridSegmentCount) return false;
                ++uses[static_cast<std::size_t>(index)];
            }
        }
    }
    for (int count : uses) {
        if (count != 1) return false;
    }
    return true;
}
static_assert(SegmentsAreAllDistinct(), "each of the 24 segments lies on exactly one edge");

constexpr bool FramesFollowTheGrid() {
    for (int slot = 0; slot < kSlotCount; ++slot) {
        const int row = slot / 3;
        const int column = slot % 3;
        const SlotFrame& frame = kSlotFrames[static_cast<std::size_t>(slot)];
        if (frame.top != kHorizontalSegments[row][column] ||
            frame.bottom != kHorizontalSegments[row + 1][column] ||
            frame.left != kVerticalSegments[column][row] ||
            frame.right != kVerticalSegments[column + 1][row]) {
            return false;
        }
    }
    return true;
}
static_assert(FramesFollowTheGrid(), "slot frames are the segments around the slot's cell");

// --- Song lines ------------------------------------------------------------------------------

// `Label2(j)` at 559, 75 + 16 (j − 1).
inline constexpr float kSongLineLeft = 0.69875f;
inline constexpr float kSongLineTop = 0.125f;
inline constexpr float kSongLineStep = 0.026666666666667f;

}  // namespace platterix::jukebox_layout_tables
