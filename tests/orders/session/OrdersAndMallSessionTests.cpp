// A sandbox session on the real board scene with the shipped content, driven by a script: the
// customers' orders come, one is delivered from board items, the restaurant is upgraded with
// gold and materials, and a generator merge that a building gates is refused, then allowed.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "board/factories/headless/HeadlessFieldCell.h"
#include "board/field/FieldLogicModel.h"
#include "board/messages/CreateElementMessage.h"
#include "board/messages/LoadedGameMessage.h"
#include "board/root/GameRoot.h"
#include "board/services/stock/ElementsStockServiceModel.h"
#include "board/services/user/UserServiceModel.h"
#include "core/di/DiContainer.h"
#include "core/field/IConfigParameters.h"
#include "core/messages/IMessageBus.h"
#include "core/services/IConfigsService.h"
#include "core/services/IGameFieldService.h"
#include "engine/io/DataDirectory.h"
#include "engine/log/Log.h"
#include "engine/loop/FrameLoop.h"
#include "engine/random/Random.h"
#include "engine/resources/Resources.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/tasks/TaskScheduler.h"
#include "engine/time/Time.h"
#include "mall/buildings/MallBuildingService.h"
#include "orders/pool/CustomerPoolManager.h"
#include "orders/service/CustomerOrderService.h"
#include "roster/materials/PlayerMaterialsInventory.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/TempDir.h"

namespace {

using namespace Blendora;
using Blendora::SimpleDI::DiContainer;
using Core::Configs::Elements::ElementConfigPtr;
using Core::FieldElements::GridPoint;
using Drevikon::Mall::MallBuildingService;
using Drevikon::Orders::CustomerOrderService;
using Drevikon::Orders::CustomerPoolManager;
using Drevikon::Vozerud::Configs::LaborResourceType;
using Drevikon::Vozerud::Labor::PlayerMaterialsInventory;
using Game::Field::Headless::HeadlessFieldCell;

// Runs the whole game scene frame by frame and plays one continuous session against it. The
// fixture points saves at a temporary directory, start() loads the scene, waits for the loaded
// message, fetches the services from the container and then adds the mall and order components.
// The script acts through those services, bus messages and cell drags, and reads results back from
// the board, the user's currency, the stock and the materials. quit() followed by a second start()
// rebuilds everything over the same data directory, so what survives must have come from the save.
class OrdersAndMallSession : public testing_support::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // A fixed seed makes the random draws repeat from run to run.
        engine::Random::seedForTests(17);
        engine::io::setDataDirectory(data.path());
        engine::Resources::setRoot(testing_support::resourcesDir());
        engine::Log::setConsoleEnabled(false);
        CustomerPoolManager::SetSandboxSession(true);
        // The inventory is reached through Instance() and outlives a fixture, so amounts left by
        // another test would break the later "(0/5)" check.
        PlayerMaterialsInventory::Instance().ResetToZero();
        Game::GameRoot::RegisterScene();
    }
    void TearDown() override {
        EngineFixture::TearDown();
        PlayerMaterialsInventory::Instance().ResetToZero();
        engine::Log::setConsoleEnabled(true);
    }

    // Returns false when the bus is absent or a wait runs out, so callers wrap it in ASSERT_TRUE
    // before touching the pointers. A repeated call overwrites all of them with the new session's
    // objects.
    bool start() {
        bool loaded = false;
        EXPECT_TRUE(engine::SceneManager::loadSceneNow(Game::GameRoot::SceneName));
        bus = DiContainer::Get<Core::Messages::IMessageBus>();
        if (!bus) return false;
        bus->AddListener<Game::Messages::LoadedGameMessage>([&loaded](const auto&) { loaded = true; });
        if (!stepUntil([&] { return loaded; })) return false;
        board = DiContainer::Get<Game::Field::FieldLogicModel>();
        user = DiContainer::Get<Game::Services::UserServiceModel>();
        configs = DiContainer::Get<Core::Services::IConfigsService>();
        // The mall and the orders come up with the scene, after the board's root.
        mall = &engine::GameObject::create("MallBuildingService").add<MallBuildingService>();
        orders = &engine::GameObject::create("CustomerOrderService").add<CustomerOrderService>();
        // Both components finish setting up over later frames; orders and building levels are read
        // only once both conditions hold.
        return stepUntil([this] { return orders->IsInitialized() && mall->UnlocksConfig() != nullptr; });
    }
    // Clearing the container ends the session's services, so the fixture's raw pointers must not
    // be used again until start() has reassigned them.
    void quit() {
        engine::FrameLoop::quit();
        engine::TaskScheduler::reset();
        engine::SceneManager::unloadAll();
        DiContainer::Clear();
    }

    // The point must be on the board, since at() throws otherwise, and the cell must be the
    // headless kind for the cast to succeed.
    HeadlessFieldCell& cell(GridPoint at) { return *dynamic_cast<HeadlessFieldCell*>(board->CellComponents.at(at).lock()); }
    // Puts an element on a free cell by firing the creation message and returns that cell. The
    // loop topping up Hand Mills counts without stepping frames, so it relies on the new element
    // being in FieldElements once this returns.
    GridPoint place(const ElementConfigPtr& kind) {
        auto* field = DiContainer::Get<Core::Services::IGameFieldService>();
        const auto free = field->GetFreeCell();
        EXPECT_TRUE(free.has_value()) << "no room on the board";
        Game::Messages::CreateElementMessage create;
        create.NewElement = field->CreateNewElement(kind, *free, false);
        create.ToPoint = *free;
        bus->Fire(create);
        return *free;
    }
    // Kinds are compared as pointers, not by name, so the argument must be the config object the
    // board's elements hold.
    int countOf(const ElementConfigPtr& kind) const {
        return static_cast<int>(std::count_if(board->FieldElements.begin(), board->FieldElements.end(), [&](const auto& entry) {
            return entry.second->ConfigParameters()->ElementConfig() == kind;
        }));
    }
    // Gives the first match, or null when no config has that asset name; the caller asserts on it
    // before placing anything.
    ElementConfigPtr generatorNamed(const std::string& assetName) const {
        const auto kinds = configs->GetConfigs([&](const auto& c) { return c.AssetName == assetName; });
        return kinds.empty() ? nullptr : kinds.front();
    }

    testing_support::TempDir data;
    Core::Messages::IMessageBus* bus = nullptr;
    Game::Field::FieldLogicModel* board = nullptr;
    Game::Services::UserServiceModel* user = nullptr;
    Core::Services::IConfigsService* configs = nullptr;
    MallBuildingService* mall = nullptr;
    CustomerOrderService* orders = nullptr;
};

TEST_F(OrdersAndMallSession, OrdersAreDeliveredTheRestaurantIsUpgradedAndItsGeneratorMergeOpens) {
    engine::LogCapture log;
    ASSERT_TRUE(start());

    // Three orders from the restaurant's recipes.
    ASSERT_EQ(orders->ActiveOrders().size(), 3u);
    for (const auto& order : orders->ActiveOrders()) {
        ASSERT_FALSE(order->Requirements.empty());
        EXPECT_GT(order->Customer->MorbleId, 0);
    }

    // One is delivered from board items: paid once, saved, replaced 3 s later.
    const auto order = orders->ActiveOrders()[1];
    // The order was copied out of the active list, so its requirements and rewards can still be
    // read after delivery removes it from there.
    for (const auto& r : order->Requirements) place(r.RequiredElement);
    step(2);
    ASSERT_TRUE(order->IsAllFulfilled());
    int gainedExperience = 0;
    // Sums only the rises: a change from 20 to 5 adds 0 instead of subtracting 15, so a drop in
    // the value cannot hide experience already gained.
    user->Experience().Subscribe([&](int before, int after) { gainedExperience += std::max(0, after - before); }, false);
    const int gold = user->SoftCurrency().Value();
    const int boardSize = static_cast<int>(board->FieldElements.size());
    ASSERT_TRUE(orders->TryFulfillOrder(order));
    EXPECT_EQ(user->SoftCurrency().Value(), gold + order->RewardGold);
    // Each requirement uses up exactly one board element.
    EXPECT_EQ(static_cast<int>(board->FieldElements.size()), boardSize - static_cast<int>(order->Requirements.size()));
    // A second delivery of the same order must be refused and leave the gold where the first put
    // it.
    EXPECT_FALSE(orders->TryFulfillOrder(order));
    EXPECT_EQ(user->SoftCurrency().Value(), gold + order->RewardGold);
    EXPECT_EQ(gainedExperience, order->RewardExp);
    EXPECT_EQ(orders->ActiveOrders().size(), 2u);
    // The two waits straddle the delay: 2.8 s is still short of it, and 2.8 + 0.4 = 3.2 s is past
    // it.
    runFor(2.8);
    EXPECT_EQ(orders->ActiveOrders().size(), 2u);
    runFor(0.4);
    EXPECT_EQ(orders->ActiveOrders().size(), 3u);

    // A generator merge the restaurant gates: two Hand Mills make a Stone Mill, its level-2 reward.
    const auto handMill = generatorNamed("01_Hand_Mill");
    const auto stoneMill = generatorNamed("02_Stone_Mill");
    ASSERT_TRUE(handMill && stoneMill);
    while (countOf(handMill) < 2) place(handMill);
    // Positions are read from the board, not from place(), because the session may already hold
    // Hand Mills and the loop then places fewer than two.
    std::vector<GridPoint> mills;
    for (const auto& [p, e] : board->FieldElements)
        if (e->ConfigParameters()->ElementConfig() == handMill) mills.push_back(p);
    cell(mills[0]).DragTo(&cell(mills[1]).gameObject());
    step();
    // Both mills must survive the refusal, since the later drag reuses the same two points.
    EXPECT_EQ(countOf(handMill), 2) << "merged while the restaurant was at level 1";
    EXPECT_EQ(countOf(stoneMill), 0);

    // The restaurant goes to level 2 for gold and labour materials and delivers its generator.
    std::string reason;
    // The refused check also fills in the reason, which names the first shortage as held/required.
    EXPECT_FALSE(mall->CanUpgradeBuilding(MallBuildingService::RestaurantId, reason));
    EXPECT_EQ(reason, "Insufficient Wood (0/5)");
    auto& materials = PlayerMaterialsInventory::Instance();
    // Three more pine than the 5 needed, so 8 - 5 = 3 must remain, while the 3 granite are used up
    // entirely.
    materials.AddMaterial(LaborResourceType::WoodPine, 8);
    materials.AddMaterial(LaborResourceType::StoneGranite, 3);
    const int goldBefore = user->SoftCurrency().Value();
    ASSERT_TRUE(mall->TryUpgradeBuilding(MallBuildingService::RestaurantId)) << log.lines(engine::LogLevel::Warning).back();
    EXPECT_EQ(mall->GetBuildingLevel(MallBuildingService::RestaurantId), 2);
    EXPECT_EQ(user->SoftCurrency().Value(), goldBefore - 100);
    EXPECT_EQ(materials.GetAmount(LaborResourceType::WoodPine), 3);
    EXPECT_EQ(materials.GetAmount(LaborResourceType::StoneGranite), 0);
    const auto& stocked = DiContainer::Get<Game::Services::ElementsStockServiceModel>()->Elements;
    ASSERT_FALSE(stocked.empty());
    // The reward lands at the end of the stock, not on the board, so it does not count towards
    // countOf(stoneMill).
    EXPECT_EQ(stocked.back(), stoneMill);

    // Now the same merge goes through.
    cell(mills[0]).DragTo(&cell(mills[1]).gameObject());
    step();
    // Two mills are consumed and one is created; the single Stone Mill counted here is the merge's
    // result.
    EXPECT_EQ(countOf(handMill), 0);
    EXPECT_EQ(countOf(stoneMill), 1);

    // The gold of the delivery and the upgrade is in the saved profile.
    const int savedGold = user->SoftCurrency().Value();
    // The expected gold is copied first because the user model it comes from goes away with the
    // session.
    quit();
    ASSERT_TRUE(start());
    EXPECT_EQ(user->SoftCurrency().Value(), savedGold);
    // The capture was opened before the first start(), so this covers both sessions, loading
    // included.
    EXPECT_EQ(log.count(engine::LogLevel::Error), 0u)
        << (log.lines(engine::LogLevel::Error).empty() ? "" : log.lines(engine::LogLevel::Error).front());
}

}  // namespace
