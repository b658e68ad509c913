// The board sheet's shape in its room: capped to the room and never shrinking the stack
// below the split state's height in portrait; a column beside the mall in landscape.
#include <gtest/gtest.h>

#include "shell/layout/BoardSheetShaper.h"

namespace {

using Drevikon::UI::BoardSheetShaper;

TEST(SheetShaper, PortraitCapsTheSheetToTheRoomAndKeepsTheStackAtLeastSplitHigh) {
    const glm::vec2 room(1080, 1370);
    const struct {
        float asked, sheet, stack;
    } cases[] = {{1056, 1056, 1020}, {1728, 1370, 1334}, {220, 220, 1020}, {600, 600, 1020}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.asked);
        const auto shape = BoardSheetShaper::Compute(room, c.asked, 1056, 1728, 220, 1400, 36);
        EXPECT_FALSE(shape.landscape);
        EXPECT_FLOAT_EQ(shape.sheet.x, 1080);
        EXPECT_FLOAT_EQ(shape.sheet.y, c.sheet);
        EXPECT_FLOAT_EQ(shape.stackHeight, c.stack);
    }
}

TEST(SheetShaper, LandscapeGrowsAColumnToTheRoomsHeightThenWidensItOverTheMall) {
    const glm::vec2 room(1795, 806);
    const struct {
        float asked;
        glm::vec2 sheet;
    } cases[] = {{220, {1400, 220}}, {407, {1400, 513}}, {594, {1400, 806}}, {783, {1597.5f, 806}}, {972, {1795, 806}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.asked);
        const auto shape = BoardSheetShaper::Compute(room, c.asked, 594, 972, 220, 1400, 36);
        EXPECT_TRUE(shape.landscape);
        EXPECT_NEAR(shape.sheet.x, c.sheet.x, 0.01f);
        EXPECT_NEAR(shape.sheet.y, c.sheet.y, 0.01f);
        EXPECT_FLOAT_EQ(shape.stackHeight, 770);
    }
    // A column wider than the room takes the room.
    EXPECT_FLOAT_EQ(BoardSheetShaper::Compute(room, 594, 594, 972, 220, 5000, 36).sheet.x, 1795);
}

}  // namespace
