#pragma once
// A board without a screen for the orders: the message bus, a board model whose removals the
// rig applies, the player profile and a recording save service in the container, and element
// kinds named like the shipped ones ("03_Dough_Ball"). The customer pool starts each test
// fresh, without a backend, in the sandbox's local roster unless a test says otherwise.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "board/field/FieldLogicModel.h"
#include "board/messages/BoardMessages.h"
#include "board/messages/CreateElementMessage.h"
#include "board/messages/RemoveElementMessage.h"
#include "board/services/user/UserServiceModel.h"
#include "core/config/elements/ElementConfig.h"
#include "core/di/DiContainer.h"
#include "core/field/ConfigParameters.h"
#include "core/field/FieldElement.h"
#include "core/field/InfoParameters.h"
#include "core/messages/MessageBus.h"
#include "core/services/IGameSaveService.h"
#include "engine/log/Log.h"
#include "engine/resources/Resources.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/time/Time.h"
#include "orders/pool/CustomerPoolManager.h"
#include "orders/service/CustomerOrderService.h"
#include "tests/board/rules_support/FakeServices.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/TempDir.h"

namespace orders_tests {

namespace Elements = Blendora::Core::Configs::Elements;
using Blendora::Core::FieldElements::GridPoint;
using Blendora::SimpleDI::DiContainer;
using Drevikon::Orders::CustomerOrderService;
using Drevikon::Orders::CustomerPoolManager;

// 2025-01-01 10:00 UTC.
inline constexpr std::int64_t NewYear2025Ms = 1'735'725'600'000;

inline Elements::ElementConfigPtr kind(const std::string& id, const std::string& assetName) {
    auto k = std::make_shared<Elements::ElementConfig>(id);
    k->AssetName = assetName;
    return k;
}

using RecordingSaves = rules_tests::RecordingSaves;

// Runs a check once per frame, after the frame's updates: what a player would see each frame.
class FrameWatcher final : public engine::Component {
public:
    std::function<void()> each;

protected:
    void lateUpdate() override {
        if (each) each();
    }
};

class OrdersRig : public testing_support::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        clock->setUtcUnixMilliseconds(NewYear2025Ms);
        engine::Resources::setRoot(testing_support::resourcesDir());
        engine::Log::setConsoleEnabled(false);
        CustomerPoolManager::SetSandboxSession(true);
        Blendora::Game::Messages::RegisterBoardMessages();
        DiContainer::Register<Blendora::Core::Messages::IMessageBus, Blendora::Core::Messages::MessageBus>().AsSingleton();
        DiContainer::Register<Blendora::Game::Field::FieldLogicModel>().AsSingleton();
        if (withUser) DiContainer::Register<Blendora::Game::Services::UserServiceModel>().AsSingleton();
        DiContainer::RegisterInstance<Blendora::Core::Services::IGameSaveService>(saves);
        DiContainer::PostProcess();
        bus = DiContainer::Get<Blendora::Core::Messages::IMessageBus>();
        board = DiContainer::Get<Blendora::Game::Field::FieldLogicModel>();
        user = DiContainer::TryGet<Blendora::Game::Services::UserServiceModel>();
        if (user) user->Level().SetValue(1);
        // The board's own logic is not here: the rig applies removals as FieldLogic does.
        bus->AddListener<Blendora::Game::Messages::RemoveElementMessage>(
            [this](const Blendora::Game::Messages::RemoveElementMessage& m) { board->FieldElements.erase(m.RemoveAtPoint); });
    }
    void TearDown() override {
        EngineFixture::TearDown();
        engine::Log::setConsoleEnabled(true);
    }

    void put(const Elements::ElementConfigPtr& k, GridPoint at, bool blocked = false) {
        auto element = std::make_shared<Blendora::Core::FieldElements::FieldElement>();
        element->SetConfigParameters(std::make_shared<Blendora::Core::FieldElements::ConfigParameters>(k, nullptr));
        auto info = std::make_shared<Blendora::Core::FieldElements::InfoParameters>();
        info->SetLogicPosition(at);
        info->SetIsBlocked(blocked);
        element->SetInfoParameters(info);
        board->FieldElements[at] = element;
        Blendora::Game::Messages::CreateElementMessage created;
        created.NewElement = element;
        created.ToPoint = at;
        bus->Fire(created);
    }

    // A live service with these recipes, started and filled.
    CustomerOrderService& startService(std::vector<Elements::ElementConfigPtr> recipes) {
        auto& object = engine::GameObject::create("Orders");
        auto& service = object.add<CustomerOrderService>();
        service.SetOrderPoolResource("");
        service.SetAllowedOrderRecipes(std::move(recipes));
        EXPECT_TRUE(stepUntil([&] { return service.IsInitialized(); }));
        return service;
    }

    bool withUser = true;
    std::shared_ptr<RecordingSaves> saves = std::make_shared<RecordingSaves>();
    Blendora::Core::Messages::IMessageBus* bus = nullptr;
    Blendora::Game::Field::FieldLogicModel* board = nullptr;
    Blendora::Game::Services::UserServiceModel* user = nullptr;
};

}  // namespace orders_tests
