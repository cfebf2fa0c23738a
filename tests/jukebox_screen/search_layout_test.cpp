/*
 * Checks the geometry of the search panel, the search button and the letter-jump keys across
 * screen sizes from small landscape to portrait. Each is checked for two finger sizes. Layouts are
 * built through LayOutJukeboxScreen and its album wall. The tests check containment, non-overlap,
 * reading order and minimum touch sizes with a small float tolerance. They ask for a finger-sized
 * part only where the space allows it.
 */
#include "jukebox_screen/search_layout.h"

#include <gtest/gtest.h>

#include <vector>

namespace platterix {
namespace {

// Float tolerance in pixels, so rounding in the layout does not fail containment or overlap
// checks.
constexpr float kEpsilon = 0.01f;

// True when `r` lies within `box` up to the tolerance and has no negative width or height.
bool inside(const LayoutRect& r, const LayoutRect& box) {
    return r.left >= box.left - kEpsilon && r.top >= box.top - kEpsilon &&
           r.left + r.width <= box.left + box.width + kEpsilon &&
           r.top + r.height <= box.top + box.height + kEpsilon && r.width >= 0 && r.height >= 0;
}

// Rectangles overlap only when they share more than the tolerance on both axes. Edges that merely
// touch do not count.
bool overlap(const LayoutRect& a, const LayoutRect& b) {
    return a.left + a.width > b.left + kEpsilon && b.left + b.width > a.left + kEpsilon &&
           a.top + a.height > b.top + kEpsilon && b.top + b.height > a.top + kEpsilon;
}

std::string Describe(const LayoutRect& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + " " + std::to_string(r.width) +
           "x" + std::to_string(r.height);
}

// Lays out a w x h screen. The size value is the pixel size scaled by 15 in each direction.
JukeboxLayout ScreenOf(float w, float h) {
    return LayOutJukeboxScreen({w, h, QSizeF(w * 15, h * 15), false, true});
}

// Screens from the smallest band to portrait, and the size of a finger at 96 and 170 dpi.
const std::vector<std::pair<float, float>> kScreens = {
    {512, 384}, {640, 480}, {800, 600}, {1024, 768}, {1280, 1024}, {1920, 1080}, {1080, 1920}};
// The same values the 7 mm cases give: 7 / 25.4 x 96 is 26.5, rounded up to 27, and x 170 is 46.9,
// rounded up to 47.
const std::vector<float> kFingers = {27, 47};

TEST(SearchPanelLayout, EveryPartInsideApartAndAFingerHighWhereThereIsRoom) {
    for (const auto& [w, h] : kScreens) {
        for (float touch : kFingers) {
            const LayoutRect wall = AlbumWall(ScreenOf(w, h));
            SCOPED_TRACE(testing::Message() << w << "x" << h << " finger " << touch);
            const SearchPanelLayout panel = LayOutSearchPanel(wall.width, wall.height, touch);
            const LayoutRect whole{0, 0, wall.width, wall.height};
            ASSERT_EQ(panel.keys.size(), SearchKeyboard().size());
            // Every part goes into one list so every pair is checked once: the field first, then
            // the hit rows, then the keys.
            std::vector<LayoutRect> parts = {panel.field};
            parts.insert(parts.end(), panel.hits.begin(), panel.hits.end());
            parts.insert(parts.end(), panel.keys.begin(), panel.keys.end());
            for (std::size_t i = 0; i < parts.size(); ++i) {
                EXPECT_TRUE(inside(parts[i], whole)) << i << ": " << Describe(parts[i]);
                for (std::size_t j = i + 1; j < parts.size(); ++j)
                    EXPECT_FALSE(overlap(parts[i], parts[j])) << i << " and " << j;
            }
            // The hits in order under the field, the keyboard under the hits.
            EXPECT_LE(panel.field.top + panel.field.height, panel.hits.front().top + kEpsilon);
            EXPECT_LE(panel.hits.back().top + panel.hits.back().height, panel.keys.front().top + kEpsilon);
            // "Room" means a wall at least 15 fingers high, 705 px for a 47 px finger. Only then
            // are keys and hit rows required to be a finger high. Keys are never taller than 2.2
            // fingers.
            const bool room = wall.height >= 15 * touch;
            for (const LayoutRect& key : panel.keys) {
                if (room) {
                    EXPECT_GE(key.height, touch - kEpsilon);
                }
                EXPECT_LE(key.height, 2.2f * touch + kEpsilon);
            }
            if (room) {
                EXPECT_GE(panel.hits.front().height, touch - kEpsilon);
            }
            // Keys must be nearly a finger wide (2 px short is allowed) once the wall is at least
            // 10 fingers wide.
            if (wall.width >= 10 * touch) {
                EXPECT_GE(panel.keys.front().width, touch - 2);
            }
        }
    }
}

TEST(SearchPanelLayout, ATinyPanelStillHasEveryPartInside) {
    // Sizes down to zero: every key must still fit the panel, and no hit row may get a negative
    // height.
    for (const auto& [w, h] : std::vector<std::pair<float, float>>{{0, 0}, {10, 10}, {300, 40}}) {
        const SearchPanelLayout panel = LayOutSearchPanel(w, h, 27);
        const LayoutRect whole{0, 0, w, h};
        for (const LayoutRect& key : panel.keys) EXPECT_TRUE(inside(key, whole)) << Describe(key);
        for (const LayoutRect& row : panel.hits) EXPECT_GE(row.height, 0);
    }
}

TEST(SearchButton, InTheTitleStripAboveTheCoversLeftOfTheLogo) {
    for (const auto& [w, h] : kScreens) {
        for (float touch : kFingers) {
            SCOPED_TRACE(testing::Message() << w << "x" << h << " finger " << touch);
            const JukeboxLayout screen = ScreenOf(w, h);
            // The button asks for a finger-sized height and a width of 90.
            const LayoutRect button = SearchButtonBox(screen, touch, 90);
            EXPECT_GE(button.top, 1 - kEpsilon);
            EXPECT_LE(button.top + button.height, screen.Image1.front().top);
            EXPECT_GE(button.left, screen[FixedLine::Line9].x1);
            EXPECT_LT(button.left + button.width, screen[FixedBox::Image2].left);
            // The button may be narrower than 90 only when the gap to Image2, less 4 px, is
            // smaller.
            EXPECT_GE(button.width, std::min(90.0f, screen[FixedBox::Image2].left - button.left - 4));
            // A finger high wherever the room above the covers allows it.
            if (screen.Image1.front().top >= touch + 2) {
                EXPECT_GE(button.height, touch - kEpsilon);
            }
            // Even when a finger does not fit, the button is at least as tall as the gap from
            // Line7 to Line6_0.
            EXPECT_GE(button.height, screen[FixedLine::Line6_0].y1 - screen[FixedLine::Line7].y1 - kEpsilon);
        }
    }
}

TEST(LetterJump, TwentySevenKeysInsideTheWallApartAndFingerSized) {
    for (const auto& [w, h] : kScreens) {
        for (float touch : kFingers) {
            SCOPED_TRACE(testing::Message() << w << "x" << h << " finger " << touch);
            const LayoutRect wall = AlbumWall(ScreenOf(w, h));
            const std::array<LayoutRect, kLetterKeys> keys = LayOutLetterKeys(wall, touch);
            for (int i = 0; i < kLetterKeys; ++i) {
                EXPECT_TRUE(inside(keys[i], wall)) << i << ": " << Describe(keys[i]);
                // Each key must be at least a finger less 2 px in both directions.
                EXPECT_GE(keys[i].height, touch - 2 - kEpsilon);
                EXPECT_GE(keys[i].width, touch - 2 - kEpsilon);
                for (int j = i + 1; j < kLetterKeys; ++j) EXPECT_FALSE(overlap(keys[i], keys[j])) << i << " " << j;
            }
            // Read in order: A before B, left to right and row by row.
            for (int i = 1; i < kLetterKeys; ++i) {
                // Keys whose tops agree within the tolerance share a row. Within a row left must
                // increase, and a new row must start lower.
                const bool sameRow = std::abs(keys[i].top - keys[i - 1].top) < kEpsilon;
                EXPECT_TRUE(sameRow ? keys[i].left > keys[i - 1].left : keys[i].top > keys[i - 1].top) << i;
            }
        }
    }
}

}  // namespace
}  // namespace platterix
