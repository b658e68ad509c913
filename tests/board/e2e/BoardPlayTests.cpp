// A player's first moves on the real board scene: a finger taps a generator, drags the
// dropped item onto an equal one, and the frame shows the merged tier with the HUD's energy
// lowered; the Bag opens the inventory, where a cell is bought and a stored item explained
// and taken out. After a restart on the same folder all of it is still there. The PNGs go
// to $PELLUCINE_TEST_ARTIFACTS.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/board/e2e/BoardPlayRig.h"
#include "tests/board/screens_support/InventoryGrid.h"

namespace {

using namespace e2e_tests;

// How far the picture in a screen rectangle is from an icon, on the icon's opaque parts.
float distanceToIcon(const engine::Image& shot, const engine::RectF& area, const engine::Sprite& icon) {
    const engine::Image& atlas = icon.texture->image();
    constexpr int grid = 16;
    float sum = 0.0f;
    int counted = 0;
    for (int gy = 0; gy < grid; ++gy)
        for (int gx = 0; gx < grid; ++gx) {
            const engine::Rgba8 ip = atlas.pixel(icon.rect.x + (gx * 2 + 1) * icon.rect.width / (grid * 2),
                                                 icon.rect.y + (gy * 2 + 1) * icon.rect.height / (grid * 2));
            if (ip.a < 250) continue;
            const engine::Rgba8 sp = shot.pixel(static_cast<int>(area.x + (gx + 0.5f) * area.width / grid),
                                                static_cast<int>(area.y + (gy + 0.5f) * area.height / grid));
            sum += std::abs(ip.r - sp.r) + std::abs(ip.g - sp.g) + std::abs(ip.b - sp.b);
            ++counted;
        }
    return counted ? sum / static_cast<float>(counted * 3) : 255.0f;
}

TEST_F(BoardPlay, TapAGeneratorDragTheDropOntoItsTwinSeeTheMergedTierWithLessEnergyAndFindItAfterARestart) {
    startGame();
    const int energyAtStart = user->Energy().Value();
    ASSERT_GT(energyAtStart, 0);

    // Tap a generator until an item drops that has a twin on the board.
    std::optional<std::pair<GridPoint, GridPoint>> pair;
    for (int taps = 0; taps < 30 && !pair; ++taps) {
        const auto generator = chargedGenerator();
        ASSERT_TRUE(generator) << "no generator with a drop ready";
        const auto before = board->FieldElements;
        tap(*generator);
        settle();
        for (const auto& [point, element] : board->FieldElements)
            if (!before.contains(point) && !element->GeneratorParameters())
                if (auto twin = equalTo(point)) pair = std::make_pair(point, *twin);
    }
    ASSERT_TRUE(pair) << "no dropped item found a twin";
    const int energyBeforeMerge = user->Energy().Value();
    EXPECT_LT(energyBeforeMerge, energyAtStart);

    const auto [dropped, twin] = *pair;
    const auto kind = at(dropped)->ConfigParameters()->ElementConfig();
    const auto chain = at(dropped)->ConfigParameters()->EvolutionData();
    ASSERT_TRUE(chain);
    size_t tier = 0;
    while (tier < chain->Chain.size() && chain->Chain[tier] != kind) ++tier;
    ASSERT_LT(tier + 1, chain->Chain.size()) << "the twin pair is the last of its chain";
    const auto next = chain->Chain[tier + 1];

    drag(dropped, twin);
    settle();
    ASSERT_TRUE(at(twin));
    EXPECT_EQ(at(twin)->ConfigParameters()->ElementConfig(), next);
    EXPECT_FALSE(at(dropped));
    EXPECT_EQ(user->Energy().Value(), energyBeforeMerge);  // a merge costs nothing

    const engine::Image shot = render();
    ASSERT_FALSE(shot.empty());
    const auto path = render_tests::artifactsDir() / "board_tap_drop_merge.png";
    ASSERT_TRUE(shot.savePng(path.string())) << path;

    // The merged cell shows the next tier's icon, not the tier that went in.
    const auto view = cell(twin).FieldElementPresenter();
    ASSERT_TRUE(view);
    const engine::RectF area = view->RectTransform()->screenRect();
    const float toNext = distanceToIcon(shot, area, Game::Art::GameArt::ElementIcon(next->CommonSettings.Icon));
    const float toPrevious = distanceToIcon(shot, area, Game::Art::GameArt::ElementIcon(kind->CommonSettings.Icon));
    EXPECT_LT(toNext, 20.0f) << "the merged cell does not show " << next->CommonSettings.Name;
    EXPECT_LT(toNext, toPrevious);

    // The HUD's energy counter shows the spent energy.
    auto* energy = engine::SceneManager::findObjectOfType<Game::HUD::EnergyComponent>();
    ASSERT_NE(energy, nullptr) << "the scene has no energy panel";
    ASSERT_NE(energy->ValueLabel(), nullptr);
    EXPECT_EQ(energy->ValueLabel()->text(), std::to_string(user->Energy().Value()));
    EXPECT_LT(user->Energy().Value(), energyAtStart);

    // Quit and start again on the same data folder: the merged tier is still there.
    const int energyAtQuit = user->Energy().Value();
    quitGame();
    startGame();
    ASSERT_TRUE(at(twin));
    EXPECT_EQ(at(twin)->ConfigParameters()->ElementConfig()->Id(), next->Id());
    EXPECT_FALSE(at(dropped));
    EXPECT_LE(user->Energy().Value(), energyAtQuit + 1);  // at most a point restored meanwhile
    EXPECT_TRUE(cell(twin).FieldElementPresenter());
}

using Game::Windows::Inventory::InventoryPresenter;
using Layers = Blendora::Core::WindowSystem::SortingLayers;

using screens_tests::inventoryGridOf;

TEST_F(BoardPlay, TheBagOpensTheInventoryWhereACellIsBoughtAndAStoredItemExplainedAndTakenOutAndBothLastARestart) {
    startGame();
    auto* inventory = DiContainer::Get<Game::Services::InventoryServiceModel>();
    auto* strip = engine::SceneManager::findObjectOfType<Game::UI::InventoryPanel::InventoryPanelComponent>();
    ASSERT_TRUE(inventory && strip);
    const auto capacity = static_cast<size_t>(inventory->InventorySize());
    ASSERT_GT(capacity, 1u);
    ASSERT_TRUE(inventory->InventoryElements().empty());

    // A finger drags a plain item from the board onto the strip.
    std::optional<GridPoint> from;
    for (const auto& [point, element] : board->FieldElements)
        if (!element->GeneratorParameters() && !element->InfoParameters()->IsBlocked()) from = point;
    ASSERT_TRUE(from) << "no plain item on the board";
    const auto stored = at(*from);
    engine::ui::UISystem::ensureLayout();
    const engine::RectF stripRect = strip->ItemsContent()->screenRect();
    drag(*from, glm::vec2(stripRect.x + stripRect.width / 2, stripRect.y + stripRect.height / 2));
    settle();
    ASSERT_EQ(inventory->InventoryElements().size(), 1u) << "the drop on the strip stored nothing";
    EXPECT_FALSE(at(*from));
    ASSERT_EQ(strip->Items().size(), 1u);

    // The Bag button opens the window over the board: the item, the free cells and one cell for sale.
    auto* bag = strip->gameObject().find("OpenButton");
    ASSERT_NE(bag, nullptr);
    tap(*bag);
    auto window = openedWindow<InventoryPresenter>(Layers::Main);
    ASSERT_NE(window, nullptr) << "the Bag button opened no inventory window";
    EXPECT_EQ(inventoryGridOf(*window), "I" + std::string(capacity - 1, 'E') + "P");
    ASSERT_NE(window->PaidCell(), nullptr);
    EXPECT_EQ(window->PaidCell()->PriceLabel()->text(), "50");

    // Buying a cell takes its price in gold and puts the new cell before the cell for sale.
    const int gold = user->SoftCurrency().Value();
    ASSERT_GE(gold, 50);
    tap(window->PaidCell()->gameObject());
    step();
    EXPECT_EQ(static_cast<size_t>(inventory->InventorySize()), capacity + 1);
    EXPECT_EQ(user->SoftCurrency().Value(), gold - 50);
    EXPECT_EQ(inventoryGridOf(*window), "I" + std::string(capacity, 'E') + "P");
    ASSERT_NE(window->PaidCell(), nullptr);
    EXPECT_EQ(window->PaidCell()->PriceLabel()->text(), "125");
    settle();
    const engine::Image withItem = render();
    ASSERT_TRUE(withItem.savePng((render_tests::artifactsDir() / "inventory_window.png").string()));

    // The item's info button explains its kind over the inventory, which stays open beneath.
    auto* item = window->ItemComponents().at(0).Component.lock();
    ASSERT_NE(item, nullptr);
    tap(item->InfoButton()->gameObject());
    auto info = openedWindow<Game::Windows::ElementInfo::ElementInfoPresenter>(Layers::Popup);
    ASSERT_NE(info, nullptr) << "the info button opened no element info window";
    const engine::Image withInfo = render();
    ASSERT_TRUE(withInfo.savePng((render_tests::artifactsDir() / "inventory_item_info.png").string()));
    tap(info->View()->CloseButton()->gameObject());
    ASSERT_TRUE(stepUntil(
        [&] { return info->State() == Blendora::Core::WindowSystem::Windows::WindowState::Closed; }, kWindowTimeout));
    EXPECT_TRUE(windows().LayerWindows(Layers::Popup).empty());
    EXPECT_EQ(window->State(), Blendora::Core::WindowSystem::Windows::WindowState::Opened);

    // Tapping the item puts it back on a free cell of the board; an empty cell takes its place.
    tap(item->gameObject());
    step();
    EXPECT_TRUE(inventory->InventoryElements().empty());
    EXPECT_TRUE(strip->Items().empty());
    EXPECT_EQ(inventoryGridOf(*window), std::string(capacity + 1, 'E') + "P");
    std::optional<GridPoint> landed;
    for (const auto& [point, element] : board->FieldElements)
        if (element == stored) landed = point;
    ASSERT_TRUE(landed) << "the item taken out is not on the board";
    settle();
    EXPECT_TRUE(cell(*landed).FieldElementPresenter()) << "the item taken out is not drawn on its cell";
    const engine::Image takenOut = render();
    ASSERT_TRUE(takenOut.savePng((render_tests::artifactsDir() / "inventory_window_taken_out.png").string()));

    // After a restart the bought cell and the item's place on the board are still there.
    const int goldAtQuit = user->SoftCurrency().Value();
    const std::string kind = kindOf(stored);
    quitGame();
    startGame();
    inventory = DiContainer::Get<Game::Services::InventoryServiceModel>();
    EXPECT_EQ(static_cast<size_t>(inventory->InventorySize()), capacity + 1);
    EXPECT_TRUE(inventory->InventoryElements().empty());
    EXPECT_EQ(user->SoftCurrency().Value(), goldAtQuit);
    ASSERT_TRUE(at(*landed));
    EXPECT_EQ(kindOf(at(*landed)), kind);
}

}  // namespace
