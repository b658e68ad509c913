// A new player's whole road in the developer sandbox, played only with taps and drags on the
// laid-out controls: the first start, merges from the shipped generators, orders delivered on
// the board's cards, levels up to the labour level, starters sent to shifts and their loot
// claimed, the restaurant upgraded to level 3 in the mall with that loot, the mill it gives
// taken from the stock, a purchase in the shop, and a restart that shows the same state. No state is set by
// hand; hours of waiting are a stepped clock. No error line may be written on the way.
#include <algorithm>
#include <cstdio>
#include <map>
#include <optional>
#include <unordered_map>

#include "board/panels/ElementsStock/ElementsStockComponent.h"
#include "board/windows/UserProgress/UserInfoPresenter.h"
#include "board/windows/UserProgress/UserInfoWindow.h"
#include "core/config/data/EvolutionData.h"
#include "core/config/elements/GeneratableElement.h"
#include "core/services/IConfigsService.h"
#include "core/services/IGameFieldService.h"
#include "creature_screens/windows/MorblePaperDollInspectorWindow.h"
#include "engine/random/Random.h"
#include "creature_screens/windows/MorbleRosterCardUI.h"
#include "creature_screens/windows/MorbleRosterWindow.h"
#include "mall/buildings/MallBuildingService.h"
#include "mall/drawer/MallBuildingCardUI.h"
#include "mall/drawer/MallBuildingsDrawerToggle.h"
#include "mall/drawer/MallBuildingsPanelUI.h"
#include "orders/cards/CustomerOrderCardUI.h"
#include "orders/cards/CustomerOrdersPanelUI.h"
#include "orders/scene/CustomerOrdersScene.h"
#include "orders/service/CustomerOrderService.h"
#include "roster/labour/LaborShiftService.h"
#include "roster/materials/PlayerMaterialsInventory.h"
#include "roster/services/MorbleInventoryService.h"
#include "shell/navigation/NavigationTabManager.h"
#include "tests/playthrough/PlaythroughRig.h"
#include "tests/shop/e2e/ShopScreenRig.h"

namespace playthrough_tests {
namespace {

using Blendora::SimpleDI::DiContainer;
using Drevikon::Mall::MallBuildingService;
using Drevikon::Orders::CustomerOrderPtr;
using Drevikon::Orders::CustomerOrderService;
using Drevikon::Vozerud::Configs::LaborResourceType;
using Drevikon::Vozerud::Labor::LaborShiftService;
using Drevikon::Vozerud::Labor::PlayerMaterialsInventory;
using InspectorWindow = Drevikon::Vozerud::UI::MorblePaperDollInspectorWindow;
using RosterWindow = Drevikon::Vozerud::UI::MorbleRosterWindow;

constexpr std::chrono::milliseconds kStepTimeout{20000};

int32_t sumOf(std::initializer_list<LaborResourceType> types) {
    int32_t sum = 0;
    for (auto type : types) sum += PlayerMaterialsInventory::Instance().GetAmount(type);
    return sum;
}
int32_t wood() {
    return sumOf({LaborResourceType::WoodPine, LaborResourceType::WoodOak, LaborResourceType::WoodEbony, LaborResourceType::WoodBamboo});
}
int32_t stone() {
    return sumOf({LaborResourceType::StoneGranite, LaborResourceType::StoneMarble, LaborResourceType::StoneObsidian});
}
const std::vector<CustomerOrderPtr>& orders() { return CustomerOrderService::Instance()->ActiveOrders(); }

class SandboxPlaythrough : public PlaythroughRig, public ::testing::WithParamInterface<ScreenSize> {
protected:
    void SetUp() override {
        if (!longRun() && std::string(GetParam().name) != "phone_540x960")
            GTEST_SKIP() << "the hand run (PELLUCINE_PLAYTHROUGH_LONG=1) plays this size";
        PlaythroughRig::SetUp();
        screen = GetParam();
    }

    // What a player makes next for an order: the kinds of a chain, the generators that drop them.
    static Blendora::Core::Configs::Data::EvolutionDataPtr chainOf(const Kind& kind) {
        return DiContainer::Get<Blendora::Core::Services::IConfigsService>()->GetEvolutionByElement(kind.get());
    }
    static int tierIn(const Blendora::Core::Configs::Data::EvolutionData& chain, const Kind& kind) {
        for (size_t i = 0; i < chain.Chain.size(); ++i)
            if (chain.Chain[i] && chain.Chain[i]->Id() == kind->Id()) return static_cast<int>(i);
        return -1;
    }
    std::vector<GridPoint> loose(const Kind& kind) const {
        std::vector<GridPoint> points;
        for (const auto& [point, element] : board->FieldElements)
            if (kindOf(element) == kind->Id() && !element->InfoParameters()->IsBlocked() && !element->GeneratorParameters())
                points.push_back(point);
        std::sort(points.begin(), points.end(), [](GridPoint a, GridPoint b) { return a.ToString() < b.ToString(); });
        return points;
    }
    // An open generator on the board that drops some kind of the chain at or below the tier.
    std::optional<GridPoint> generatorOf(const Blendora::Core::Configs::Data::EvolutionData& chain, int upTo,
                                         bool charged) const {
        for (const auto& [point, element] : board->FieldElements) {
            const auto& generator = element->GeneratorParameters();
            if (!generator || element->GeneratorOpenParameters() || element->InfoParameters()->IsBlocked()) continue;
            if (charged && generator->AvailableToDrop() <= 0) continue;
            for (const auto& item : element->ConfigParameters()->ElementConfig()->GeneratorSettings.GenerateItems)
                if (const auto dropped = item.Element()) {
                    const int tier = tierIn(chain, dropped);
                    if (tier >= 0 && tier <= upTo) return point;
                }
        }
        return std::nullopt;
    }
    bool makeable(const CustomerOrderPtr& order) const {
        for (const auto& need : order->Requirements) {
            const auto chain = chainOf(need.RequiredElement);
            if (!chain || !generatorOf(*chain, tierIn(*chain, need.RequiredElement), false)) return false;
        }
        return true;
    }
    // Energy and charges come back with time; a player who has none waits.
    void waitForEnergy() {
        for (int wait = 0; user->Energy().Value() <= 0 && wait < 200; ++wait) step(1, 60.0);
    }
    // Merges up the chain and taps its generators until the board holds `want` of the kind.
    bool makeByPlay(const Kind& kind, int want) {
        const auto chain = chainOf(kind);
        const int target = chain ? tierIn(*chain, kind) : -1;
        if (target < 0) return false;
        for (int move = 0; move < 300; ++move) {
            if (static_cast<int>(loose(kind).size()) >= want) return true;
            bool merged = false;
            for (int tier = target - 1; tier >= 0 && !merged; --tier) {
                const auto pair = loose(chain->Chain[static_cast<size_t>(tier)]);
                if (pair.size() < 2) continue;
                drag(pair[0], pair[1]);
                settle();
                ++merges;
                merged = true;
            }
            if (merged) continue;
            if (!DiContainer::Get<Blendora::Core::Services::IGameFieldService>()->GetFreeCell() && !makeRoom(kind)) return false;
            waitForEnergy();
            auto generator = generatorOf(*chain, target, true);
            for (int wait = 0; !generator && wait < 600; ++wait) {
                step(1, 5.0);
                generator = generatorOf(*chain, target, true);
            }
            if (!generator) return false;
            tap(*generator);
            settle();
        }
        return static_cast<int>(loose(kind).size()) >= want;
    }
    // A full board: two equal loose items of another kind merged into one.
    bool makeRoom(const Kind& keep) {
        for (const auto& [point, element] : board->FieldElements) {
            if (element->GeneratorParameters() || element->InfoParameters()->IsBlocked()) continue;
            const auto& kind = element->ConfigParameters()->ElementConfig();
            if (!kind || kind->Id() == keep->Id()) continue;
            const auto chain = chainOf(kind);
            if (!chain || tierIn(*chain, kind) + 1 >= static_cast<int>(chain->Chain.size())) continue;
            const auto twins = loose(kind);
            if (twins.size() < 2) continue;
            drag(twins[0], twins[1]);
            settle();
            return true;
        }
        return false;
    }

    static Drevikon::Orders::UI::CustomerOrdersPanelUI* boardCards() {
        engine::GameObject* area = onCanvas(Drevikon::Orders::CustomerOrdersScene::CustomerAreaName);
        engine::GameObject* cards = area ? area->find("CustomerOrderCards") : nullptr;
        return cards ? cards->get<Drevikon::Orders::UI::CustomerOrdersPanelUI>() : nullptr;
    }
    // One order made by play and delivered by a tap on its card; the level window a delivery
    // opens is closed with its button. False when no order can be made from the board.
    bool deliverAnOrder() {
        if (!stepUntil([] { return orders().size() == 3; }, kStepTimeout)) return false;
        step();
        int slot = -1;
        for (size_t i = 0; i < orders().size() && slot < 0; ++i)
            if (makeable(orders()[i])) slot = static_cast<int>(i);
        if (slot < 0) return false;
        const CustomerOrderPtr order = orders()[static_cast<size_t>(slot)];
        for (const auto& need : order->Requirements)
            if (!makeByPlay(need.RequiredElement, need.RequiredCount)) return false;
        if (!stepUntil([&] { return order->IsAllFulfilled(); }, kStepTimeout)) return false;
        step();
        auto* card = boardCards()->CardAt(slot);
        if (!card || !card->IsReady() || !card->NameText()) return false;
        const int levelBefore = user->Level().Value();
        tap(card->NameText()->gameObject());
        step();
        if (std::find(orders().begin(), orders().end(), order) != orders().end()) return false;
        ++deliveries;
        if (user->Level().Value() > levelBefore) closeTheLevelWindow();
        return true;
    }
    void closeTheLevelWindow() {
        auto window = openedWindow<Blendora::Game::Windows::UserProgress::UserInfoPresenter>(
            Blendora::Core::WindowSystem::SortingLayers::Main);
        ASSERT_NE(window, nullptr) << "a level was reached and no level window opened";
        if (shownLevelWindow++ == 0) shoot("level_up_window");
        auto* view = window->View();
        ASSERT_NE(view, nullptr);
        press(view->CloseButton(), "the level window's close button");
        ASSERT_TRUE(stepUntil([&] { return windows().LayerWindows(Blendora::Core::WindowSystem::SortingLayers::Main).empty(); },
                              kStepTimeout))
            << "the level window did not close";
        settle();
    }

    void openTab(const char* name, Drevikon::UI::NavigationTabType type) {
        pressObject(tabButton(name), name);
        auto* tabs = Drevikon::UI::NavigationTabManager::Instance();
        ASSERT_TRUE(tabs && stepUntil([&] { return tabs->CurrentTab() == type; }, kStepTimeout)) << name;
        // The finger leaves the tab bar: no hover tip stays on the screen.
        e2e_tests::send(engine::InputEvent::pointerMove(0, 2, static_cast<float>(screen.height) / 2));
        step(20);
    }
    static InspectorWindow& inspector() { return *InspectorWindow::Instance(); }
    // The next starter on the roster's page who is free to work (each class brings other
    // materials), through its card; the inspector open on it.
    void openAFreeStarter() {
        auto* labour = LaborShiftService::Instance();
        for (int n = 0; n < RosterWindow::PageSize; ++n) {
            const int i = nextStarter++ % RosterWindow::PageSize;
            auto* card = RosterWindow::Instance()->Card(i);
            if (!card || !card->CurrentMorble() || labour->IsMorbleWorking(card->CurrentMorble()->id)) continue;
            press(card->cardButton, "a roster card");
            ASSERT_TRUE(stepUntil([] { return InspectorWindow::Instance()->IsShown(); }, kStepTimeout));
            step(3);
            return;
        }
        FAIL() << "every starter on the roster's page is at work";
    }
    // Sends the inspector's Morble on a shift, waits it out and claims the loot.
    void workAShift(bool photograph) {
        press(inspector().tabLaborMainButton, "the work tab");
        step(2);
        press(inspector().sendToWorkButton, "send to work");
        step(2);
        if (photograph) shoot("shift_running");
        clock->advance(8 * 3600 + 1);
        step(2);
        press(inspector().claimRewardsButton, "claim");
        step(2);
        if (photograph) shoot("shift_loot");
        press(inspector().lootModalCloseButton, "the loot window's close button");
        press(inspector().closeButton, "the inspector's close button");
        step(2);
    }

    // What must come back after a restart.
    struct Progress {
        int level, experience, gold;
        std::map<std::string, std::string> board;
        std::unordered_map<LaborResourceType, int32_t> materials;
        int restaurant;
        bool operator==(const Progress&) const = default;
    };
    Progress progress() const {
        Progress p{user->Level().Value(), user->Experience().Value(), user->SoftCurrency().Value(), {},
                   PlayerMaterialsInventory::Instance().GetAllMaterials(),
                   MallBuildingService::Instance()->GetBuildingLevel(MallBuildingService::RestaurantId)};
        for (const auto& [point, element] : board->FieldElements) p.board[point.ToString()] = kindOf(element);
        return p;
    }

    int merges = 0;
    int deliveries = 0;
    int nextStarter = 0;
    int shownLevelWindow = 0;
};

TEST_P(SandboxPlaythrough, FromTheFirstStartToTheUpgradedMallAndTheShopAndBackAfterARestart) {
    engine::Random::seedForTests(31);
    // The first start: the sandbox's boot road, the board with three customers.
    openTheGame(sandboxOptions());
    if (HasFatalFailure()) return;
    awaitTheBoard();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(stepUntil([] { return CustomerOrderService::Instance() && orders().size() == 3; }, e2e_tests::kLoadTimeout))
        << "no customers came";
    ASSERT_EQ(user->Level().Value(), 1);
    ASSERT_NE(boardCards(), nullptr) << "no order cards on the board";
    settle();
    shoot("first_start");

    // Merges from the shipped generators and deliveries until the labour level.
    ASSERT_TRUE(deliverAnOrder()) << "the first order could not be made from the board";
    shoot("first_delivery");
    const int labourLevel = LaborShiftService::LaborUnlockLevel;
    const int deliveryBudget = 60;
    while (user->Level().Value() < labourLevel && deliveries < deliveryBudget) {
        SCOPED_TRACE("delivery " + std::to_string(deliveries));
        ASSERT_TRUE(deliverAnOrder()) << "stuck at level " << user->Level().Value() << " after " << deliveries
                                      << " deliveries: no order of the three can be made from the board";
        if (HasFatalFailure()) return;
    }
    ASSERT_GE(user->Level().Value(), labourLevel) << deliveries << " deliveries did not reach the labour level";
    EXPECT_GT(merges, 0) << "the orders were made without a merge";
    shoot("labour_level");
    expectNoErrorLine("the board and the orders");

    // The Vozerud tab: starters to work until the restaurant's next level is paid for.
    openTab("TabVozerud", Drevikon::UI::NavigationTabType::Vozerud);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(stepUntil([] { return RosterWindow::Instance() && RosterWindow::Instance()->gameObject().activeInHierarchy(); },
                          kStepTimeout))
        << "the roster never showed";
    shoot("roster");
    // Materials for the restaurant's levels 2 and 3 (the mall's level 3).
    auto* mall = MallBuildingService::Instance();
    ASSERT_TRUE(mall && mall->UnlocksConfig());
    const std::string restaurant = MallBuildingService::RestaurantId;
    const auto* level2 = mall->UnlocksConfig()->GetBuildingUpgrade(restaurant, 2);
    const auto* level3 = mall->UnlocksConfig()->GetBuildingUpgrade(restaurant, 3);
    ASSERT_TRUE(level2 && level3);
    ASSERT_EQ(mall->GetBuildingLevel(restaurant), 1);
    const int32_t woodNeeded = level2->WoodCost + level3->WoodCost, stoneNeeded = level2->StoneCost + level3->StoneCost;
    for (int shift = 0; shift < 16 && (wood() < woodNeeded || stone() < stoneNeeded); ++shift) {
        SCOPED_TRACE("shift " + std::to_string(shift));
        openAFreeStarter();
        if (HasFatalFailure()) return;
        workAShift(shift == 0);
        if (HasFatalFailure()) return;
    }
    ASSERT_GE(wood(), woodNeeded);
    ASSERT_GE(stone(), stoneNeeded);
    ASSERT_GE(user->SoftCurrency().Value(), level2->GoldCost + level3->GoldCost);
    expectNoErrorLine("the shifts");

    // The mall: the drawer's restaurant card and its upgrade button.
    openTab("TabMall", Drevikon::UI::NavigationTabType::Mall3D);
    if (HasFatalFailure()) return;
    const std::string drawerPath = "SafeAreaRoot/MainViewContainer/Mall3DFloatingPanel/MallBuildingsDrawer/";
    auto* drawer = onCanvas(drawerPath + "Toggle")->get<Drevikon::Mall::UI::MallBuildingsDrawerToggle>();
    ASSERT_NE(drawer, nullptr);
    if (!drawer->IsOpen()) pressObject(onCanvas(drawerPath + "DrawerToggle"), "the drawer's handle");
    ASSERT_TRUE(stepUntil([&] { return drawer->IsOpen(); }, kStepTimeout)) << "the drawer did not open";
    step(20);
    auto* card = onCanvas(drawerPath + "Drawer")->get<Drevikon::Mall::UI::MallBuildingsPanelUI>()->CardFor(restaurant);
    ASSERT_NE(card, nullptr);
    shoot("mall_drawer");
    for (int level : {2, 3}) {
        SCOPED_TRACE("restaurant level " + std::to_string(level));
        press(card->UpgradeButton(), "the restaurant's upgrade button");
        ASSERT_TRUE(stepUntil([&] { return mall->GetBuildingLevel(restaurant) == level; }, kStepTimeout))
            << "the upgrade button bought nothing";
        step(30);
        shoot("restaurant_level_" + std::to_string(level));
    }

    // The mill the upgrade gives waits in the board's stock behind the level prizes; taps take
    // them out one by one (equal prizes merged when the board is full) until the mill is on the
    // board, and the mill merge the restaurant gated is now allowed.
    openTab("TabBoard", Drevikon::UI::NavigationTabType::Board);
    if (HasFatalFailure()) return;
    auto* configs = DiContainer::Get<Blendora::Core::Services::IConfigsService>();
    const auto handMill = configs->GetConfig("9e61d29d-d30c-5e92-b68b-3f7379becf87");
    const auto stoneMill = configs->GetConfig("72921c08-fe40-5479-8654-79433cda83e5");
    ASSERT_TRUE(handMill && stoneMill);
    std::string refused;
    EXPECT_TRUE(mall->CanMergeGenerator(handMill, stoneMill, refused)) << refused;
    auto millsOnTheBoard = [&] {
        return std::count_if(board->FieldElements.begin(), board->FieldElements.end(),
                             [&](const auto& e) { return kindOf(e.second) == stoneMill->Id(); });
    };
    auto* stock = onCanvas("StockSlot");
    ASSERT_NE(stock, nullptr);
    auto* stockButton = stock->get<Blendora::Game::ElementsStock::ElementsStockComponent>()->ElementButton();
    ASSERT_NE(stockButton, nullptr);
    int taken = 0;
    for (int move = 0; move < 60 && millsOnTheBoard() == 0 && stockButton->gameObject().activeInHierarchy(); ++move) {
        if (!DiContainer::Get<Blendora::Core::Services::IGameFieldService>()->GetFreeCell()) {
            ASSERT_TRUE(makeRoom(stoneMill)) << "the board is full of single items after " << taken << " taken from the stock";
            continue;
        }
        press(stockButton, "the stock's button");
        if (HasFatalFailure()) return;
        settle();
        ++taken;
    }
    EXPECT_EQ(millsOnTheBoard(), 1) << "the stock never gave the mill (" << taken << " taken)";
    shoot("mill_on_the_board");
    expectNoErrorLine("the mall");

    // The shop: a purchase from the rotation.
    openTab("TabShop", Drevikon::UI::NavigationTabType::Shop);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(stepUntil([] { return !shop_tests::shopCards().empty(); }, kStepTimeout)) << "the shop showed no cards";
    step(20);
    shoot("shop");
    ASSERT_EQ(shop_tests::shopCardIds().front(), "rot_wood_50");
    press(shop_tests::shopCards()[0]->primaryBuyButton, "the first card's price");
    // The screen may build its cards again: each look asks for the card anew.
    ASSERT_TRUE(stepUntil([] { return !shop_tests::shopCards().empty() && shop_tests::shopCards()[0]->Listing() &&
                                      shop_tests::shopCards()[0]->Listing()->is_sold_out; },
                          kStepTimeout))
        << "nothing was bought";
    EXPECT_EQ(shop_tests::shopText("Toast/Text"), "Purchase successful!");
    // The sandbox's stand-in reply carries no reward: the backend credits a bought bundle, and
    // the sandbox has none, so the materials stay as they were.
    step(20);
    shoot("shop_bought");
    expectNoErrorLine("the shop");

    // The player quits and opens the game again: the same progress.
    openTab("TabBoard", Drevikon::UI::NavigationTabType::Board);
    if (HasFatalFailure()) return;
    runFor(2.0, 1.0 / 30);
    const Progress before = progress();
    quitGame();
    openTheGame(sandboxOptions());
    if (HasFatalFailure()) return;
    awaitTheBoard();
    if (HasFatalFailure()) return;
    const Progress after = progress();
    EXPECT_EQ(after.level, before.level);
    EXPECT_EQ(after.experience, before.experience);
    EXPECT_EQ(after.gold, before.gold);
    EXPECT_EQ(after.board, before.board);
    EXPECT_EQ(after.materials, before.materials);
    EXPECT_EQ(after.restaurant, before.restaurant);
    EXPECT_EQ(after.restaurant, 3);
    shoot("after_restart");
    expectNoErrorLine("the restart");
    std::printf("[playthrough] %d merges, %d deliveries, level %d, restaurant level %d\n", merges, deliveries, after.level,
                after.restaurant);
}

INSTANTIATE_TEST_SUITE_P(Sizes, SandboxPlaythrough,
                         ::testing::Values(ScreenSize{540, 960, "phone_540x960"}, ScreenSize{1280, 720, "landscape_1280x720"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace playthrough_tests
