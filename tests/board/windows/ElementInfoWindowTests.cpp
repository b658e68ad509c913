/*
 * Opens the element info window for a chosen kind and reads the result back from its live view.
 * Each test fills the chain configs and the evolutions fake first, because opening builds the
 * panels from them, then lets the window settle and inspects titles, items and panel sizes. Taps
 * go through the rig's click, and a change of window shows as a different presenter on top of the
 * popup layer.
 */
#include <gtest/gtest.h>

#include "board/windows/ElementInfo/ElementInfoArgs.h"
#include "board/windows/ElementInfo/ElementInfoItemComponent.h"
#include "board/windows/ElementInfo/ElementInfoItemsPanelComponent.h"
#include "board/windows/ElementInfo/ElementInfoPresenter.h"
#include "board/windows/UiStyle.h"
#include "core/windows/SortingLayers.h"
#include "engine/ui/UI.h"
#include "tests/board/screens_support/ScreensRig.h"

namespace screens_tests {
namespace {

using Blendora::Core::Configs::Types::ElementType;
using Blendora::Game::Windows::UiStyle;
using namespace Blendora::Game::Windows::ElementInfo;
using Popup = Blendora::Core::WindowSystem::SortingLayers;

class ElementInfoWindowTest : public ScreensRig {
protected:
    // The kind travels in the arguments object. Settling comes before the lookup so that the
    // window has been built, and the result is whatever is newest on the popup layer, which lets a
    // test compare two presenters to see whether a new window came up.
    std::shared_ptr<ElementInfoPresenter> open(const ElementConfigPtr& kind) {
        windows->OpenWindow<ElementInfoPresenter>(false, true, std::make_shared<ElementInfoArgs>(kind));
        settle();
        return newest<ElementInfoPresenter>(Popup::Popup);
    }
    // Items come in the order of the grid's children, so index 0 is the first tier of a chain.
    // Children without an item component are skipped.
    static std::vector<ElementInfoItemComponent*> itemsOf(ElementInfoItemsPanelComponent* panel) {
        std::vector<ElementInfoItemComponent*> out;
        for (const auto& child : panel->ItemsGrid()->gameObject().children())
            if (auto* item = child->get<ElementInfoItemComponent>()) out.push_back(item);
        return out;
    }
    // Looks at the panel's own active flag and not at its parents'.
    static bool shown(ElementInfoItemsPanelComponent* panel) { return panel->gameObject().activeSelf(); }
};

TEST_F(ElementInfoWindowTest, ChainShowsReachedTiersAndCoversTheRest) {
    auto chain = configs.addChain("Bakery", 5);
    // Progress counts discovered tiers: with 2 of 5, indexes 0 and 1 are open and indexes 2 to 4
    // are covered.
    evolutions.progress[chain->Id] = 2;
    auto presenter = open(chain->Chain[1]);
    ASSERT_NE(presenter, nullptr);
    ElementInfoWindow* view = presenter->View();
    EXPECT_EQ(view->WindowTitleText()->text(), "Bakery");
    EXPECT_EQ(view->EvolutionPanel()->PanelTitle()->text(), "Bakery chain");

    auto items = itemsOf(view->EvolutionPanel());
    ASSERT_EQ(items.size(), 5u);
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        // Covered items keep their number, so for i = 2 the item shows both the unknown cover and
        // "3".
        EXPECT_EQ(items[i]->ShowsUnknown(), i >= 2);
        EXPECT_TRUE(items[i]->ShowsNumber());
        EXPECT_EQ(items[i]->NumberText()->text(), std::to_string(i + 1));
        // Discovered tiers carry their icon; covered ones none.
        EXPECT_EQ(items[i]->IconContainer()->childCount(), i < 2 ? 1u : 0u);
    }
    // The window was opened for Chain[1], so the second item alone is compared with the selected
    // colour, and its neighbour stays white.
    EXPECT_EQ(items[1]->BackgroundImage()->color(), UiStyle::SelectedColor());
    EXPECT_EQ(items[0]->BackgroundImage()->color(), engine::ui::Color::white());
    // The test gives the kind no entry in generates or generatedBy, which leaves both panels
    // without content and therefore hidden.
    EXPECT_FALSE(shown(view->GeneratesPanel()));
    EXPECT_FALSE(shown(view->CreatedFromPanel()));
    // Only discovered items can be tapped.
    EXPECT_EQ(presenter->ElementConfigs().size(), 2u);
}

TEST_F(ElementInfoWindowTest, TappingWalksTheChainButNotTheOwnOrCoveredItems) {
    auto chain = configs.addChain("Tea", 4);
    evolutions.progress[chain->Id] = 2;
    auto presenter = open(chain->Chain[1]);
    auto items = itemsOf(presenter->View()->EvolutionPanel());

    // Both refused taps are made before the check. Were either to open a window, the newest
    // presenter would differ from the first.
    click(&items[1]->gameObject());  // the kind explained
    click(&items[3]->gameObject());  // covered
    settle();
    EXPECT_EQ(newest<ElementInfoPresenter>(Popup::Popup), presenter);

    // Tier 1 is discovered and is not the kind on show, so this tap does lead to another window.
    click(&items[0]->gameObject());
    settle();
    auto next = newest<ElementInfoPresenter>(Popup::Popup);
    ASSERT_NE(next, presenter);
    EXPECT_EQ(next->SelectedConfig(), chain->Chain[0]);
    // The previous window was closed, not kept below.
    EXPECT_EQ(windows->LayerWindows(Popup::Popup).size(), 1u);
}

TEST_F(ElementInfoWindowTest, GeneratorListsWhatItProducesLockedWhenItDropsThemLocked) {
    auto goods = configs.addChain("Goods", 2);
    auto mills = configs.addChain("Mill", 1, ElementType::Generator);
    const auto& mill = mills->Chain[0];
    // This setting belongs to the generator, yet it shows on the goods: each produced item gets
    // the locker, while the mill's own item in the chain does not.
    mill->GeneratorSettings.GenerateBlocked = true;
    // Both chains are fully discovered, so nothing is covered and the locker and marker checks
    // stand on their own.
    evolutions.progress[goods->Id] = 2;
    evolutions.progress[mills->Id] = 1;
    // Listed twice, shown twice.
    evolutions.generates[mill] = {goods->Chain[0], goods->Chain[0], goods->Chain[1]};

    auto presenter = open(mill);
    ElementInfoWindow* view = presenter->View();
    ASSERT_TRUE(shown(view->GeneratesPanel()));
    EXPECT_EQ(view->GeneratesPanel()->PanelTitle()->text(), ElementInfoPresenter::ProduceTitle);
    auto produced = itemsOf(view->GeneratesPanel());
    ASSERT_EQ(produced.size(), 3u);
    // Numbers tell the place in a chain, so the items of this panel carry none, unlike those of
    // the evolution panel.
    for (auto* item : produced) {
        EXPECT_TRUE(item->ShowsLocker());
        EXPECT_FALSE(item->ShowsNumber());
    }
    auto own = itemsOf(view->EvolutionPanel());
    ASSERT_EQ(own.size(), 1u);
    EXPECT_FALSE(own[0]->ShowsLocker());
    // The marker follows the type of the kind shown: the mill is a generator, the goods are
    // regular elements.
    EXPECT_TRUE(own[0]->ShowsGeneratorMarker());
    EXPECT_FALSE(produced[0]->ShowsGeneratorMarker());
}

TEST_F(ElementInfoWindowTest, HiddenPanelsCloseUpAndTheScrollHeightAddsThreeSpacings) {
    auto goods = configs.addChain("Goods", 7);
    auto mills = configs.addChain("Mill", 1, ElementType::Generator);
    evolutions.progress[goods->Id] = 7;
    // The goods have a source but produce nothing, so the created-from panel is shown and the
    // generates panel is hidden.
    evolutions.generatedBy[goods->Chain[0]] = {mills->Chain[0]};

    auto presenter = open(goods->Chain[0]);
    ElementInfoWindow* view = presenter->View();
    auto* evolution = view->EvolutionPanel();
    auto* createdFrom = view->CreatedFromPanel();
    ASSERT_FALSE(shown(view->GeneratesPanel()));
    ASSERT_TRUE(shown(createdFrom));
    EXPECT_EQ(createdFrom->PanelTitle()->text(), ElementInfoPresenter::CreatedFromTitle);

    // Seven items in five columns: two rows.
    auto* grid = evolution->ItemsGrid();
    // Two rows have a single gap between them, so the spacing counts once while the cell height
    // counts twice.
    const float gridHeight = 2 * grid->cellSize().y + grid->spacing().y + grid->padding().top + grid->padding().bottom;
    EXPECT_FLOAT_EQ(grid->rect().height(), gridHeight);
    // A panel is as tall as its title, the inner spacing and its grid together.
    EXPECT_FLOAT_EQ(evolution->RectTransform()->height(),
                    evolution->PanelTitle()->rect().height() + view->SpacingInsidePanels() + gridHeight);
    // Lower panels have a smaller y, hence the subtraction. The hidden generates panel adds
    // neither its height nor a spacing, so one spacing separates the two visible panels.
    EXPECT_FLOAT_EQ(createdFrom->RectTransform()->anchoredPosition().y,
                    evolution->RectTransform()->anchoredPosition().y - view->SpacingBetweenPanels() -
                        evolution->RectTransform()->height());
    // Three spacings are counted although just two panels are visible and one gap lies between
    // them.
    EXPECT_FLOAT_EQ(view->ScrollContent()->height(), evolution->RectTransform()->height() +
                                                         createdFrom->RectTransform()->height() +
                                                         3 * view->SpacingBetweenPanels());
}

TEST_F(ElementInfoWindowTest, ArgumentsOfAnotherKindLeaveTheTemplateAsItIs) {
    configs.addChain("Tea", 2);
    // The arguments are null here. The window opens all the same, but selects no kind and builds
    // no items, even though the configs hold a chain.
    windows->OpenWindow<ElementInfoPresenter>(false, true, nullptr);
    settle();
    auto presenter = newest<ElementInfoPresenter>(Popup::Popup);
    ASSERT_NE(presenter, nullptr);
    EXPECT_EQ(presenter->SelectedConfig(), nullptr);
    EXPECT_TRUE(itemsOf(presenter->View()->EvolutionPanel()).empty());
}

}  // namespace
}  // namespace screens_tests
