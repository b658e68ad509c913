// The roster's 3D picture while the Vozerud tab is away: let go when the tab is left, drawn
// again before the tab shows, so the cards look as they did.
#include <algorithm>
#include <cmath>

#include "engine/render/RenderTarget.h"
#include "engine/render/Texture.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/widgets/Image.h"
#include "tests/creature_screens/e2e/CreatureRig.h"

namespace creature_tests {
namespace {

// A piece of a frame: its place in frame pixels and its colours row by row, so two cells of equal
// size can be compared index by index.
struct Cell {
    engine::RectI rect;
    std::vector<engine::Rgba8> pixels;
};

// The middle half of each shown card's portrait, as the frame shows it.
std::vector<Cell> portraitCells(const engine::Image& frame) {
    // Brings the layout up to date before screenRect() is read below.
    engine::ui::UISystem::ensureLayout();
    std::vector<Cell> cells;
    for (int i = 0; i < UI::MorbleRosterWindow::PageSize; ++i) {
        auto* card = UI::MorbleRosterWindow::Instance()->Card(i);
        auto* portrait = card ? card->portraitImage.lock() : nullptr;
        // Hidden portraits are left out, so an index in the result matches a card's index only
        // when no card before it was skipped.
        if (!portrait || !portrait->gameObject().activeInHierarchy()) continue;
        const engine::RectF r = portrait->rect().screenRect();
        Cell cell;
        // A quarter is cut from each side: a portrait at x 100 and 80 wide gives a cell at x 120,
        // 40 wide.
        cell.rect = {static_cast<int>(r.x + r.width / 4), static_cast<int>(r.y + r.height / 4),
                     static_cast<int>(r.width / 2), static_cast<int>(r.height / 2)};
        for (int y = cell.rect.y; y < cell.rect.bottom(); ++y)
            for (int x = cell.rect.x; x < cell.rect.right(); ++x) cell.pixels.push_back(frame.pixel(x, y));
        cells.push_back(std::move(cell));
    }
    return cells;
}

// Distinct colours in a cell: a figure has many, an empty, white or flat cell few.
size_t colourCount(const Cell& cell) {
    // Red, green and blue are packed into one number and alpha is ignored. The sort is needed
    // because std::unique drops only equal neighbours.
    std::vector<uint32_t> seen;
    for (const auto& p : cell.pixels) seen.push_back(uint32_t(p.r) << 16 | uint32_t(p.g) << 8 | p.b);
    std::sort(seen.begin(), seen.end());
    return static_cast<size_t>(std::unique(seen.begin(), seen.end()) - seen.begin());
}

double meanDifference(const Cell& a, const Cell& b) {
    // Cells that cannot be compared get the largest difference there is, so they fail the caller's
    // limit instead of passing as equal.
    if (a.pixels.size() != b.pixels.size() || a.pixels.empty()) return 255.0;
    double sum = 0;
    for (size_t i = 0; i < a.pixels.size(); ++i)
        sum += std::abs(a.pixels[i].r - b.pixels[i].r) + std::abs(a.pixels[i].g - b.pixels[i].g) +
               std::abs(a.pixels[i].b - b.pixels[i].b);
    // The mean is per channel: in a cell of 10 pixels, one pixel that is off by 30 in red alone
    // gives 30 / 30 = 1.0.
    return sum / (3.0 * static_cast<double>(a.pixels.size()));
}

class RosterPicture : public CreatureRig {};

TEST_F(RosterPicture, IsLetGoWhenTheTabIsLeftAndTheCardsLookTheSameWhenItShowsAgain) {
    startGame(540, 960);
    if (HasFatalFailure()) return;
    openVozerudTab();
    if (HasFatalFailure()) return;
    auto* view = UI::MorbleRoster3DController::Instance();
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->Target(), nullptr) << "the shown roster draws its picture";
    // A weak pointer, so the test does not itself keep the picture alive and expired() can tell
    // whether another owner remains.
    const std::weak_ptr<engine::RenderTarget> shownPicture = view->Target();
    const std::vector<Cell> before = portraitCells(render());
    ASSERT_EQ(before.size(), 9u) << "the nine starters' cards";

    ASSERT_NE(tabButton(0), nullptr);
    tap(*tabButton(0));
    ASSERT_TRUE(stepUntil([] { return !UI::MorbleRosterWindow::Instance()->gameObject().activeInHierarchy(); }))
        << "the roster stayed up after the board tab was pressed";
    step(5);
    EXPECT_EQ(view->Target(), nullptr) << "a hidden roster holds no picture";
    render();
    EXPECT_TRUE(shownPicture.expired()) << "nothing else keeps the picture alive";
    EXPECT_FALSE(view->CameraEnabled());
    EXPECT_FALSE(view->CellSprite(0).has_value());

    openVozerudTab();
    if (HasFatalFailure()) return;
    ASSERT_NE(view->Target(), nullptr) << "the picture is made again for the shown roster";
    // The saved picture and the measured cells come from this one frame, so a failure can be
    // looked at in the file.
    const engine::Image frame = render();
    ASSERT_TRUE(frame.savePng((render_tests::artifactsDir() / "creatures_roster_shown_again_540x960.png").string()));
    const std::vector<Cell> after = portraitCells(frame);
    ASSERT_EQ(after.size(), before.size());
    // Both checks are needed: two equally blank cells would have no difference, and a wrong figure
    // could still have many colours.
    for (size_t i = 0; i < after.size(); ++i) {
        SCOPED_TRACE("card " + std::to_string(i));
        EXPECT_GT(colourCount(after[i]), 40u) << "a figure, not a white or flat cell";
        EXPECT_LT(meanDifference(before[i], after[i]), 6.0) << "the card looks as it did before the tab was left";
        auto* portrait = roster().Card(static_cast<int>(i))->portraitImage.lock();
        ASSERT_TRUE(portrait && portrait->sprite());
        const auto cell = view->CellSprite(static_cast<int>(i));
        // Only a portrait showing a cell of the picture is held to this; it catches a card still
        // pointing at the texture that was let go.
        if (portrait->sprite()->name == "roster-cell") {
            EXPECT_EQ(portrait->sprite()->texture, view->Target()->texture()) << "a cell of the new picture";
        }
        EXPECT_TRUE(cell.has_value());
    }
    // The message is built only when the check fails, so front() is not called on an empty list.
    EXPECT_TRUE(errorLines().empty()) << errorLines().front();
}

}  // namespace
}  // namespace creature_tests
