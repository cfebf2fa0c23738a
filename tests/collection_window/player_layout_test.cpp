/*
 * Checks the pure layout rules of the player window. PlayerWindowClassFor picks a class from the
 * work area's width, and PlacePlayerWindow turns that class, the work area and a
 * PlayerPlacementState into a size and an optional position. LayOutPlayerControls turns the class
 * and an inner width and height into one rectangle per PlayerControl. Each test feeds the class
 * from the first call into the other two, as the window does, and compares fractional results
 * within a small tolerance.
 */
#include "collection_window/player_layout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace platterix {
namespace {

using enum PlayerControl;

// A first placement with the splash not handing over, so PlacePlayerWindow gives both a size and a
// position.
const PlayerPlacementState kPlacing{.placementPending = true, .splashClosedIsNo = false};

struct ClassCase {
    double w;
    double h;
    int number;
    double width;
    double height;
    double left;
    double top;
};

// The cases sit on both sides of each class boundary (7680, 9600, 12288). The expected top-left is
// the work area times the class's placement fraction, e.g. 7680 / 15 = 512 for class 1 and 9601 /
// 8 = 1200.125 for class 3, while the size depends on the class alone.
TEST(PlayerWindowClass, WorkAreaWidthPicksSizeAndPlace) {
    // Each range includes its upper bound.
    const std::vector<ClassCase> cases = {
        {0, 0, 1, 6784, 4791.2, 0, 0},
        {7680, 5760, 1, 6784, 4791.2, 512, 384},
        {7681, 5760, 2, 7594.03, 5695.52, 7681.0 / 15, 384},
        {9600, 7200, 2, 7594.03, 5695.52, 640, 480},
        {9601, 7200, 3, 9216, 6912, 1200.125, 900},
        {12288, 9216, 3, 9216, 6912, 1536, 1152},
        {12289, 9216, 4, 9216, 6912, 1536.125, 1152},
        {28800, 15840, 4, 9216, 6912, 3600, 1980},
    };
    for (const ClassCase& c : cases) {
        SCOPED_TRACE(c.w);
        const PlayerWindowClass& windowClass = PlayerWindowClassFor(c.w);
        EXPECT_EQ(windowClass.number, c.number);
        const PlayerWindowPlacement placement =
            PlacePlayerWindow(windowClass, QSizeF(c.w, c.h), kPlacing);
        EXPECT_NEAR(placement.size.width(), c.width, 0.005);
        EXPECT_NEAR(placement.size.height(), c.height, 0.005);
        // ASSERT ends this case here because the next lines dereference the optional position.
        ASSERT_TRUE(placement.position.has_value());
        EXPECT_DOUBLE_EQ(placement.position->x(), c.left);
        EXPECT_DOUBLE_EQ(placement.position->y(), c.top);
    }
}

// While placement is pending and splashClosedIsNo is set, the window is parked at x = 1000000. It
// keeps its class size and its usual top: 7200 / 15 = 480 for class 2 and 10800 / 8 = 1350 for
// class 4.
TEST(PlayerWindowPlacement, ParkedWhileTheSplashHandsOver) {
    const PlayerPlacementState handingOver{.placementPending = true, .splashClosedIsNo = true};
    const struct { double w, h, top; } cases[] = {{9600, 7200, 480}, {19200, 10800, 1350}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.w);
        const PlayerWindowClass& windowClass = PlayerWindowClassFor(c.w);
        const PlayerWindowPlacement placement =
            PlacePlayerWindow(windowClass, QSizeF(c.w, c.h), handingOver);
        ASSERT_TRUE(placement.position.has_value());
        EXPECT_EQ(placement.position->x(), 1000000);
        EXPECT_DOUBLE_EQ(placement.position->y(), c.top);
        EXPECT_EQ(placement.size, QSizeF(windowClass.width, windowClass.height));
    }
}

// Once placementPending is false the size is still given but no position, whatever
// splashClosedIsNo holds.
TEST(PlayerWindowPlacement, OnlySizedOncePlacementIsDone) {
    for (bool splashClosedIsNo : {false, true}) {
        const PlayerPlacementState done{.placementPending = false,
                                        .splashClosedIsNo = splashClosedIsNo};
        const PlayerWindowPlacement placement =
            PlacePlayerWindow(PlayerWindowClassFor(9600), QSizeF(9600, 7200), done);
        EXPECT_FALSE(placement.position.has_value()) << splashClosedIsNo;
        EXPECT_NEAR(placement.size.width(), 7594.03, 0.005);
        EXPECT_NEAR(placement.size.height(), 5695.52, 0.005);
    }
}

// Expected rectangle in whole pixels; an empty height means the layout leaves that control's
// height unset.
struct PixelRect {
    PlayerControl control;
    long left;
    long top;
    long width;
    std::optional<long> height;
};

TEST(PlayerControlLayout, ReferenceWindowInWholePixels) {
    // The 606 × 438 reference window of class 3, rounded as the window applies it.
    const std::vector<PixelRect> expected = {
        {Drive1, 10, 3, 252, std::nullopt}, {Dir1, 10, 34, 252, 166},
        {Label2, 10, 212, 252, 22},         {List1, 10, 230, 252, 175},
        {Command2, 10, 407, 126, 21},       {Command6, 135, 407, 126, 21},
        {Command5, 268, 3, 70, 85},         {ProgressBar1, 272, 83, 62, 114},
        {Command4, 268, 206, 70, 97},       {Command3, 268, 301, 70, 96},
        {Command8, 345, 407, 126, 21},      {Command7, 470, 407, 126, 21},
        {List2, 345, 23, 251, 382},         {Label1, 345, 3, 251, 22},
    };
    // Makes sure the table names every control, so a new PlayerControl cannot go unchecked.
    ASSERT_EQ(expected.size(), static_cast<std::size_t>(kPlayerControlCount));
    // 12288 is the widest work area of class 3. Each factor is scaled by the inner size: Dir1's
    // top factor 0.077 × 438 = 33.7 rounds to 34, and its height 0.380 × 438 = 166.4 rounds to
    // 166.
    const PlayerControlLayout layout = LayOutPlayerControls(PlayerWindowClassFor(12288), 606, 438);
    for (const PixelRect& e : expected) {
        SCOPED_TRACE(static_cast<int>(e.control));
        const PlayerControlRect& rect = layout[e.control];
        // std::lround mirrors the rounding applied when the window sets the geometry.
        EXPECT_EQ(std::lround(rect.left), e.left);
        EXPECT_EQ(std::lround(rect.top), e.top);
        EXPECT_EQ(std::lround(rect.width), e.width);
        ASSERT_EQ(rect.height.has_value(), e.height.has_value());
        if (e.height) {
            EXPECT_EQ(std::lround(*rect.height), *e.height);
        }
    }
}

struct ColumnCase {
    PlayerControl control;
    float top[3];                    // class 1, class 2, classes 3 and 4
    std::optional<float> height[3];  // none: not set
};

TEST(PlayerControlLayout, PerClassFactorsFollowTheClass) {
    // On a 1000 × 1000 inner area a factor reads as thousandths.
    const std::vector<ColumnCase> cases = {
        {Drive1, {6.84931f, 6.84931f, 6.84931f}, {}},
        {Dir1, {80, 80, 77}, {380, 380, 380}},
        {Label2, {440, 470, 485}, {60, 60, 50.22831f}},
        {List1, {490, 527, 525}, {400, 400, 400}},
        {Command4, {490, 490, 470}, {221, 221, 221}},
        {Command3, {707, 707, 688}, {220, 220, 220}},
        {List2, {60, 60, 52.511415f}, {860, 860, 872.146118f}},
        {Label1, {6.84931506f, 6.84931506f, 6.84931506f}, {70, 70, 50.2283105f}},
    };
    // One work area per column of the table: 7680 is class 1, 9600 class 2 and 12288 class 3,
    // which also stands for class 4.
    const double workAreaOfClass[] = {7680, 9600, 12288};
    for (int column = 0; column < 3; ++column) {
        const PlayerWindowClass& windowClass = PlayerWindowClassFor(workAreaOfClass[column]);
        const PlayerControlLayout layout = LayOutPlayerControls(windowClass, 1000, 1000);
        for (const ColumnCase& c : cases) {
            SCOPED_TRACE(testing::Message() << "class " << windowClass.number << " control "
                                            << static_cast<int>(c.control));
            EXPECT_NEAR(layout[c.control].top, c.top[column], 0.01);
            ASSERT_EQ(layout[c.control].height.has_value(), c.height[column].has_value());
            if (c.height[column]) {
                EXPECT_NEAR(*layout[c.control].height, *c.height[column], 0.01);
            }
        }
    }
}

// Takes both sides of the 12288 boundary. The two classes differ in number only as far as these
// checks go: sizes and control rectangles compare equal on two inner sizes.
TEST(PlayerControlLayout, ClassFourIsClassThree) {
    const QSizeF narrow(12288, 9216);
    const QSizeF wide(12289, 9216);
    const PlayerWindowClass& three = PlayerWindowClassFor(narrow.width());
    const PlayerWindowClass& four = PlayerWindowClassFor(wide.width());
    ASSERT_EQ(three.number, 3);
    ASSERT_EQ(four.number, 4);
    const PlayerPlacementState done{.placementPending = false, .splashClosedIsNo = false};
    EXPECT_EQ(PlacePlayerWindow(three, narrow, done).size,
              PlacePlayerWindow(four, wide, done).size);
    for (const auto& [w, h] : {std::pair{606.0f, 438.0f}, std::pair{600.0f, 450.0f}}) {
        EXPECT_EQ(LayOutPlayerControls(three, w, h).rects, LayOutPlayerControls(four, w, h).rects);
    }
}

}  // namespace
}  // namespace platterix
