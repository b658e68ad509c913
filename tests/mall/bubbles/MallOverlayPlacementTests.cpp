// The placement of the mall's overlays alone, in canvas units (y up) on a 1000 x 800 canvas:
// roof labels first, then speech bubbles, all clear of the interface over the world, of each
// other and inside the canvas.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "mall/bubbles/MallOverlayPlacement.h"

namespace {

using Drevikon::Mall::Speech::MallOverlayPlacement;
using Spot = MallOverlayPlacement::Spot;
using Placed = std::optional<glm::vec4>;

// Compares results with expectations index by index; an empty one means the overlay is hidden. A
// failed assertion leaves only this helper, so the cases after it still run, and the size check
// keeps the loop from reading past either list.
void expectPlaced(const std::vector<Placed>& placed, const std::vector<Placed>& expected) {
    ASSERT_EQ(placed.size(), expected.size());
    for (size_t i = 0; i < placed.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_EQ(placed[i].has_value(), expected[i].has_value());
        // Both are empty here, which is a match with no rectangle to compare.
        if (!placed[i]) continue;
        EXPECT_NEAR(placed[i]->x, expected[i]->x, 1e-3f);
        EXPECT_NEAR(placed[i]->y, expected[i]->y, 1e-3f);
        EXPECT_NEAR(placed[i]->z, expected[i]->z, 1e-3f);
        EXPECT_NEAR(placed[i]->w, expected[i]->w, 1e-3f);
    }
}

TEST(MallOverlayPlacement, BubblesKeepOffLabelsEachOtherAndTheInterfaceInsideTheCanvas) {
    const glm::vec2 canvas{1000, 800};
    const float gap = MallOverlayPlacement::BubbleSpacing;
    const glm::vec4 topBar{0, 700, 1000, 100};
    struct Case {
        const char* name;
        // A spot is the wanted rectangle (x and y of the lower left corner, width, height) and the
        // point it belongs to, centred below it: a bubble at x 600 and 150 wide has its point at
        // 675, 14 under its lower edge.
        std::vector<Spot> labels;
        std::vector<Spot> bubbles;
        std::vector<glm::vec4> covered;
        std::vector<Placed> labelsPlaced;
        std::vector<Placed> bubblesPlaced;
    };
    // A bubble on a label filling heights 300 to 360 rises to 360 plus the gap. Where the label
    // reaches the canvas top at 800, the bubble goes left to 300 - 200 - gap, since down would
    // cross its speaker's head at 726. When that point lies above the canvas, as at 816, going
    // down is allowed, to 740 - 50 - gap. Labels keep a distance of their own: the second one
    // moves from 320 to 300 + 60 + 6 = 366.
    const Case cases[] = {
        {"a bubble in the clear stands where it wants",
         {{{100, 300, 200, 60}, {200, 290}}},
         {{{600, 300, 150, 50}, {675, 286}}},
         {},
         {glm::vec4{100, 300, 200, 60}},
         {glm::vec4{600, 300, 150, 50}}},
        {"a bubble on a roof label moves up over it, the label stays",
         {{{300, 300, 200, 60}, {400, 290}}},
         {{{350, 320, 150, 50}, {425, 306}}},
         {},
         {glm::vec4{300, 300, 200, 60}},
         {glm::vec4{350, 360 + gap, 150, 50}}},
        {"a bubble at a label's spot leaves the label where it wants, over rather than under at a tie",
         {{{300, 300, 200, 60}, {400, 290}}},
         {{{300, 300, 200, 60}, {400, 286}}},
         {},
         {glm::vec4{300, 300, 200, 60}},
         {glm::vec4{300, 360 + gap, 200, 60}}},
        {"a bubble on a label at the top of the canvas moves aside, not down past its speaker's head",
         {{{300, 740, 200, 60}, {400, 730}}},
         {{{300, 740, 200, 50}, {400, 726}}},
         {},
         {glm::vec4{300, 740, 200, 60}},
         {glm::vec4{300 - 200 - gap, 740, 200, 50}}},
        {"a bubble whose only way is down past its speaker's head is hidden",
         {},
         {{{300, 740, 200, 50}, {400, 726}}},
         {{0, 700, 1000, 100}},
         {},
         {std::nullopt}},
        {"a bubble over a label at the top of the canvas, its speaker above the window, goes under it",
         {{{300, 740, 200, 60}, {400, 730}}},
         {{{300, 830, 200, 50}, {400, 816}}},
         {},
         {glm::vec4{300, 740, 200, 60}},
         {glm::vec4{300, 740 - 50 - gap, 200, 50}}},
        {"the second of two bubbles on one spot moves over the first",
         {},
         {{{400, 300, 150, 50}, {475, 286}}, {{400, 300, 150, 50}, {475, 286}}},
         {},
         {},
         {glm::vec4{400, 300, 150, 50}, glm::vec4{400, 350 + gap, 150, 50}}},
        {"a bubble under the interface, its speaker above the window, moves down clear of it",
         {},
         {{{400, 820, 150, 50}, {475, 806}}},
         {topBar},
         {},
         {glm::vec4{400, 700 - 50 - gap, 150, 50}}},
        {"a bubble under the interface moves aside rather than down over its speaker",
         {},
         {{{400, 600, 150, 50}, {475, 586}}},
         {{380, 560, 200, 240}},
         {},
         {glm::vec4{380 - 150 - gap, 600, 150, 50}}},
        {"a bubble past the canvas's corner is kept whole inside it",
         {},
         {{{950, -30, 150, 50}, {1025, -44}}},
         {},
         {},
         {glm::vec4{850, 0, 150, 50}}},
        {"a bubble with no clear spot is hidden",
         {},
         {{{400, 300, 150, 50}, {475, 286}}},
         {{0, 0, 1000, 800}},
         {},
         {std::nullopt}},
        {"a label still keeps apart from another label, and a bubble from both",
         {{{300, 300, 200, 60}, {400, 290}}, {{350, 320, 200, 60}, {450, 310}}},
         {{{320, 300, 150, 50}, {395, 286}}},
         {},
         {glm::vec4{300, 300, 200, 60}, glm::vec4{350, 366, 200, 60}},
         {glm::vec4{320, 366 + 60 + gap, 150, 50}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Labels and bubbles go in together because bubbles have to clear the labels' final
        // places, not their wanted ones: in the last case the bubble ends above the moved label's
        // top, 366 + 60.
        const auto placed = MallOverlayPlacement::Arrange(c.labels, c.bubbles, canvas, c.covered);
        {
            // The inner block ends this trace before the bubbles are checked, so a failure names
            // one list only.
            SCOPED_TRACE("labels");
            expectPlaced(placed.labels, c.labelsPlaced);
        }
        {
            SCOPED_TRACE("bubbles");
            expectPlaced(placed.bubbles, c.bubblesPlaced);
        }
    }
}

}  // namespace
