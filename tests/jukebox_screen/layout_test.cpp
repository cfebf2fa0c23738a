/*
 * Checks the jukebox screen layout. DisplayBandFor maps a work area to one row of a fixed band
 * table, and LayOutJukeboxScreen turns an inner size, a work area and two flags into positions for
 * the controls. The band table is checked for its selection boundaries, for covering every probed
 * work area exactly once, and for its per-band styles and fonts. Layouts are checked for the parts
 * the band decides (media player, window, titles, song list) and for the rest, which follows only
 * the inner size. Most pixel checks round with std::lround against the 800 × 600 band-3 layout,
 * and the last tests tie the Line5 grid segments to the nine cover slots through SlotFrames.
 */
#include "jukebox_screen/layout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace platterix {
namespace {

constexpr double kTwipsPerPixel = 15;  // 96 dpi

// Builds the input with designated initializers. Both flags default to true, so a bare call gets
// the mini-player and a screen that start-up has already released.
JukeboxLayout LayOut(float w, float h, QSizeF workArea, bool miniPlayer = true,
                     bool released = true) {
    return LayOutJukeboxScreen({.innerWidth = w,
                                .innerHeight = h,
                                .workArea = workArea,
                                .miniPlayer = miniPlayer,
                                .screenReleased = released});
}

// The 800 × 600 reference screen as the window would lay it out after sizing itself.
JukeboxLayout ReferenceLayout(bool miniPlayer = true) {
    return LayOut(800, 600, QSizeF(12000, 9000), miniPlayer);
}

// One row of the band table: a work area w × h, the band number it must select, and the window
// size that band gives.
struct BandCase {
    double w;
    double h;
    int band;
    float windowWidth;
    float windowHeight;
};

// Rows test each boundary from both sides. Between widths 13825 and 15360, a height of 11952 or
// more gives band 6 and a lower one gives band 7. Between 17281 and 19200, a height up to 14004
// gives band 9 and a higher one gives band 10. Widths up to 7680, even negative ones, give band 1.
// Above 24000, band 12 keeps band 11's 24000 × 18000 window.
TEST(DisplayBand, WorkAreaPicksBandAndWindowSize) {
    // Each width range includes its upper bound; two ranges also look at the height.
    const std::vector<BandCase> cases = {
        {-1, 0, 1, 7680, 5760},           {0, 0, 1, 7680, 5760},
        {7680, 5760, 1, 7680, 5760},      {7681, 5760, 2, 9600, 7200},
        {9600, 7200, 2, 9600, 7200},      {9601, 7200, 3, 12000, 9000},
        {12000, 9000, 3, 12000, 9000},    {12001, 9000, 4, 12288, 9216},
        {12288, 9216, 4, 12288, 9216},    {12289, 9216, 5, 13824, 10368},
        {13824, 10368, 5, 13824, 10368},  {13825, 11952, 6, 15360, 12288},
        {15360, 11952, 6, 15360, 12288},  {15360, 11951.5, 7, 15360, 11520},
        {13825, 0, 7, 15360, 11520},      {15361, 11000, 8, 17280, 12960},
        {17280, 20000, 8, 17280, 12960},  {17281, 14004, 9, 19200, 14400},
        {19200, 14004, 9, 19200, 14400},  {19200, 14004.5, 10, 19200, 15360},
        {17281, 16000, 10, 19200, 15360}, {19201, 14004, 11, 24000, 18000},
        {24000, 18000, 11, 24000, 18000}, {24001, 18000, 12, 24000, 18000},
        {1e9, 1e9, 12, 24000, 18000},
    };
    for (const BandCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << " x " << c.h);
        const DisplayBand& band = DisplayBandFor(c.w, c.h);
        EXPECT_EQ(band.number, c.band);
        EXPECT_EQ(band.windowWidth, c.windowWidth);
        EXPECT_EQ(band.windowHeight, c.windowHeight);
        // The layout must point layout.band at the very row object DisplayBandFor returned, so
        // both read one table. The inner size 800 × 600 plays no part in the choice.
        const JukeboxLayout layout = LayOut(800, 600, QSizeF(c.w, c.h));
        EXPECT_EQ(layout.band, &band);
    }
}

// Probes widths and heights one unit and one hundredth either side of every boundary, plus
// infinities, zero and negatives. For each pair it counts the bands whose selection accepts it.
// Exactly one match shows that the selections leave no gap and no overlap at any probed point.
TEST(DisplayBand, ExactlyOneBandForEveryWorkArea) {
    std::vector<double> widths = {-std::numeric_limits<double>::infinity(), -5000, 0, 1e12,
                                  std::numeric_limits<double>::infinity()};
    for (double edge : {7680, 9600, 12000, 12288, 13824, 15360, 17280, 19200, 24000}) {
        for (double step : {-1.0, -0.01, 0.0, 0.01, 1.0}) widths.push_back(edge + step);
    }
    std::vector<double> heights = {0, 5760, 1e9};
    for (double edge : {11952, 14004}) {
        for (double step : {-1.0, -0.01, 0.0, 0.01, 1.0}) heights.push_back(edge + step);
    }
    for (double w : widths) {
        for (double h : heights) {
            int matches = 0;
            for (const DisplayBand& band : DisplayBands()) {
                // Every band is asked, not just the first that matches, so two overlapping
                // selections would both be counted.
                if (Selects(band.selection, w, h)) ++matches;
            }
            EXPECT_EQ(matches, 1) << w << " x " << h;
        }
    }
}

// Work areas that select band 1 .. 12, in order.
const QSizeF kWorkAreaOfBand[] = {
    {7680, 5760},   {9600, 7200},   {12000, 9000},  {12288, 9216},  {13824, 10368}, {15360, 12288},
    {15360, 11520}, {17280, 12960}, {19200, 14004}, {19200, 15360}, {24000, 18000}, {28800, 21600},
};

// An unset optional means the band leaves that value as it is. Band 1 sets everything but the line
// and shape widths. Band 2 sets only the line width and two of the five font sizes.
TEST(BandStyle, DashesKeepTheCurrentValue) {
    const BandStyle& band1 = DisplayBandFor(7680, 5760).style;
    EXPECT_FALSE(band1.line5Width.has_value());
    EXPECT_FALSE(band1.shape1Width.has_value());
    EXPECT_EQ(band1.label17FontSize, 8);
    EXPECT_EQ(band1.label6FontSize, 7);
    EXPECT_EQ(band1.label1FontSize, 11);
    EXPECT_EQ(band1.label2FontSize, 6);
    EXPECT_EQ(band1.list1FontSize, 6);

    const BandStyle& band2 = DisplayBandFor(9600, 7200).style;
    EXPECT_EQ(band2.line5Width, 8);
    EXPECT_FALSE(band2.shape1Width.has_value());
    EXPECT_EQ(band2.label17FontSize, 11);
    EXPECT_EQ(band2.label6FontSize, 10);
    EXPECT_FALSE(band2.label1FontSize.has_value());
    EXPECT_FALSE(band2.label2FontSize.has_value());
    EXPECT_FALSE(band2.list1FontSize.has_value());

    // Every later band sets everything.
    for (int band = 3; band <= kDisplayBandCount; ++band) {
        // kWorkAreaOfBand is indexed from zero, so band n reads entry n − 1. The ASSERT ends the
        // test if the table and the band numbers fall out of step.
        const QSizeF& area = kWorkAreaOfBand[band - 1];
        const DisplayBand& row = DisplayBandFor(area.width(), area.height());
        ASSERT_EQ(row.number, band);
        const BandStyle& s = row.style;
        EXPECT_TRUE(s.line5Width && s.shape1Width && s.label17FontSize && s.label6FontSize &&
                    s.label1FontSize && s.label2FontSize && s.list1FontSize)
            << "band " << band;
    }
}

// Spot-checks bands 3, 4, 7, 10 and 12 against fixed values for the manager fonts and every style
// field. An optional compared with a plain number is equal only when it is set, so an unset field
// fails here too.
TEST(BandStyle, SampleRows) {
    struct Row {
        int band;
        float managerLists, managerLabels;
        int line5, shape1;
        float label17, label6, label1, label2, list1;
    };
    const Row rows[] = {
        {3, 9, 9, 8, 7, 14, 12, 17, 10, 10},    {4, 8, 9, 10, 10, 12, 12, 17, 10, 10},
        {7, 8, 9, 11, 10, 16, 15, 21, 13, 13},  {10, 8, 9, 13, 12, 23, 20, 29, 17, 17},
        {12, 8, 9, 14, 16, 28, 23, 35, 20, 20},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.band);
        const QSizeF& area = kWorkAreaOfBand[r.band - 1];
        const DisplayBand& band = DisplayBandFor(area.width(), area.height());
        EXPECT_EQ(band.managerFonts.listsAndButtons, r.managerLists);
        EXPECT_EQ(band.managerFonts.labels, r.managerLabels);
        EXPECT_EQ(band.style.line5Width, r.line5);
        EXPECT_EQ(band.style.shape1Width, r.shape1);
        EXPECT_EQ(band.style.label17FontSize, r.label17);
        EXPECT_EQ(band.style.label6FontSize, r.label6);
        EXPECT_EQ(band.style.label1FontSize, r.label1);
        EXPECT_EQ(band.style.label2FontSize, r.label2);
        EXPECT_EQ(band.style.list1FontSize, r.list1);
    }
}

// With the mini-player off, the player is parked at left 100000, far past any inner width used
// here, and only its width follows the band. For example, band 3 at 800 wide gives 0.09 × 800 =
// 72. The areas pick bands 1, 3, 6 and 9. Height and top stay unset, and the recorded SavedMedia
// values copy what was placed.
TEST(MediaPlayerPlacement, SimulatorParksThePlayerWithTheBandsWidth) {
    const struct {
        QSizeF area;
        float w, h, widthFactor;
    } cases[] = {
        {{7680, 5760}, 512, 384, 0.11f},
        {{12000, 9000}, 800, 600, 0.09f},
        {{15360, 12288}, 1024, 819.2f, 0.0548f},
        {{19200, 14004}, 1280, 960, 0.043f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.area.width());
        const JukeboxLayout layout = LayOut(c.w, c.h, c.area, /*miniPlayer=*/false);
        EXPECT_EQ(layout.MediaPlayer1.left, 100000);
        EXPECT_FLOAT_EQ(layout.MediaPlayer1.width, c.widthFactor * c.w);
        EXPECT_FALSE(layout.MediaPlayer1.height.has_value());
        EXPECT_FALSE(layout.MediaPlayer1.top.has_value());
        EXPECT_EQ(layout.recorded.SavedMediaLeft, 100000);
        EXPECT_EQ(layout.recorded.SavedMediaWidth, layout.MediaPlayer1.width);
    }
}

// The cases pick bands 2, 7, 10 and 12; the last comes from a work area wider than any boundary.
// Left and width scale the inner width, and height and top scale the inner height. For band 2 at
// 640 × 480, left is 0.9 × 640 = 576 and top is 0.92 × 480 = 441.6.
TEST(MediaPlayerPlacement, MiniPlayerTakesTheBandsRectangle) {
    const struct {
        QSizeF area;
        float w, h;
        float left, width, height, top;  // factors
    } cases[] = {
        {{9600, 7200}, 640, 480, 0.9f, 0.09f, 0.075f, 0.92f},
        {{15360, 11000}, 1024, 768, 0.922f, 0.07f, 0.058f, 0.93f},
        {{19200, 15360}, 1280, 1024, 0.939f, 0.0548f, 0.044f, 0.944f},
        {{30000, 20000}, 1920, 1080, 0.947f, 0.045f, 0.038f, 0.951f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.area.width());
        const JukeboxLayout layout = LayOut(c.w, c.h, c.area, /*miniPlayer=*/true);
        EXPECT_FLOAT_EQ(layout.MediaPlayer1.left, c.left * c.w);
        EXPECT_FLOAT_EQ(layout.MediaPlayer1.width, c.width * c.w);
        // Stops the case before the optionals are dereferenced if either is empty.
        ASSERT_TRUE(layout.MediaPlayer1.height && layout.MediaPlayer1.top);
        EXPECT_FLOAT_EQ(*layout.MediaPlayer1.height, c.height * c.h);
        EXPECT_FLOAT_EQ(*layout.MediaPlayer1.top, c.top * c.h);
        EXPECT_EQ(layout.recorded.SavedMediaLeft, layout.MediaPlayer1.left);
        EXPECT_EQ(layout.recorded.SavedMediaWidth, layout.MediaPlayer1.width);
    }
}

// Until start-up releases the screen, the window sits at left 100000; once released, it moves to
// 0. Either way, its size and the recorded saved size come from the band, including for the empty
// work area, which falls in band 1.
TEST(ScreenPlacement, ParkedUntilStartUpReleasesTheScreen) {
    for (const QSizeF& area : {QSizeF(0, 0), QSizeF(12000, 9000), QSizeF(19200, 15360)}) {
        SCOPED_TRACE(area.width());
        const DisplayBand& band = DisplayBandFor(area.width(), area.height());
        for (bool released : {false, true}) {
            const JukeboxLayout layout = LayOut(800, 600, area, true, released);
            EXPECT_EQ(layout.window.left, released ? 0 : 100000);
            EXPECT_EQ(layout.window.top, 0);
            EXPECT_EQ(layout.window.width, band.windowWidth);
            EXPECT_EQ(layout.window.height, band.windowHeight);
            EXPECT_EQ(layout.recorded.SavedScreenWidth, band.windowWidth);
            EXPECT_EQ(layout.recorded.SavedScreenHeight, band.windowHeight);
        }
    }
}

// For every band, a 900 × 700 inner size gives titles 0.16375 × 900 ≈ 147.4 wide. Their height is
// 0.0667 × 700 ≈ 46.7 in band 2 and 0.0633 × 700 ≈ 44.3 in every other band.
TEST(AlbumTitles, TallerInBandTwo) {
    for (int band = 1; band <= kDisplayBandCount; ++band) {
        SCOPED_TRACE(band);
        const float h = 700;
        const JukeboxLayout layout = LayOut(900, h, kWorkAreaOfBand[band - 1]);
        ASSERT_EQ(layout.band->number, band);
        const float factor = band == 2 ? 0.06666666666666f : 0.06333333333333f;
        for (const LayoutRect& title : layout.Label6) {
            EXPECT_FLOAT_EQ(title.height, factor * h);
            EXPECT_FLOAT_EQ(title.width, 0.16375f * 900);
        }
    }
}

// List1's left and width are fixed fractions of the inner width, while its top and height come
// from the band. The table holds band n's pair at entry n − 1.
TEST(SongList, TopAndHeightFollowTheBand) {
    const struct {
        float top, height;
    } expected[] = {
        {0.182f, 0.785f}, {0.184f, 0.785f}, {0.18333333333f, 0.785f}, {0.169f, 0.785f},
        {0.184f, 0.77f},  {0.198f, 0.76f},  {0.196f, 0.77f},          {0.185f, 0.785f},
        {0.172f, 0.785f}, {0.198f, 0.76f},  {0.172f, 0.785f},         {0.172f, 0.785f},
    };
    for (int band = 1; band <= kDisplayBandCount; ++band) {
        SCOPED_TRACE(band);
        const QSizeF& area = kWorkAreaOfBand[band - 1];
        // The window's inner size at 96 dpi when it is sized as its band.
        const DisplayBand& sized = DisplayBandFor(area.width(), area.height());
        // Twips divided by 15 gives pixels at 96 dpi. Band 3's 12000 × 9000 window becomes 800 ×
        // 600, and band 6's 15360 × 12288 becomes 1024 × 819.2, so each band is checked at the
        // size it would open at.
        const auto w = static_cast<float>(sized.windowWidth / 15);
        const auto h = static_cast<float>(sized.windowHeight / 15);
        const JukeboxLayout layout = LayOut(w, h, area);
        ASSERT_EQ(layout.band->number, band);
        EXPECT_FLOAT_EQ(layout.List1.left, 0.69375f * w);
        EXPECT_FLOAT_EQ(layout.List1.width, 0.295f * w);
        EXPECT_FLOAT_EQ(layout.List1.top, expected[band - 1].top * h);
        EXPECT_FLOAT_EQ(layout.List1.height, expected[band - 1].height * h);
    }
}

// A labelled layout value and the whole pixel it must round to.
struct PixelCase {
    std::string what;
    float value;
    long expected;
};

void ExpectPixels(const std::vector<PixelCase>& cases) {
    for (const PixelCase& c : cases) {
        // std::lround rounds halves away from zero. For example, 0.904 × 800 = 723.2 gives 723,
        // and 0.0633 × 600 ≈ 38.0 gives 38.
        EXPECT_EQ(std::lround(c.value), c.expected) << c.what << " = " << c.value;
    }
}

// Splits one rectangle into four labelled cases, so a failure names the exact edge that is off.
void AddRect(std::vector<PixelCase>& cases, const std::string& what, const LayoutRect& r, long left,
             long top, long width, long height) {
    cases.push_back({what + " left", r.left, left});
    cases.push_back({what + " top", r.top, top});
    cases.push_back({what + " width", r.width, width});
    cases.push_back({what + " height", r.height, height});
}

// Does the same for a line's two endpoints.
void AddLine(std::vector<PixelCase>& cases, const std::string& what, const LayoutLine& l, long x1,
             long y1, long x2, long y2) {
    cases.push_back({what + " x1", l.x1, x1});
    cases.push_back({what + " y1", l.y1, y1});
    cases.push_back({what + " x2", l.x2, x2});
    cases.push_back({what + " y2", l.y2, y2});
}

// At 800 × 600 in band 3, the border lines run along the window's edges, and the other fixed
// lines, boxes and the song list land on whole pixels. List1 is 0.69375 × 800 = 555 from the left,
// 0.295 × 800 = 236 wide, 0.18333 × 600 = 110 down and 0.785 × 600 = 471 high.
TEST(ReferenceScreen, FixedElementsInWholePixels) {
    const JukeboxLayout layout = ReferenceLayout();
    std::vector<PixelCase> cases;
    using enum FixedLine;
    AddLine(cases, "Line1", layout[Line1], 0, 0, 800, 0);
    AddLine(cases, "Line2", layout[Line2], 0, 599, 800, 599);
    AddLine(cases, "Line3", layout[Line3], 799, 0, 799, 600);
    AddLine(cases, "Line4", layout[Line4], 0, 0, 0, 600);
    AddLine(cases, "Line7", layout[Line7], 9, 5, 789, 5);
    AddLine(cases, "Line6(0)", layout[Line6_0], 9, 23, 789, 23);
    AddLine(cases, "Line9", layout[Line9], 9, 5, 9, 23);
    AddLine(cases, "Line8", layout[Line8], 789, 5, 789, 23);
    AddLine(cases, "Line12", layout[Line12], 774, 9, 774, 19);
    AddLine(cases, "Line13", layout[Line13], 784, 9, 784, 19);
    AddLine(cases, "Line14", layout[Line14], 774, 9, 784, 9);
    AddLine(cases, "Line15", layout[Line15], 774, 19, 784, 19);

    using enum FixedBox;
    AddRect(cases, "Label4", layout[Label4], 773, 9, 12, 12);
    AddRect(cases, "Shape2(1)", layout[Shape2_1], 557, 32, 232, 31);
    AddRect(cases, "Label5", layout[Label5], 555, 30, 236, 35);
    AddRect(cases, "Label1", layout[Label1], 555, 32, 236, 26);
    AddRect(cases, "HScroll1", layout[HScroll1], 9, 571, 535, 20);
    AddRect(cases, "Command2", layout[Command2], 618, 571, 110, 20);
    AddRect(cases, "List1(0)", layout.List1, 555, 110, 236, 471);
    // For these boxes only the listed edges are pinned; the others are not checked here.
    cases.push_back({"Image2 left", layout[Image2].left, 298});
    cases.push_back({"Shape2(0) left", layout[Shape2_0].left, 557});
    cases.push_back({"Shape2(0) width", layout[Shape2_0].width, 232});
    cases.push_back({"Label3 left", layout[Label3].left, 555});
    cases.push_back({"Label3 width", layout[Label3].width, 236});
    cases.push_back({"Label17(0) left", layout.Label17[0].left, 301});
    cases.push_back({"Label17(0) top", layout.Label17[0].top, 4});
    cases.push_back({"Label17(1) left", layout.Label17[1].left, 298});
    cases.push_back({"Label17(1) top", layout.Label17[1].top, 2});

    // Band 3's mini-player: 0.904, 0.09, 0.075, 0.922.
    cases.push_back({"MediaPlayer1 left", layout.MediaPlayer1.left, 723});
    cases.push_back({"MediaPlayer1 width", layout.MediaPlayer1.width, 72});
    cases.push_back({"MediaPlayer1 height", layout.MediaPlayer1.height.value_or(-1), 45});
    cases.push_back({"MediaPlayer1 top", layout.MediaPlayer1.top.value_or(-1), 553});
    ExpectPixels(cases);
}

// Slots run row by row, at column slot % 3 and row slot / 3, 180 pixels apart each way. Shape1 is
// inset 5 pixels inside each cover, and the title 21 across and 70 down. The title's 0.16375 × 800
// = 131 width and 0.0633 × 600 ≈ 38 height are the band-3 factors.
TEST(ReferenceScreen, CoverGridInWholePixels) {
    const JukeboxLayout layout = ReferenceLayout();
    const long columnLeft[] = {10, 190, 370};
    const long rowTop[] = {30, 210, 390};
    std::vector<PixelCase> cases;
    for (int slot = 0; slot < kSlotCount; ++slot) {
        const auto s = static_cast<std::size_t>(slot);
        const long left = columnLeft[slot % 3];
        const long top = rowTop[slot / 3];
        const std::string k = "(" + std::to_string(slot) + ")";
        AddRect(cases, "Image1" + k, layout.Image1[s], left, top, 174, 174);
        AddRect(cases, "Shape1" + k, layout.Shape1[s], left + 5, top + 5, 165, 165);
        AddRect(cases, "Label6" + k, layout.Label6[s], left + 21, top + 70, 131, 38);
    }
    ExpectPixels(cases);
}

// Song lines from kFirst to kLast step 16 pixels from 75, so line j's top is 75 + 16 × (j − 1).
// Index 32 is checked on its own at 571, which is also where that formula puts it.
TEST(ReferenceScreen, SongLinesSixteenPixelsApart) {
    const JukeboxLayout layout = ReferenceLayout();
    std::vector<PixelCase> cases;
    for (int j = SongLinePositions::kFirst; j <= SongLinePositions::kLast; ++j) {
        const std::string what = "Label2(" + std::to_string(j) + ")";
        cases.push_back({what + " left", layout.Label2[j].left, 559});
        cases.push_back({what + " top", layout.Label2[j].top, 75 + 16 * (j - 1)});
    }
    ExpectPixels(cases);
    EXPECT_EQ(std::lround(layout.Label2[32].top), 571);
}

TEST(ReferenceScreen, BandTwoTitlesAreFortyPixelsHigh) {
    // Band 2 laid out at the reference size: only the titles' height differs from band 3.
    const JukeboxLayout two = LayOut(800, 600, QSizeF(9600, 7200));
    const JukeboxLayout three = ReferenceLayout();
    for (std::size_t s = 0; s < kSlotCount; ++s) {
        EXPECT_EQ(std::lround(two.Label6[s].height), 40);
        EXPECT_EQ(two.Label6[s].left, three.Label6[s].left);
        EXPECT_EQ(two.Label6[s].top, three.Label6[s].top);
        EXPECT_EQ(two.Label6[s].width, three.Label6[s].width);
    }
}

TEST(Layout, ElementsOutsideTheBandsReachFollowOnlyTheInnerSize) {
    // The band picks fonts, the song list, the titles' height, the player and the window;
    // everything else is the same for one inner size whatever the work area or the flags.
    const JukeboxLayout a = LayOut(1000, 700, QSizeF(7680, 5760), true, true);
    // 28800 × 16200 is wider than 24000 and so picks band 12, against band 1 for a, and both flags
    // are flipped. The ASSERT confirms that the bands really differ before anything is compared.
    const JukeboxLayout b = LayOut(1000, 700, QSizeF(28800, 16200), false, false);
    ASSERT_NE(a.band, b.band);
    EXPECT_EQ(a.lines, b.lines);
    EXPECT_EQ(a.boxes, b.boxes);
    EXPECT_EQ(a.Label17, b.Label17);
    EXPECT_EQ(a.Image1, b.Image1);
    EXPECT_EQ(a.Shape1, b.Shape1);
    EXPECT_EQ(a.Line5, b.Line5);
    EXPECT_EQ(a.Label2.lines, b.Label2.lines);
    // Label6's height depends on the band, so only its left and top are compared.
    for (std::size_t s = 0; s < kSlotCount; ++s) {
        EXPECT_EQ(a.Label6[s].left, b.Label6[s].left);
        EXPECT_EQ(a.Label6[s].top, b.Label6[s].top);
    }
}

// --- Grid segments ---------------------------------------------------------------------------

// The rules at the reference size.
constexpr long kRuleX[] = {7, 187, 367, 547};
constexpr long kRuleY[] = {27, 207, 387, 567};

// Whole-pixel endpoints with a defaulted ==, so EXPECT_EQ compares a whole segment in one check.
struct PixelLine {
    long x1, y1, x2, y2;
    bool operator==(const PixelLine&) const = default;
};

PixelLine Rounded(const LayoutLine& l) {
    return {std::lround(l.x1), std::lround(l.y1), std::lround(l.x2), std::lround(l.y2)};
}

// SlotFrames gives each slot the Line5 indices of its four sides. Slots 0, 4 and 8 are the
// top-left, centre and bottom-right cells.
TEST(GridSegments, FramesOfTheCornerAndCentreSlots) {
    const struct {
        int slot;
        SlotFrame frame;
    } cases[] = {
        {0, {0, 1, 3, 2}},
        {4, {4, 16, 13, 11}},
        {8, {14, 15, 21, 20}},
    };
    for (const auto& c : cases) {
        const SlotFrame& frame = SlotFrames()[static_cast<std::size_t>(c.slot)];
        EXPECT_EQ(frame.top, c.frame.top) << c.slot;
        EXPECT_EQ(frame.bottom, c.frame.bottom) << c.slot;
        EXPECT_EQ(frame.left, c.frame.left) << c.slot;
        EXPECT_EQ(frame.right, c.frame.right) << c.slot;
    }
}

// Each slot's four segments must be exactly the rules around its cell. For example, slot 4, at row
// 1 and column 1, spans x 187..367 and y 207..387. The set collects every index used, so the final
// count must match the number of grid segments.
TEST(GridSegments, EachFrameLiesOnItsCellsRulesAroundItsCover) {
    const JukeboxLayout layout = ReferenceLayout();
    std::set<int> used;
    for (int slot = 0; slot < kSlotCount; ++slot) {
        SCOPED_TRACE(slot);
        const int row = slot / 3;
        const int column = slot % 3;
        const long left = kRuleX[column];
        const long right = kRuleX[column + 1];
        const long top = kRuleY[row];
        const long bottom = kRuleY[row + 1];
        const SlotFrame& f = SlotFrames()[static_cast<std::size_t>(slot)];
        auto segment = [&](int index) { return Rounded(layout.Line5[std::size_t(index)]); };
        EXPECT_EQ(segment(f.top), (PixelLine{left, top, right, top}));
        EXPECT_EQ(segment(f.bottom), (PixelLine{left, bottom, right, bottom}));
        EXPECT_EQ(segment(f.left), (PixelLine{left, top, left, bottom}));
        EXPECT_EQ(segment(f.right), (PixelLine{right, top, right, bottom}));
        used.insert({f.top, f.bottom, f.left, f.right});

        // The frame surrounds the slot's cover.
        const LayoutRect& cover = layout.Image1[static_cast<std::size_t>(slot)];
        // Slot 0's cover spans 10..184 across, inside rules 7 and 187, so every comparison is
        // strict.
        EXPECT_GT(cover.left, left);
        EXPECT_GT(cover.top, top);
        EXPECT_LT(cover.left + cover.width, right);
        EXPECT_LT(cover.top + cover.height, bottom);
    }
    EXPECT_EQ(used.size(), static_cast<std::size_t>(kGridSegmentCount));
}

// The cell to the right and the cell below must reuse the same segment index. The last column and
// the bottom row have no such neighbour and are skipped.
TEST(GridSegments, NeighboursShareTheirEdge) {
    const auto& frames = SlotFrames();
    for (std::size_t slot = 0; slot < kSlotCount; ++slot) {
        if (slot % 3 != 2) {
            EXPECT_EQ(frames[slot].right, frames[slot + 1].left) << slot;
        }
        if (slot < 6) {
            EXPECT_EQ(frames[slot].bottom, frames[slot + 3].top) << slot;
        }
    }
}

TEST(GridSegments, EverySegmentRunsForwardAlongOneRule) {
    // Not square, so a horizontal factor taken for a vertical one shows.
    const float w = 1366;
    const float h = 768;
    // Work area 20490 × 11520 is wider than 19200 and so selects band 11. The rules are recomputed
    // from the grid factors, scaled by the width across and the height down.
    const JukeboxLayout layout = LayOut(w, h, QSizeF(20490, 11520));
    const float ruleX[] = {0.00875f * w, 0.23375f * w, 0.45875f * w, 0.68375f * w};
    const float ruleY[] = {0.045f * h, 0.345f * h, 0.645f * h, 0.945f * h};
    // Returns which of the four rules a coordinate lies on within 0.001 pixel, or −1 if it lies on
    // none.
    auto ruleIndex = [](const float(&rules)[4], float v) {
        for (int i = 0; i < 4; ++i) {
            if (std::fabs(rules[i] - v) < 1e-3f) return i;
        }
        return -1;
    };
    for (std::size_t i = 0; i < kGridSegmentCount; ++i) {
        SCOPED_TRACE(i);
        const LayoutLine& l = layout.Line5[i];
        // Endpoints must be in order, so no segment runs right to left or bottom to top.
        EXPECT_LE(l.x1, l.x2);
        EXPECT_LE(l.y1, l.y2);
        const int x1 = ruleIndex(ruleX, l.x1), x2 = ruleIndex(ruleX, l.x2);
        const int y1 = ruleIndex(ruleY, l.y1), y2 = ruleIndex(ruleY, l.y2);
        ASSERT_TRUE(x1 >= 0 && x2 >= 0 && y1 >= 0 && y2 >= 0);
        // A segment must cross exactly one cell edge, with one rule held fixed and the other
        // coordinate moving to the next rule. A diagonal segment, a zero-length one or one
        // spanning two cells fails both tests.
        const bool horizontal = y1 == y2 && x2 == x1 + 1;
        const bool vertical = x1 == x2 && y2 == y1 + 1;
        EXPECT_TRUE(horizontal != vertical);
    }
}

}  // namespace
}  // namespace platterix
