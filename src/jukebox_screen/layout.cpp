/*
 * Computes one layout pass of the jukebox screen from the inner size, the work area and two flags.
 * At compile time the four per-band tables are merged row by row into twelve bands, and
 * DisplayBandFor picks the first band whose selection holds for the work area. LayOutJukeboxScreen
 * then multiplies table factors by W or H to get each element's rectangle, line or point. It takes
 * the window size, the mini-player and the song-list placement from the chosen band. The media
 * player and window sizes are recorded last, so the record reflects what this pass set.
 */
#include "jukebox_screen/layout.h"

#include "jukebox_screen/layout_tables.h"

#include <algorithm>

namespace platterix {

namespace {

using namespace jukebox_layout_tables;

// Index i means band i + 1 in every table, because the static_asserts in the tables header require
// one row per band in band order.
constexpr std::array<DisplayBand, kDisplayBandCount> CombineBandTables() {
    std::array<DisplayBand, kDisplayBandCount> bands{};
    for (std::size_t i = 0; i < bands.size(); ++i) {
        const BandSizeRow& size = kBandSizes[i];
        bands[i] = DisplayBand{
            .number = size.band,
            .selection = size.selection,
            .windowWidth = size.windowWidth,
            .windowHeight = size.windowHeight,
            .miniPlayer = size.miniPlayer,
            .managerFonts = kBandStyles[i].managerFonts,
            .style = kBandStyles[i].style,
            .songList = kSongListOverrides[i].songList,
            .titleHeight = kTitleHeights[i].titleHeight,
        };
    }
    return bands;
}

constexpr std::array<DisplayBand, kDisplayBandCount> kBands = CombineBandTables();

// Horizontal factors scale by W and vertical ones by H. For example, Label4's left of 0.96625 at W
// = 800 gives 773.
LayoutRect Scaled(const FactorRect& f, float w, float h) {
    return {f.left * w, f.top * h, f.width * w, f.height * h};
}

LayoutLine Scaled(const FactorLine& f, float w, float h) {
    return {f.x1 * w, f.y1 * h, f.x2 * w, f.y2 * h};
}

// Slots run row by row, so slot 5 is row 1, column 2. Titles have no size of their own, so they
// take kTitleWidth and the band's height. For example, Label6 slot 4 at 800 × 600 in band 2 is at
// 211, 280 and is 40 high.
LayoutRect GridCell(const GridElement& element, int slot, float titleHeight, float w, float h) {
    const int row = slot / 3;
    const int column = slot % 3;
    const float width = element.width ? *element.width : kTitleWidth;
    const float height = element.height ? *element.height : titleHeight;
    return {element.columnLeft[column] * w, element.rowTop[row] * h, width * w, height * h};
}

// The 4 rules × 3 spans write 12 horizontal and 12 vertical segments. The segment tables are
// statically checked to be distinct, so all 24 entries get filled.
void PlaceGridSegments(std::array<LayoutLine, kGridSegmentCount>& segments, float w, float h) {
    for (int rule = 0; rule < 4; ++rule) {
        for (int span = 0; span < 3; ++span) {
            // A horizontal segment runs along rule y(rule) across column `span`; a vertical one
            // down rule x(rule) across row `span`.
            segments[static_cast<std::size_t>(kHorizontalSegments[rule][span])] = {
                kGridX[span] * w, kGridY[rule] * h, kGridX[span + 1] * w, kGridY[rule] * h};
            segments[static_cast<std::size_t>(kVerticalSegments[rule][span])] = {
                kGridX[rule] * w, kGridY[span] * h, kGridX[rule] * w, kGridY[span + 1] * h};
        }
    }
}

}  // namespace

const std::array<DisplayBand, kDisplayBandCount>& DisplayBands() {
    return kBands;
}

// Both width bounds must pass before the height test decides. For example, a work area of 14400 ×
// 11952 passes band 6's AtLeast test. At a height of 11000, band 6 fails and band 7's Below test
// holds.
bool Selects(const BandSelection& selection, double workAreaWidth, double workAreaHeight) {
    if (selection.widthAbove && !(workAreaWidth > *selection.widthAbove)) return false;
    if (selection.widthUpTo && !(workAreaWidth <= *selection.widthUpTo)) return false;
    switch (selection.heightTest) {
        case HeightTest::Any:
            return true;
        case HeightTest::AtLeast:
            return workAreaHeight >= selection.heightBound;
        case HeightTest::Below:
            return workAreaHeight < selection.heightBound;
        case HeightTest::AtMost:
            return workAreaHeight <= selection.heightBound;
        case HeightTest::Above:
            return workAreaHeight > selection.heightBound;
    }
    // Reached only for a heightTest value outside the enumerators.
    return false;
}

const DisplayBand& DisplayBandFor(double workAreaWidth, double workAreaHeight) {
    // The first match in band order wins. Bands 6 and 7, and bands 9 and 10, share a width range
    // and differ only by height.
    const auto found = std::find_if(kBands.begin(), kBands.end(), [&](const DisplayBand& band) {
        return Selects(band.selection, workAreaWidth, workAreaHeight);
    });
    // Only a size that compares with nothing (NaN) finds no band; the smallest is safest.
    return found != kBands.end() ? *found : kBands.front();
}

const std::array<SlotFrame, kSlotCount>& SlotFrames() {
    return kSlotFrames;
}

JukeboxLayout LayOutJukeboxScreen(const JukeboxLayoutInputs& inputs) {
    const float w = inputs.innerWidth;
    const float h = inputs.innerHeight;
    const DisplayBand& band = DisplayBandFor(inputs.workArea.width(), inputs.workArea.height());

    JukeboxLayout layout{};
    layout.band = &band;

    // Step 1 places the song list by default; the band then moves its top and, for some
    // bands, its height.
    layout.List1 = Scaled(kSongListDefault, w, h);
    // The top always comes from the band, but the height only when the band gives one. For
    // example, band 5 at H = 600 gives a top of 110.4 and a height of 462.
    layout.List1.top = band.songList.top * h;
    if (band.songList.height) layout.List1.height = *band.songList.height * h;

    // In mini-player mode the band gives the full rectangle. Otherwise the player is parked off to
    // the left and keeps the band's width, with height and top left empty so the element keeps its
    // own.
    if (inputs.miniPlayer) {
        const MiniPlayerFactors& f = band.miniPlayer;
        layout.MediaPlayer1 = {f.left * w, f.width * w, f.height * h, f.top * h};
    } else {
        layout.MediaPlayer1 = {kMediaPlayerParkedLeft, band.miniPlayer.width * w, std::nullopt,
                               std::nullopt};
    }

    // The window stays parked until start-up releases the screen. Its size is the band's size in
    // twips and does not depend on W or H.
    layout.window = {inputs.screenReleased ? 0.0f : kScreenParkedLeft, 0.0f, band.windowWidth,
                     band.windowHeight};

    // Each row's enum value indexes the array. Since the tables have one row per element in order,
    // every entry gets written.
    for (const FixedLineRow& row : kFixedLines) {
        layout.lines[static_cast<std::size_t>(row.line)] = Scaled(row.factors, w, h);
    }
    for (const FixedBoxRow& row : kFixedBoxes) {
        layout.boxes[static_cast<std::size_t>(row.box)] = Scaled(row.factors, w, h);
    }
    for (std::size_t i = 0; i < layout.Label17.size(); ++i) {
        layout.Label17[i] = {kLabel17[i].left * w, kLabel17[i].top * h};
    }

    for (int slot = 0; slot < kSlotCount; ++slot) {
        const auto s = static_cast<std::size_t>(slot);
        layout.Image1[s] = GridCell(kImage1Grid, slot, band.titleHeight, w, h);
        layout.Shape1[s] = GridCell(kShape1Grid, slot, band.titleHeight, w, h);
        layout.Label6[s] = GridCell(kLabel6Grid, slot, band.titleHeight, w, h);
    }
    PlaceGridSegments(layout.Line5, w, h);

    for (int j = SongLinePositions::kFirst; j <= SongLinePositions::kLast; ++j) {
        layout.Label2.lines[static_cast<std::size_t>(j - SongLinePositions::kFirst)] = {
            kSongLineLeft * w, h * (kSongLineTop + kSongLineStep * static_cast<float>(j - 1))};
    }

    // This runs after MediaPlayer1 and window are set, so it copies this pass's values, including
    // the parked left when the mini-player is off.
    layout.recorded = {
        .SavedMediaLeft = layout.MediaPlayer1.left,
        .SavedMediaWidth = layout.MediaPlayer1.width,
        .SavedScreenWidth = layout.window.width,
        .SavedScreenHeight = layout.window.height,
    };
    return layout;
}

}  // namespace platterix
