// The board in its sheet at a phone's, a tablet's and two desktop windows' sizes, checked on
// the laid-out cells of the real game: the cells are large enough to play in the state the
// game starts in and in the full state, the board never shrinks to a miniature in the low
// strip, it stays inside the sheet and clear of the top bar, badges keep to their cell, and a
// live resize between the sizes lays it out again. Every state is drawn into
// $PELLUCINE_TEST_ARTIFACTS.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "board/field/FieldLogicModel.h"
#include "board/view/FieldCellComponent.h"
#include "engine/render3d/Camera.h"
#include "core/services/ILocalizationService.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/widgets/Image.h"
#include "engine/ui/widgets/Label.h"
#include "tests/shell/tabs/ShellRig.h"

namespace {

using namespace shell_tests;
using Drevikon::UI::LayoutState;
using engine::RectF;

// One row of the suite's parameter table. The two sides are floors rather than expected values, so
// a larger cell passes. The second row, for example, accepts any split cell of 38 px or more, and
// any full cell of 56 px or more.
struct SheetCase {
    ScreenSize size;
    float splitCell;  // least cell side in pixels in the split state
    float fullCell;   // and in the full state
};

// The tablet in portrait reaches what the split proportions of the whole interface allow.
const SheetCase kCases[] = {{kEverySize[0], 32, 44}, {kEverySize[1], 38, 56}, {kEverySize[2], 48, 56}, {kEverySize[3], 48, 56}};

// Every object under the root (itself excluded) of that name.
std::vector<engine::GameObject*> named(engine::GameObject& root, const std::string& name) {
    // Depth first: a match comes before the matches inside it. The pointers are borrowed from the
    // tree, so they hold only while those objects live. The result is empty when nothing bears the
    // name.
    std::vector<engine::GameObject*> found;
    for (const auto& child : root.children()) {
        if (child->name() == name) found.push_back(child.get());
        // The search goes on below a child that matched, so an object nested in another of the
        // same name is found too.
        for (engine::GameObject* deeper : named(*child, name)) found.push_back(deeper);
    }
    return found;
}

// Plays the real game through ShellRig once per row of kCases. The helpers measure the laid-out
// rectangles, so a test has to start the game before it calls them.
class BoardSheet : public ShellRig, public ::testing::WithParamInterface<SheetCase> {
protected:
    // The size's name is part of the picture's name, so the runs at different sizes do not
    // overwrite each other's pictures.
    std::string shotName(const std::string& what) const {
        return std::string("sheet_") + GetParam().size.name + "_" + what;
    }
    // Looked up afresh on each call, so no test keeps a pointer to the model across a game start.
    static Blendora::Game::Field::FieldLogicModel* board() {
        return Blendora::SimpleDI::DiContainer::Get<Blendora::Game::Field::FieldLogicModel>();
    }
    static RectF rectOf(engine::GameObject& object) {
        // Layout is brought up to date first; otherwise the rectangle could be the one from before
        // the last change.
        engine::ui::UISystem::ensureLayout();
        return object.get<engine::ui::RectTransform>()->screenRect();
    }
    // The screen rectangles of all the board's cells.
    static std::vector<RectF> cells() {
        // A handle whose cell is gone, or whose component is of another type, is left out. With no
        // cells the result is empty, and a loop over it checks nothing, so the tests that rely on
        // it also measure a cell's side.
        std::vector<RectF> out;
        engine::ui::UISystem::ensureLayout();
        for (const auto& [point, handle] : board()->CellComponents)
            if (auto* cell = dynamic_cast<Blendora::Game::Field::FieldCellComponent*>(handle.lock()))
                out.push_back(cell->RectTransform()->screenRect());
        return out;
    }
    // The first cell stands for all of them, and its shorter side counts: a cell of 50 by 48 px
    // gives 48. With no cells the answer is 0, which falls below every floor in kCases and so
    // fails the size checks.
    static float cellSide() {
        const auto all = cells();
        return all.empty() ? 0.0f : std::min(all.front().width, all.front().height);
    }
    engine::GameObject* sheetObject() {
        return find(std::string("SafeAreaRoot/MainViewContainer/BoardViewPanel/") + Drevikon::UI::ShellScene::SheetName);
    }
    // Moves the sheet with its animation and waits for the end of it. False means the state was
    // not reached, or the sheet was still moving, at the time-out.
    bool settleIn(LayoutState state) {
        sheet->SetLayoutState(state, true);
        // Both conditions are needed: the state alone could already be the new one while the sheet
        // is still on its way, and the cells would then be measured halfway.
        const bool reached = stepUntil([&] { return sheet->CurrentState() == state && !sheet->IsAnimating(); },
                                       kStateTimeout);
        step(10);
        return reached;
    }
    // Every cell is whole on the screen, inside the sheet and under the top bar.
    void expectBoardShown(const char* state) {
        // These are non-fatal checks, so one run reports each cell that is out of place, and the
        // trace tells which state it was in. The half pixel allows for rounding: with the sheet's
        // left edge at 10, a cell at 9.6 passes and one at 9.4 fails.
        SCOPED_TRACE(state);
        const RectF screen{0, 0, static_cast<float>(size.x), static_cast<float>(size.y)};
        const RectF sheetRect = rectOf(*sheetObject());
        const RectF hud = rectOf(*find("SafeAreaRoot/DrevikonHud"));
        for (const RectF& r : cells()) {
            EXPECT_GE(r.x, sheetRect.x - 0.5f) << describe(r) << " in " << describe(sheetRect);
            EXPECT_LE(r.right(), sheetRect.right() + 0.5f) << describe(r) << " in " << describe(sheetRect);
            EXPECT_GE(r.y, sheetRect.y - 0.5f) << describe(r) << " in " << describe(sheetRect);
            EXPECT_LE(r.bottom(), sheetRect.bottom() + 0.5f) << describe(r) << " in " << describe(sheetRect);
            EXPECT_GE(r.y, hud.bottom() - 0.5f) << describe(r) << " under the top bar " << describe(hud);
            EXPECT_LE(r.bottom(), screen.bottom() + 0.5f);
            EXPECT_LE(r.right(), screen.right() + 0.5f);
        }
    }
};

// The split size is measured first because it is the yardstick for the later steps: the low strip
// and the return to the split state are both compared with it. The order split, full, low, split
// also takes the board through its largest size before the low strip is measured.
TEST_P(BoardSheet, CellsAreLargeEnoughInEveryStateAndTheLowStripDrawsNoMiniature) {
    const SheetCase& c = GetParam();
    startGame(c.size.width, c.size.height);
    // The floor checked below holds for the split state only, so a game that starts in another
    // state ends the test here.
    ASSERT_EQ(sheet->CurrentState(), LayoutState::SplitView55_45);
    step(10);
    const float split = cellSide();
    std::printf("[ cells    ] %s split %.1f px\n", c.size.name, split);
    // Goes into the test report as a property of this run, so the size can be read there even when
    // the test passes.
    RecordProperty("split_cell_px", std::to_string(split));
    EXPECT_GE(split, c.splitCell) << "the state the game starts in";
    expectBoardShown("split");
    shoot(shotName("split"));

    ASSERT_TRUE(settleIn(LayoutState::FullBoard90));
    const float full = cellSide();
    std::printf("[ cells    ] %s full %.1f px\n", c.size.name, full);
    RecordProperty("full_cell_px", std::to_string(full));
    EXPECT_GE(full, c.fullCell);
    expectBoardShown("full");
    shoot(shotName("full"));

    ASSERT_TRUE(settleIn(LayoutState::MallTycoon100));
    // The low strip clips the board at its split size or hides it; it never shrinks it.
    const float low = cellSide();
    // Near in both directions: with a split cell of 48 px, 47.6 passes, while 47.4 and 48.6 fail.
    EXPECT_NEAR(low, split, 0.5f) << "the low strip shrank the board to " << low << " px";
    shoot(shotName("low"));

    // The way back must give the first size again, which shows that the full and low states left
    // nothing behind in the layout.
    ASSERT_TRUE(settleIn(LayoutState::SplitView55_45));
    EXPECT_NEAR(cellSide(), split, 0.5f);
    // The message is built only when the check fails, so front() is not called on an empty list.
    EXPECT_TRUE(errorLines().empty()) << errorLines().front();
}

TEST_P(BoardSheet, BadgesAndPriceTagsKeepToTheirCell) {
    const SheetCase& c = GetParam();
    startGame(c.size.width, c.size.height);
    step(10);
    engine::ui::UISystem::ensureLayout();
    // Counts the parts compared. Each part is optional on a cell, so without this count a board
    // that shows none of them would pass unmeasured.
    int measured = 0;
    for (const auto& [point, handle] : board()->CellComponents) {
        auto* cell = dynamic_cast<Blendora::Game::Field::FieldCellComponent*>(handle.lock());
        if (!cell) continue;
        const RectF own = cell->RectTransform()->screenRect();
        // A locked cell's price tag and coin, an element's lock badge and its timer ring.
        for (const char* part : {"PriceTag", "Coin"}) {
            // One part of each name is looked up per cell here, while the lock badges and timer
            // rings below are gathered with named(), which returns every one in the cell.
            engine::GameObject* object = cell->gameObject().findDeep(part);
            if (!object) continue;
            const RectF r = rectOf(*object);
            EXPECT_LE(r.width, own.width + 0.5f) << part << " " << describe(r) << " on a cell " << describe(own);
            EXPECT_LE(r.height, own.height + 0.5f) << part;
            ++measured;
        }
        for (engine::GameObject* object : named(cell->gameObject(), "Blocker")) {
            const RectF r = rectOf(*object);
            // Half the cell's width is the limit, with no rounding allowance: on a 48 px cell the
            // badge may be 24 px wide. The price tag and coin above may fill the whole cell.
            EXPECT_LE(r.width, 0.5f * own.width) << "lock badge " << describe(r) << " on a cell " << describe(own);
            ++measured;
        }
        for (engine::GameObject* object : named(cell->gameObject(), "Timer")) {
            const RectF r = rectOf(*object);
            EXPECT_LE(r.width, 0.5f * own.width) << "timer ring " << describe(r) << " on a cell " << describe(own);
            ++measured;
        }
    }
    EXPECT_GT(measured, 0);
}

TEST_P(BoardSheet, ALiveResizeToEveryOtherSizeLaysTheBoardOutForIt) {
    const SheetCase& first = GetParam();
    startGame(first.size.width, first.size.height);
    // The window goes from one size straight to the next in table order without a restart, so each
    // resize after the first starts from the layout the previous one left.
    for (const SheetCase& next : kCases) {
        // Width alone tells the sizes apart, so a row that shares its width with the starting one
        // is skipped.
        if (next.size.width == first.size.width) continue;
        SCOPED_TRACE(next.size.name);
        resize(next.size.width, next.size.height);
        float side = 0.0f;
        // The result of the wait is not checked here. If the cells never grow large enough, the
        // measurement after it fails with the actual side in its message.
        stepUntil(
            [&] {
                side = cellSide();
                return side >= next.splitCell;
            },
            kStateTimeout);
        step(10);
        side = cellSide();
        // The split floor applies because the test asks the sheet for no other state after the
        // start.
        EXPECT_GE(side, next.splitCell);
        expectBoardShown("after the resize");
    }
    shoot(shotName("resized"));
    EXPECT_TRUE(errorLines().empty()) << errorLines().front();
}

// The full sheet switches the world's camera off, and the mall tab needs it on. The test follows
// the mask from off to on and back to off around a visit to the mall.
TEST_P(BoardSheet, TheMallTabShowsItsMallWhenTheSheetWasLeftFull) {
    const SheetCase& c = GetParam();
    startGame(c.size.width, c.size.height);
    ASSERT_TRUE(settleIn(LayoutState::FullBoard90));
    engine::GameObject* cameraObject = engine::SceneManager::findObject(Drevikon::UI::ShellScene::CameraName);
    ASSERT_NE(cameraObject, nullptr);
    auto* camera = cameraObject->get<engine::Camera>();
    // A mask of zero selects no layer, so the camera draws nothing of the world.
    EXPECT_EQ(camera->cullingMask, 0u) << "the full sheet covers the world on the board tab";
    tap(*tabButton(1));
    // Takes the pointer to the left edge at half height, so that it no longer rests on the tab
    // button.
    send(engine::InputEvent::pointerMove(0, 2, static_cast<float>(size.y) / 2));
    ASSERT_TRUE(stepUntil([&] { return tabs->CurrentTab() == Drevikon::UI::NavigationTabType::Mall3D; }, kStateTimeout));
    step(10);
    EXPECT_NE(camera->cullingMask, 0u) << "the mall tab draws no world";
    EXPECT_TRUE(engine::SceneManager::findObject(Drevikon::UI::ShellScene::WorldName)->activeSelf());
    // The tab's title reads on a dark plate, clear of the energy strip and the stock.
    engine::GameObject* title = find("SafeAreaRoot/MainViewContainer/Mall3DFloatingPanel/TitlePlate/Title");
    engine::GameObject* energy = find("SafeAreaRoot/MainViewContainer/BoardHudStrip/EnergyPanel");
    engine::GameObject* stock = find("SafeAreaRoot/MainViewContainer/BoardHudStrip/StockSlot");
    ASSERT_TRUE(title && energy && stock);
    auto* plate = title->parent()->get<engine::ui::Image>();
    ASSERT_NE(plate, nullptr) << "the title stands on nothing";
    EXPECT_GE(plate->color().a, 0.5f);
    // The sum of the channels stands for brightness: 0.1, 0.15 and 0.2 add up to 0.45 and pass,
    // while 0.2 in each reaches 0.6 and fails.
    EXPECT_LT(plate->color().r + plate->color().g + plate->color().b, 0.6f) << "a light plate under a white title";
    const RectF titleRect = rectOf(*title), energyRect = rectOf(*energy);
    // Two rectangles are apart when one ends before the other begins on either axis; edges that
    // just touch count as apart.
    EXPECT_TRUE(titleRect.bottom() <= energyRect.y || energyRect.bottom() <= titleRect.y ||
                titleRect.right() <= energyRect.x || energyRect.right() <= titleRect.x)
        << "the title " << describe(titleRect) << " lies over the energy strip " << describe(energyRect);
    const RectF stockRect = rectOf(*stock);
    EXPECT_TRUE(titleRect.right() <= stockRect.x || stockRect.right() <= titleRect.x ||
                titleRect.bottom() <= stockRect.y || stockRect.bottom() <= titleRect.y)
        << "the title " << describe(titleRect) << " lies over the stock " << describe(stockRect);
    shoot(shotName("mall_after_full"));
    // The title reads whole in every language, on its plate and at least 11 px tall.
    auto* languages = Blendora::SimpleDI::DiContainer::Get<Blendora::Core::Services::ILocalizationService>();
    ASSERT_NE(languages, nullptr);
    for (const char* language : {"es", "pt", "en"}) {
        SCOPED_TRACE(language);
        languages->SetLanguage(language);
        // The label takes the new text and is laid out again before it is read.
        step(3);
        engine::ui::UISystem::ensureLayout();
        auto* label = title->get<engine::ui::Label>();
        ASSERT_NE(label, nullptr);
        // The expected text is fetched after the switch, so both sides are in the language under
        // test.
        EXPECT_EQ(label->text(), languages->Get("TAB_MALL"));
        EXPECT_FALSE(label->isTruncated()) << "\"" << label->text() << "\" is cut";
        EXPECT_FALSE(label->textLayout().wordSplit) << "\"" << label->text() << "\" breaks inside a word";
        // The font size is in canvas units, and the canvas scale turns it into screen pixels: 22
        // units at a scale of 0.5 are exactly the 11 px required.
        EXPECT_GE(label->fontSizeUsed() * title->getInParent<engine::ui::Canvas>()->scaleFactor(), 11.0f);
        if (std::string(language) == "es") shoot(shotName("mall_title_es"));
    }
    tap(*tabButton(0));
    ASSERT_TRUE(stepUntil([&] { return tabs->CurrentTab() == Drevikon::UI::NavigationTabType::Board; }, kStateTimeout));
    step(5);
    EXPECT_EQ(camera->cullingMask, 0u) << "back on the board the full sheet covers the world again";
}

TEST_P(BoardSheet, TheStorageStripHasARowOfItsOwnAndTheOrderCardsTakeTheirTaps) {
    const SheetCase& c = GetParam();
    startGame(c.size.width, c.size.height);
    const std::string board = "SafeAreaRoot/MainViewContainer/BoardViewPanel";
    engine::GameObject* panel = find(board);
    // Under the sheet, or in the column beside the board when the board stands beside the mall.
    engine::GameObject* strip = panel ? panel->findDeep("InventoryPanel") : nullptr;
    engine::GameObject* area = find(board + "/" + Drevikon::UI::ShellScene::SheetName + "/" + Drevikon::UI::ShellScene::StackName +
                                    "/CustomerOrdersPanel");
    engine::GameObject* bar = find(std::string("SafeAreaRoot/") + Drevikon::UI::ShellScene::TabBarName);
    ASSERT_TRUE(strip && area && bar);
    const RectF screen{0, 0, static_cast<float>(size.x), static_cast<float>(size.y)};
    const RectF stripRect = rectOf(*strip), areaRect = rectOf(*area), barRect = rectOf(*bar);
    // Up to half a pixel of overlap still counts as apart: a right edge at 100.4 against a left
    // edge at 100 passes.
    const auto apart = [](const RectF& a, const RectF& b) {
        return a.right() <= b.x + 0.5f || b.right() <= a.x + 0.5f || a.bottom() <= b.y + 0.5f || b.bottom() <= a.y + 0.5f;
    };
    EXPECT_TRUE(apart(stripRect, areaRect)) << "the strip " << describe(stripRect) << " lies in the customer area "
                                            << describe(areaRect);
    EXPECT_TRUE(apart(stripRect, barRect)) << "the strip " << describe(stripRect) << " lies under the tab bar";
    EXPECT_TRUE(stripRect.x >= -0.5f && stripRect.right() <= screen.right() + 0.5f && stripRect.y >= -0.5f &&
                stripRect.bottom() <= screen.bottom() + 0.5f)
        << "the strip " << describe(stripRect) << " leaves the screen";
    EXPECT_GE(stripRect.height, 40.0f) << "a strip too low for a finger";
    for (const RectF& cell : cells()) EXPECT_TRUE(apart(stripRect, cell)) << "the strip covers a cell " << describe(cell);

    // The customers' cards stand in their area, and a finger on a card reaches the card.
    ASSERT_TRUE(stepUntil(
        [&] {
            // Counted anew on each poll, and a card counts only when its parents are active too.
            int shown = 0;
            for (const auto& card : area->findDeep("CardsContainer")->children()) shown += card->activeInHierarchy() ? 1 : 0;
            return shown == 3;
        },
        kLoadTimeout))
        << "the three cards never showed";
    step(10);
    for (const auto& card : area->findDeep("CardsContainer")->children()) {
        SCOPED_TRACE(card->name());
        const RectF r = rectOf(*card);
        EXPECT_GE(r.x, areaRect.x - 0.5f);
        EXPECT_LE(r.right(), areaRect.right() + 0.5f);
        EXPECT_GE(r.y, areaRect.y - 0.5f);
        EXPECT_LE(r.bottom(), areaRect.bottom() + 0.5f);
        // Asks the UI what lies under the card's middle, where a finger would land. The first hit
        // is taken as the one that gets the tap.
        const auto hits = engine::ui::UISystem::raycastAll({r.x + r.width / 2, r.y + r.height / 2});
        ASSERT_FALSE(hits.empty());
        bool onCard = false;
        // The hit may be a picture or label within the card, so its parents are climbed until the
        // card is met or the root is passed.
        for (engine::GameObject* o = hits.front().object(); o; o = o->parent()) onCard = onCard || o == card.get();
        EXPECT_TRUE(onCard) << "a tap on the card lands on " << (hits.front().object() ? hits.front().object()->name() : "");
    }
    shoot(shotName("customers"));
}

// The generator names each run after its size, so a failure shows the size instead of a bare
// index.
INSTANTIATE_TEST_SUITE_P(Sizes, BoardSheet, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<SheetCase>& info) { return sizeTestName(info.param.size); });

}  // namespace
