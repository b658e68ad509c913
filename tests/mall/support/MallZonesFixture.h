#pragma once
// An engine fixture with the player's user model in the container at level 1 and no shipped
// resources, so each test gives its zone grid itself (zoneService).
#include <memory>
#include <utility>

#include "board/services/user/UserServiceModel.h"
#include "core/di/DiContainer.h"
#include "engine/log/Log.h"
#include "engine/resources/Resources.h"
#include "engine/scene/GameObject.h"
#include "mall/zones/MallZoneGridConfig.h"
#include "mall/zones/MallZoneService.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/TempDir.h"

namespace mall_tests {

inline Drevikon::Mall::MallZoneDefinition zone(const char* id, int x, int y, int level) {
    Drevikon::Mall::MallZoneDefinition z;
    z.ZoneId = id;
    z.GridCoord = {x, y};
    z.UnlockPlayerLevel = level;
    return z;
}

class MallZonesFixture : public testing_support::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        engine::Log::setConsoleEnabled(false);
        Blendora::SimpleDI::DiContainer::Register<Blendora::Game::Services::UserServiceModel>().AsSingleton();
        Blendora::SimpleDI::DiContainer::PostProcess();
        user = Blendora::SimpleDI::DiContainer::Get<Blendora::Game::Services::UserServiceModel>();
        user->Level().SetValue(1);
        engine::Resources::setRoot(empty.path());  // no shipped grid: each test gives its own
    }
    void TearDown() override {
        EngineFixture::TearDown();
        engine::Resources::setRoot(testing_support::resourcesDir());
        engine::Log::setConsoleEnabled(true);
    }
    Drevikon::Mall::MallZoneService& zoneService(Drevikon::Mall::MallZoneGridConfig grid) {
        auto& service = engine::GameObject::create("Zones").add<Drevikon::Mall::MallZoneService>();
        service.SetZoneGrid(std::make_shared<const Drevikon::Mall::MallZoneGridConfig>(std::move(grid)));
        return service;
    }

    testing_support::TempDir empty;
    Blendora::Game::Services::UserServiceModel* user = nullptr;
};

}  // namespace mall_tests
