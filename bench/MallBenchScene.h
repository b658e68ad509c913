#pragma once
// The living mall the mall benches draw: ten built plots at mixed levels, the fog over the
// closed zones, twelve shoppers and the player's avatar, seen by the view's camera as the
// phone's mall tab sees it, stepped past start-up so the walkers are out on their first walks.
#include <memory>
#include <string>

#include "bench/Render3DBench.h"
#include "engine/platform/Screen.h"
#include "engine/resources/Resources.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Clock.h"
#include "engine/ui/UI.h"
#include "mall/plots/MallBuildingPlot.h"
#include "mall/world/MallWorld.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/TempDir.h"

namespace bench_mall {

// A fresh engine on the clock and the phone-sized offscreen view (540 x 960); null, with the
// reason in *why, without offscreen OpenGL.
inline std::unique_ptr<bench_render3d::OffscreenView> startPhoneView(const std::shared_ptr<engine::ManualClock>& clock,
                                                                    std::string* why) {
    testing_support::resetEngine(clock);
    engine::Resources::setRoot(testing_support::resourcesDir());
    engine::Screen::setSize(540, 960);
    engine::ui::UISystem::setScreenSize({540, 960});
    return bench_render3d::makeOffscreenView(540, 960, why);
}

// The mall's root object.
inline engine::GameObject& buildLivingMall(bench_render3d::OffscreenView& view, engine::ManualClock& clock) {
    view.camera->transform().setLocalPosition({0, 34, 34});
    view.camera->lookAt({0, 0, 1});
    view.camera->fieldOfView = 45.f;
    auto& world = engine::GameObject::create("World3D");
    Drevikon::Mall::MallWorld::Options options;
    options.ambientShoppers = 12;
    engine::GameObject& mall = Drevikon::Mall::MallWorld::Build(world, view.camera, options);
    for (int i = 1; i <= Drevikon::Mall::MallWorld::BuildingCount; ++i)
        if (auto* plotObject = mall.find(std::string(Drevikon::Mall::MallWorld::PlotsName) + "/" +
                                         Drevikon::Mall::MallWorld::BuildingId(i)))
            plotObject->get<Drevikon::Mall::MallBuildingPlot>()->UpgradeToLevel(1 + (i * 3) % 10);
    for (int i = 0; i < 240; ++i) testing_support::stepFrame(clock);
    return mall;
}

}  // namespace bench_mall
