#pragma once
// An engine fixture for code that stands on the building service: the message bus, the
// player's user model at level 1, recording save and stock services in the container, no
// templates and an empty materials inventory. makeService starts a service on a table.
#include <memory>

#include "board/messages/BoardMessages.h"
#include "board/services/user/UserServiceModel.h"
#include "core/di/DiContainer.h"
#include "core/messages/MessageBus.h"
#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "mall/buildings/MallBuildingService.h"
#include "mall/config/MallTycoonUnlocksConfig.h"
#include "roster/materials/PlayerMaterialsInventory.h"
#include "tests/board/rules_support/FakeServices.h"
#include "tests/support/EngineFixture.h"

namespace mall_tests {

class MallServiceFixture : public testing_support::EngineFixture {
protected:
    using Materials = Drevikon::Vozerud::Labor::PlayerMaterialsInventory;
    using Resource = Drevikon::Vozerud::Configs::LaborResourceType;

    void SetUp() override {
        EngineFixture::SetUp();
        engine::Log::setConsoleEnabled(false);
        materials().ResetToZero();
        Blendora::Game::Messages::RegisterBoardMessages();
        using Blendora::SimpleDI::DiContainer;
        DiContainer::Register<Blendora::Core::Messages::IMessageBus, Blendora::Core::Messages::MessageBus>().AsSingleton();
        DiContainer::Register<Blendora::Game::Services::UserServiceModel>().AsSingleton();
        DiContainer::RegisterInstance<Blendora::Core::Services::IGameSaveService>(saves);
        DiContainer::RegisterInstance<Blendora::Core::Services::IElementsStockService>(stock);
        registerServices();
        DiContainer::PostProcess();
        user = DiContainer::Get<Blendora::Game::Services::UserServiceModel>();
        user->Level().SetValue(1);
    }
    void TearDown() override {
        EngineFixture::TearDown();
        materials().ResetToZero();
        engine::Log::setConsoleEnabled(true);
    }
    // More services for the container, before it is set up.
    virtual void registerServices() {}
    static Materials& materials() { return Materials::Instance(); }

    Drevikon::Mall::MallBuildingService& makeService(
        std::shared_ptr<const Drevikon::Configs::Progression::MallTycoonUnlocksConfig> table) {
        auto& object = engine::GameObject::create("Mall");
        auto& service = object.add<Drevikon::Mall::MallBuildingService>();
        if (table) service.SetUnlocksConfig(std::move(table));
        step();
        return service;
    }
    // Enough of everything for any upgrade up to that player level.
    void rich(int level = 10) {
        user->Level().SetValue(level);
        user->SoftCurrency().SetValue(100000);
        user->HardCurrency().SetValue(1000);
        materials().AddMaterial(Resource::WoodPine, 1000);
        materials().AddMaterial(Resource::StoneGranite, 1000);
        materials().AddMaterial(Resource::OreIron, 1000);
    }

    std::shared_ptr<rules_tests::RecordingSaves> saves = std::make_shared<rules_tests::RecordingSaves>();
    std::shared_ptr<rules_tests::RecordingStock> stock = std::make_shared<rules_tests::RecordingStock>();
    Blendora::Game::Services::UserServiceModel* user = nullptr;
};

}  // namespace mall_tests
