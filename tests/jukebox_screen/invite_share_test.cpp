#include "jukebox_screen/invite_share.h"

#include <gtest/gtest.h>

#include <optional>

namespace platterix {
namespace {

// The queue panel of the 800 x 600 screen, and its 32 lines, 16 pixels apart, 14 high.
const QRect kPanel(555, 70, 236, 522);

QList<QRect> Lines(int count = 32) {
    QList<QRect> lines;
    for (int j = 0; j < count; ++j) lines.append(QRect(559, 75 + 16 * j, 120, 14));
    return lines;
}

TEST(InviteShare, TheInvitationSitsInsideThePanelsFoot) {
    const struct {
        QRect panel;
        int modules;
        QRect expected;
    } cases[] = {
        // 3 pixels a module (40 % of the width minus the margins), at the foot, inside the border.
        {kPanel, 29, QRect(556, 496, 234, 95)},
        {QRect(0, 0, 50, 50), 29, QRect(1, 12, 48, 37)},  // never under one pixel a module
        {QRect(0, 0, 600, 2000), 29, QRect(1, 1759, 598, 240)},
        // The smallest band's panel: two pixels a module, though more than 40 % of the width.
        {QRect(354, 45, 151, 334), 29, QRect(355, 312, 149, 66)},
        {QRect(), 29, QRect()},
        {kPanel, 0, QRect()},
    };
    for (const auto& c : cases) {
        const QRect placed = PhoneInviteRect(c.panel, c.modules);
        EXPECT_EQ(placed, c.expected) << c.panel.width() << "x" << c.panel.height();
        if (!placed.isEmpty()) {
            EXPECT_TRUE(c.panel.contains(placed));
        }
    }
}

TEST(InviteShare, TheSmallPlayerKeepsItsCornerOfThePanel) {
    const struct {
        QRect obstacle;
        QRect expected;
    } cases[] = {
        {QRect(-10000, 571, 36, 23), kPanel},                // parked off the screen
        {QRect(758, 571, 36, 23), QRect(555, 70, 236, 501)},  // in the corner: the room ends above
        {QRect(700, 300, 80, 40), QRect(555, 70, 236, 230)},
        {QRect(500, 0, 400, 700), QRect()},                   // over the whole panel: no room
        {QRect(), kPanel},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PanelAbove(kPanel, c.obstacle), c.expected) << c.obstacle.x() << "," << c.obstacle.y();
    }
}

TEST(InviteShare, TheQueueShowsTheLinesThatEndAboveTheInvitation) {
    const struct {
        std::optional<int> inviteTop;
        int shown;
    } cases[] = {
        {std::nullopt, 32},  // no invitation: every line
        {496, 26},           // the 800 x 600 invitation: line 26 ends at 488
        {489, 26},           // a line ending one pixel above the invitation stays
        {488, 25},           // one ending on its top row goes, and every line after it
        {75, 0},
        {10000, 32},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(QueueLinesClearOf(Lines(), c.inviteTop), c.shown) << c.inviteTop.value_or(-1);
    }
    EXPECT_EQ(QueueLinesClearOf({}, 100), 0);
}

}  // namespace
}  // namespace platterix
