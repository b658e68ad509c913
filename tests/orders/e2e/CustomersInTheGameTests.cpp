// The customers as a player meets them: the game is started as the executable starts it (the
// sandbox's boot road, then the board with the shell around it), three orders stand on the
// board tab, a card whose items are on the board is tapped and pays gold and experience once,
// the next customer comes about 3 s later, deliveries bring the player to level 2 with the
// level window open, the Orders tab shows the same orders, and a restart on the same folder
// shows them again.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "account/state/GameStateSaveManager.h"
#include "core/config/data/EvolutionData.h"
#include "core/field/IGeneratorParameters.h"
#include "core/services/IConfigsService.h"
#include "core/services/IGameFieldService.h"
#include "board/windows/UserProgress/UserInfoPresenter.h"
#include "core/windows/SortingLayers.h"
#include "engine/random/Random.h"
#include "engine/scene/Layers.h"
#include "engine/ui/UI.h"
#include "orders/cards/CustomerOrderCardUI.h"
#include "orders/cards/CustomerOrdersPanelUI.h"
#include "orders/queue/CustomerOrderQueue3DController.h"
#include "orders/queue/MixerMorbleVisual.h"
#include "orders/scene/CustomerOrdersScene.h"
#include "orders/service/CustomerOrderService.h"
#include "shell/hud/DrevikonHudController.h"
#include "tests/board/e2e/BoardPlayRig.h"
#include "tests/game_support/OrderPlay.h"

namespace {

namespace Game = Blendora::Game;
using Blendora::Core::FieldElements::GridPoint;
using Blendora::SimpleDI::DiContainer;
using Drevikon::Orders::CustomerOrderPtr;
using Drevikon::Orders::CustomerOrderQueue3DController;
using Drevikon::Orders::CustomerOrderService;
using Drevikon::Orders::CustomerOrdersScene;
using Drevikon::Orders::UI::CustomerOrderCardUI;
using Drevikon::Orders::UI::CustomerOrdersPanelUI;

struct ScreenSize {
    int width;
    int height;
    const char* name;
};

// What identifies an order across a restart: its id from the day's stream, its customer and
// what it asks for.
struct OrderLook {
    std::string idBase;
    std::int64_t customer;
    std::vector<std::string> kinds;
    bool operator==(const OrderLook&) const = default;
};

OrderLook lookOf(const CustomerOrderPtr& order) {
    OrderLook look{order->OrderId.substr(0, order->OrderId.find('~')), order->Customer ? order->Customer->MorbleId : 0, {}};
    for (const auto& r : order->Requirements) look.kinds.push_back(r.RequiredElement ? r.RequiredElement->Id() : "");
    return look;
}

class CustomersInTheGame : public testing_support::OrderPlay, public ::testing::WithParamInterface<ScreenSize> {
protected:
    // Through the boot road, so the snapshot's keeper is there as it is for a player.
    void startTheGame() {
        const ScreenSize size = GetParam();
        Pellucine::GameOptions options =
            testing_support::boardInTheSandbox(data.path(), clock, size.width, size.height, /*withShell=*/true);
        options.start = Pellucine::GameOptions::Start::Boot;
        game = std::make_unique<Pellucine::PellucineGame>(options);
        std::string failure;
        ASSERT_TRUE(game->start(&failure)) << failure;
        game->resize(size.width, size.height);
        ASSERT_TRUE(stepUntil([] { return Pellucine::PellucineGame::boardShown(); }, e2e_tests::kLoadTimeout))
            << "the board never showed";
        board = DiContainer::Get<Game::Field::FieldLogicModel>();
        user = DiContainer::Get<Game::Services::UserServiceModel>();
        ASSERT_TRUE(board && user);
        ASSERT_TRUE(stepUntil(
            [] {
                auto* keeper = Drevikon::Core::Saves::GameStateSaveManager::Instance();
                auto* orders = CustomerOrderService::Instance();
                return keeper && keeper->CloudStartFinished() && orders && orders->IsInitialized() &&
                       orders->ActiveOrders().size() == 3;
            },
            e2e_tests::kLoadTimeout))
            << "the customers never came";
        settle();
    }

    static CustomerOrdersPanelUI* panelIn(const char* place) {
        engine::GameObject* canvas = engine::SceneManager::findObject("MainCanvas");
        engine::GameObject* area = canvas ? canvas->findDeep(place) : nullptr;
        engine::GameObject* cards = area ? area->find("CustomerOrderCards") : nullptr;
        return cards ? cards->get<CustomerOrdersPanelUI>() : nullptr;
    }
    static CustomerOrdersPanelUI* boardCards() { return panelIn(CustomerOrdersScene::CustomerAreaName); }
    static CustomerOrdersPanelUI* tabCards() { return panelIn(CustomerOrdersScene::OrdersTabName); }
    static const std::vector<CustomerOrderPtr>& orders() { return CustomerOrderService::Instance()->ActiveOrders(); }
    // Every active order's customer stands at its slot of the 3D queue, built from its genes.
    static bool queueStandsForTheOrders() {
        auto* queue = CustomerOrderQueue3DController::Instance();
        if (!queue || queue->IsShiftingQueue()) return false;
        for (size_t i = 0; i < orders().size(); ++i)
            if (!queue->IsSlotOccupied(static_cast<int>(i)) || queue->GetOrderAtSlot(static_cast<int>(i)) != orders()[i] ||
                !dynamic_cast<Drevikon::Orders::MixerMorbleVisual*>(queue->VisualAt(static_cast<int>(i))))
                return false;
        return true;
    }

    // The order's items on the board: made by play when the board's generators can, else put
    // there as drops put them.
    void bringItemsOf(const CustomerOrderPtr& order, bool byPlayOnly = false) {
        for (const auto& requirement : order->Requirements) {
            const bool made = makeable(order) && makeByPlay(requirement.RequiredElement, requirement.RequiredCount);
            if (byPlayOnly) {
                ASSERT_TRUE(made) << "the generators did not make " << requirement.RequiredElement->AssetName;
            }
            for (int n = static_cast<int>(loose(requirement.RequiredElement).size()); !made && n < requirement.RequiredCount; ++n)
                place(requirement.RequiredElement);
        }
        ASSERT_TRUE(stepUntil([&] { return order->IsAllFulfilled(); }, e2e_tests::kWindowTimeout));
    }
    // The first place whose order the board's generators can make, one not ready yet first.
    int makeableSlot() const {
        for (bool ready : {false, true})
            for (size_t i = 0; i < orders().size(); ++i)
                if (orders()[i]->IsAllFulfilled() == ready && makeable(orders()[i])) return static_cast<int>(i);
        return -1;
    }
    // A finger on the card's name, the part of the card nothing else covers.
    void tapCard(CustomerOrderCardUI& card) {
        ASSERT_NE(card.NameText(), nullptr);
        tap(card.NameText()->gameObject());
    }
    void shoot(const std::string& what) {
        const engine::Image image = render();
        ASSERT_FALSE(image.empty());
        ASSERT_TRUE(image.savePng((render_tests::artifactsDir() / (std::string("customers_") + what + "_" +
                                                                     GetParam().name + ".png"))
                                      .string()));
    }
    // The HUD's label among the object's, that shows the text.
    static bool hudShows(const char* objectName, const std::string& text) {
        engine::GameObject* canvas = engine::SceneManager::findObject("MainCanvas");
        engine::GameObject* object = canvas ? canvas->findDeep(objectName) : nullptr;
        if (!object) return false;
        for (auto* label : object->getAllInChildren<engine::ui::Label>())
            if (label->text().find(text) != std::string::npos) return true;
        return false;
    }
};

TEST_P(CustomersInTheGame, DeliveriesPayOnceBringTheNextCustomerAndALevelAndARestartKeepsTheOrders) {
    engine::Random::seedForTests(23);  // the generators' drops, the same every run
    startTheGame();
    auto* cards = boardCards();
    ASSERT_NE(cards, nullptr) << "no order cards in the board's customer area";
    ASSERT_TRUE(cards->IsSubscribed());
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        CustomerOrderCardUI* card = cards->CardAt(i);
        ASSERT_TRUE(card && card->gameObject().activeInHierarchy());
        EXPECT_EQ(card->Order(), orders()[static_cast<size_t>(i)]);
        EXPECT_EQ(card->NameText()->text(), Drevikon::Orders::EscapeRichText(card->Order()->Customer->TruncatedName()));
    }
    // Three customers stand in the queue, drawn by its own camera into the customer area.
    ASSERT_TRUE(stepUntil(queueStandsForTheOrders, e2e_tests::kWindowTimeout)) << "the customers never stood in the queue";
    auto* queue = CustomerOrderQueue3DController::Instance();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(queue->GetMorbleTransformAtSlot(i)->gameObject().layer(),
                  engine::Layers::nameToLayer(CustomerOrderQueue3DController::LayerName));
    EXPECT_GT(CustomerOrderQueue3DController::PixelsPerMeter(), 0.0f);
    settle();
    // Each card is shown over its customer.
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        CustomerOrderCardUI& card = *cards->CardAt(i);
        EXPECT_TRUE(card.IsVisible());
        EXPECT_NEAR(card.gameObject().get<engine::ui::RectTransform>()->anchoredPosition().x,
                    queue->GetMorbleTransformAtSlot(i)->position().x * CustomerOrderQueue3DController::PixelsPerMeter(), 1.0f);
    }
    shoot("three_orders");

    // A card's items are made from the shipped generators: the card turns ready.
    const int slot = makeableSlot();
    ASSERT_GE(slot, 0) << "no order the board's generators can make";
    const CustomerOrderPtr first = orders()[static_cast<size_t>(slot)];
    const int energyAtStart = user->Energy().Value();
    bringItemsOf(first, /*byPlayOnly=*/true);
    if (!first->IsAllFulfilled()) return;
    EXPECT_LT(user->Energy().Value(), energyAtStart) << "the items were not made by the generators";
    step();
    CustomerOrderCardUI& card0 = *cards->CardAt(slot);
    EXPECT_TRUE(card0.IsReady());
    EXPECT_TRUE(card0.BubbleBorder()->enabled());
    shoot("ready_card");

    const int goldBefore = user->SoftCurrency().Value();
    const int expBefore = user->Experience().Value();
    const int levelBefore = user->Level().Value();
    engine::LogCapture log;
    tapCard(card0);
    step();
    // The order's sound ends in the success pulse, the desktop's stand-in for the motor.
    EXPECT_TRUE(log.contains(engine::LogLevel::Debug, "[Haptics] success")) << "no order sound";
    EXPECT_EQ(user->SoftCurrency().Value(), goldBefore + first->RewardGold);
    if (user->Level().Value() == levelBefore) {
        EXPECT_EQ(user->Experience().Value(), expBefore + first->RewardExp);
    }
    EXPECT_EQ(orders().size(), 2u);
    EXPECT_TRUE(stepUntil([&] {
        return hudShows("GoldRow", Drevikon::UI::DrevikonHudController::FormatCompact(user->SoftCurrency().Value()));
    }, e2e_tests::kWindowTimeout)) << "the top bar never showed the paid gold";
    EXPECT_TRUE(stepUntil([&] { return hudShows("ExpText", std::to_string(user->Experience().Value())); },
                          e2e_tests::kWindowTimeout))
        << "the top bar never showed the experience";
    // A second tap on the same place pays nothing more: the delivered order is gone.
    const int goldPaid = user->SoftCurrency().Value();
    tapCard(card0);
    step();
    EXPECT_EQ(user->SoftCurrency().Value(), goldPaid);

    // The served customer leaves the queue and those behind move up.
    step(20);
    shoot("customer_leaving");
    // The next customer comes 3 s after the delivery and walks in.
    step(130);  // 2.5 s in all
    EXPECT_EQ(orders().size(), 2u);
    EXPECT_TRUE(stepUntil([] { return orders().size() == 3; }, e2e_tests::kWindowTimeout));
    EXPECT_TRUE(stepUntil(queueStandsForTheOrders, e2e_tests::kWindowTimeout)) << "the next customer never stood in the queue";
    step();
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(cards->CardAt(i)->gameObject().activeInHierarchy()) << i;

    // Deliveries until the level: the level window opens on level 2.
    std::shared_ptr<Game::Windows::UserProgress::UserInfoPresenter> levelWindow;
    for (int delivery = 0; delivery < 12 && user->Level().Value() < 2; ++delivery) {
        SCOPED_TRACE(delivery);
        ASSERT_TRUE(stepUntil([] { return orders().size() == 3; }, e2e_tests::kWindowTimeout));
        step();
        const int at = std::max(0, makeableSlot());
        bringItemsOf(orders()[static_cast<size_t>(at)]);
        // A card shows once its customer stands at its slot: the player taps it then.
        ASSERT_TRUE(stepUntil(queueStandsForTheOrders, e2e_tests::kWindowTimeout));
        settle();
        ASSERT_TRUE(cards->CardAt(at)->IsVisible());
        tapCard(*cards->CardAt(at));
        step();
    }
    EXPECT_GE(user->Level().Value(), 2);
    levelWindow = openedWindow<Game::Windows::UserProgress::UserInfoPresenter>(Blendora::Core::WindowSystem::SortingLayers::Main);
    EXPECT_NE(levelWindow, nullptr) << "the level window did not open";
    EXPECT_TRUE(hudShows("LevelBadge", std::to_string(user->Level().Value())));
    shoot("level_two");
    if (levelWindow) windows().CloseWindow(levelWindow.get());
    ASSERT_TRUE(stepUntil([] { return orders().size() == 3; }, e2e_tests::kWindowTimeout));
    settle();

    // The Orders tab lists the same orders.
    engine::GameObject* canvas = engine::SceneManager::findObject("MainCanvas");
    engine::GameObject* ordersTab = canvas->findDeep("TabOrders");
    ASSERT_NE(ordersTab, nullptr);
    tap(*ordersTab);
    settle();
    auto* list = tabCards();
    ASSERT_NE(list, nullptr);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(list->CardAt(i)->gameObject().activeInHierarchy());
        EXPECT_EQ(list->CardAt(i)->Order(), orders()[static_cast<size_t>(i)]);
    }
    shoot("orders_tab");

    // A restart on the same folder shows the same orders.
    const int levelReached = user->Level().Value();
    std::vector<OrderLook> before;
    for (const auto& order : orders()) before.push_back(lookOf(order));
    quitGame();
    startTheGame();
    std::vector<OrderLook> after;
    for (const auto& order : orders()) after.push_back(lookOf(order));
    EXPECT_EQ(after, before);
    EXPECT_TRUE(stepUntil(queueStandsForTheOrders, e2e_tests::kWindowTimeout)) << "the restored customers never stood in the queue";
    settle();
    EXPECT_EQ(user->Level().Value(), levelReached);
    shoot("after_restart");
}

INSTANTIATE_TEST_SUITE_P(Sizes, CustomersInTheGame,
                         ::testing::Values(ScreenSize{540, 960, "phone_540x960"},
                                           ScreenSize{1280, 720, "landscape_1280x720"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
