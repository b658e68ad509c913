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

class SandboxPlaythrough : public PlaythroughRig, public ::testing::WithParamInterface<ScreenSize> {
protected:
    void SetUp() override {
        if (!longRun() && std::string(GetParam().name) != "phone_540x960")
            GTEST_SKIP() << "the hand run (PELLUCINE_PLAYTHROUGH_LONG=1) plays this size";
        PlaythroughRig::SetUp();
        screen = GetParam();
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

    int nextStarter = 0;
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
