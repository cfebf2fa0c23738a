#pragma once

#include <QPointF>
#include <QSizeF>

#include <array>
#include <cstddef>
#include <optional>

namespace platterix {

// Layout maths of the Player window: its size class, its place on the screen and the
// rectangles of its controls. No window involved; the window applies the results.

// The controls the layout places, in the order the pass sets them.
enum class PlayerControl {
    Drive1,
    Dir1,
    Label2,
    List1,
    Command2,
    Command6,
    Command5,
    ProgressBar1,
    Command4,
    Command3,
    Command8,
    Command7,
    List2,
    Label1,
};
inline constexpr int kPlayerControlCount = 14;

// One size class of the window, chosen by the work-area width.
struct PlayerWindowClass {
    int number;                // 1 to 4
    double maxWorkAreaWidth;   // twips, inclusive; infinity for the last class
    double width;              // outer width, twips
    double height;             // outer height, twips
    double placementFraction;  // k: the window sits at (w × k, h × k) when placed
    int controlColumn;         // which per-class column of the control table applies (0 to 2)
};

// The class for a work area `workAreaWidth` twips wide.
const PlayerWindowClass& PlayerWindowClassFor(double workAreaWidth);

// Left edge (twips) of the window while the splash is handing over to the main windows.
inline constexpr double kPlayerParkedLeft = 1000000;

struct PlayerWindowPlacement {
    std::optional<QPointF> position;  // left and top, twips; none when the window keeps its place
    QSizeF size;                      // outer width and height, twips
};

// What the layout pass knows of the start-up hand-over.
struct PlayerPlacementState {
    bool placementPending = false;  // `PlayerPlacementPending`
    bool splashClosedIsNo = false;  // `SplashClosed` holds kSplashHandingOver
};

// Place and size of the window for a work area of `workArea` twips. While placement is
// pending the window is positioned (parked off-screen while the splash is still handing
// over); afterwards only its size is given, so a place the user chose stays.
PlayerWindowPlacement PlacePlayerWindow(const PlayerWindowClass& windowClass,
                                        const QSizeF& workArea, const PlayerPlacementState& state);

// A control's rectangle in pixels of the window's inner area, unrounded. A property
// without a value is left as the control has it.
struct PlayerControlRect {
    float left;
    float top;
    float width;
    std::optional<float> height;

    bool operator==(const PlayerControlRect&) const = default;
};

struct PlayerControlLayout {
    std::array<PlayerControlRect, kPlayerControlCount> rects;

    const PlayerControlRect& operator[](PlayerControl control) const {
        return rects[static_cast<std::size_t>(control)];
    }
};

// The rectangles of every control for an inner area of `innerWidth` × `innerHeight`
// pixels, as fractions of that area in single precision.
PlayerControlLayout LayOutPlayerControls(const PlayerWindowClass& windowClass, float innerWidth,
                                         float innerHeight);

}  // namespace platterix
