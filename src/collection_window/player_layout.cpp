/*
 * Chooses the player window's class from the work area's width, gives the window its size and,
 * when pending, its position. It lays out the controls from a fixed table of fractions of the
 * inner size. Classes are searched in table order and the first that covers the width wins. The
 * class's `controlColumn` picks which of the three per-class factors each control row uses.
 */
#include "collection_window/player_layout.h"

#include <algorithm>
#include <iterator>
#include <limits>

namespace platterix {

namespace {

// Classes 3 and 4 are the same window; 4 only names the wider work areas.
const PlayerWindowClass kWindowClasses[] = {
    {1, 7680, 6784, 28747.2 / 6, 1.0 / 15, 0},
    {2, 9600, 50880 / 6.7, 38160 / 6.7, 1.0 / 15, 1},
    {3, 12288, 9216, 6912, 1.0 / 8, 2},
    {4, std::numeric_limits<double>::infinity(), 9216, 6912, 1.0 / 8, 2},
};

// A factor per control column: class 1, class 2, classes 3 and 4.
struct PerClass {
    // Indexed by the class's `controlColumn`, which is clamped to 0–2 before use.
    float column[3];
};
constexpr PerClass Same(float factor) {
    return {{factor, factor, factor}};
}
constexpr PerClass ByClass(float class1, float class2, float class3and4) {
    return {{class1, class2, class3and4}};
}
// Marks rows whose height the table does not set. Those rects keep the height they start with.
constexpr std::optional<PerClass> kNotSet = std::nullopt;

// Left and width are fractions of the inner width, top and height of the inner height. Most
// are whole pixels of a 606 × 438 reference window.
struct ControlRow {
    PlayerControl control;
    float left;
    float width;
    // Top and height vary by class; left and width are the same for every class.
    PerClass top;
    std::optional<PerClass> height;
};

using enum PlayerControl;
// At an inner height of 438, the button row's top is 407 px and its height 21 px.
constexpr float kButtonRowTop = 0.92922374429f;
constexpr float kButtonRowHeight = 0.047952054f;

// Rows must be in PlayerControl order, since LayOutPlayerControls stores each row at its control's
// index; the check below enforces it.
constexpr ControlRow kControlTable[] = {
    {Drive1, 0.01650165f, 0.41584158f, Same(0.00684931f), kNotSet},
    {Dir1, 0.01650165f, 0.41584158f, ByClass(0.08f, 0.08f, 0.077f), Same(0.38f)},
    {Label2, 0.01650165f, 0.41584158f, ByClass(0.44f, 0.47f, 0.485f),
     ByClass(0.06f, 0.06f, 0.05022831f)},
    {List1, 0.01650165f, 0.41584158f, ByClass(0.49f, 0.527f, 0.525f), Same(0.4f)},
    {Command2, 0.01650165f, 0.20792079f, Same(kButtonRowTop), Same(kButtonRowHeight)},
    {Command6, 0.22277227722f, 0.208f, Same(kButtonRowTop), Same(kButtonRowHeight)},
    {Command5, 0.4422442244f, 0.1155115511f, Same(0.00684931506f), Same(0.1940639269f)},
    {ProgressBar1, 0.448844884488f, 0.102310231f, Same(0.19f), Same(0.26f)},
    {Command4, 0.4422442244f, 0.1155115511f, ByClass(0.49f, 0.49f, 0.47f), Same(0.221f)},
    {Command3, 0.4422442244f, 0.1155115511f, ByClass(0.707f, 0.707f, 0.688f), Same(0.22f)},
    {Command8, 0.56930693f, 0.20792079f, Same(kButtonRowTop), Same(kButtonRowHeight)},
    {Command7, 0.775577557755f, 0.20792079f, Same(kButtonRowTop), Same(kButtonRowHeight)},
    {List2, 0.5693069306f, 0.4141914191f, ByClass(0.06f, 0.06f, 0.052511415f),
     ByClass(0.86f, 0.86f, 0.872146118f)},
    {Label1, 0.5693069306f, 0.4141914191f, Same(0.00684931506f),
     ByClass(0.07f, 0.07f, 0.0502283105f)},
};

constexpr bool RowsFollowControlOrder() {
    for (std::size_t i = 0; i < std::size(kControlTable); ++i) {
        // Each row must sit at its control's index, and the row count must equal the number of
        // controls.
        if (static_cast<std::size_t>(kControlTable[i].control) != i) return false;
    }
    return std::size(kControlTable) == kPlayerControlCount;
}
static_assert(RowsFollowControlOrder(), "one row per control, in PlayerControl order");

}  // namespace

const PlayerWindowClass& PlayerWindowClassFor(double workAreaWidth) {
    for (const PlayerWindowClass& windowClass : kWindowClasses) {
        // A width of 10000 passes class 2's limit (9600) and lands in class 3 (12288). Class 4's
        // infinite limit takes any wider work area.
        if (workAreaWidth <= windowClass.maxWorkAreaWidth) return windowClass;
    }
    // Only a width that compares with nothing (NaN) gets here.
    return kWindowClasses[std::size(kWindowClasses) - 1];
}

PlayerWindowPlacement PlacePlayerWindow(const PlayerWindowClass& windowClass,
                                        const QSizeF& workArea, const PlayerPlacementState& state) {
    PlayerWindowPlacement placement;
    placement.size = QSizeF(windowClass.width, windowClass.height);
    // The position is set only while placement is pending; otherwise only the size is given.
    if (state.placementPending) {
        const double k = windowClass.placementFraction;
        // Parked at a fixed left edge when the splash was closed with No. Otherwise a fraction of
        // the width: class 3's 1/8 on a 12000 × 8000 area gives (1500, 1000).
        const double left = state.splashClosedIsNo ? kPlayerParkedLeft : workArea.width() * k;
        placement.position = QPointF(left, workArea.height() * k);
    }
    return placement;
}

PlayerControlLayout LayOutPlayerControls(const PlayerWindowClass& windowClass, float innerWidth,
                                         float innerHeight) {
    // The clamp keeps the index inside the three-entry factor arrays.
    const int column = std::clamp(windowClass.controlColumn, 0, 2);
    // Value-initialised, so rows without a height keep the height it starts with.
    PlayerControlLayout layout{};
    for (const ControlRow& row : kControlTable) {
        PlayerControlRect& rect = layout.rects[static_cast<std::size_t>(row.control)];
        rect.left = row.left * innerWidth;
        rect.width = row.width * innerWidth;
        // Dir1 in classes 3 and 4 with an inner height of 438: 0.077 × 438 ≈ 33.7.
        rect.top = row.top.column[column] * innerHeight;
        if (row.height) rect.height = row.height->column[column] * innerHeight;
    }
    return layout;
}

}  // namespace platterix
