/*
 * Puts the creature screens into a scene once the game's root calls Build on its main canvas.
 * Register keeps the settings and hooks Build up; Build then makes sure of the services, adds the
 * two 3D views and finally builds the windows into the panel. Settings and the registered flag
 * live in one shared state, which EnsureServices reads, so Register has to come first for its
 * settings to count.
 */
#include "creature_screens/scene/CreatureScreens.h"

#include "board/root/GameRoot.h"
#include "creature_screens/views/MorblePaperDoll3DController.h"
#include "creature_screens/views/MorbleRoster3DController.h"
#include "creature_screens/views/StarterAvatars.h"
#include "creature_screens/windows/MorblePaperDollInspectorWindow.h"
#include "creature_screens/windows/MorbleQuickInfoTooltipUI.h"
#include "creature_screens/windows/MorbleRosterWindow.h"
#include "engine/globals/GlobalResets.h"
#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"
#include "roster/labour/LaborShiftService.h"
#include "roster/labour/ShippedPartLabor.h"
#include "roster/materials/PlayerMaterialsInventory.h"
#include "roster/services/MorbleInventoryService.h"

namespace Drevikon::Vozerud::UI {

namespace {
struct State {
    CreatureScreens::Settings settings;
    bool registered = false;
};
State& state() {
    static State s;
    return s;
}
// Far below the mall: the views' figures never stand in its world.
constexpr glm::vec3 Roster3DPlace{0.0f, -200.0f, 0.0f};
// Sixty units along x from the roster's place at the same height, so the two views do not share a
// spot.
constexpr glm::vec3 PaperDollPlace{60.0f, -200.0f, 0.0f};
}  // namespace

void CreatureScreens::Register(Settings settings) {
    // Stored before the early return: a repeated Register still updates the settings, while Build
    // is added just once.
    state().settings = settings;
    StarterAvatars::Register();
    if (state().registered) return;
    state().registered = true;
    Blendora::Game::GameRoot::AddInterfaceArranger(&CreatureScreens::Build);
}

void CreatureScreens::Reset() {
    // This clears the registered flag too, so the next Register adds Build again.
    state() = {};
    StarterAvatars::Reset();  // drawn with the renderer that goes with the game
}

void CreatureScreens::EnsureServices() {
    const bool local = state().settings.keepLocalCopies;
    auto& materials = Labor::PlayerMaterialsInventory::Instance();
    // Only ever switched on here; a false setting leaves the inventory as it was.
    if (local && !materials.KeepsLocalCopy()) materials.SetKeepsLocalCopy(true);
    if (!Services::MorbleInventoryService::Instance() || !Labor::LaborShiftService::Instance()) {
        auto& object = engine::GameObject::create(ServicesName);
        // Kept inactive until the part database and local-copy flags are set, so the services are
        // configured before their object is activated.
        object.setActive(false);
        // Each service is tested again because one may already exist: if only the labour service
        // is missing, the new object carries that one alone.
        if (!Services::MorbleInventoryService::Instance()) object.add<Services::MorbleInventoryService>().SetKeepsLocalCopy(local);
        if (!Labor::LaborShiftService::Instance()) {
            auto& labour = object.add<Labor::LaborShiftService>();
            labour.SetPartDatabase(Configs::MakeShippedPartLaborDatabase());
            labour.SetKeepsLocalCopy(local);
        }
        object.setActive(true);
    }
}

void CreatureScreens::Build(engine::GameObject& mainCanvas) {
    EnsureServices();
    if (!MorbleRoster3DController::Instance()) {
        auto& roster3D = engine::GameObject::create(Roster3DName);
        roster3D.transform().setLocalPosition(Roster3DPlace);
        roster3D.add<MorbleRoster3DController>();
    }
    if (!MorblePaperDoll3DController::Instance()) {
        auto& doll = engine::GameObject::create(PaperDollName);
        doll.transform().setLocalPosition(PaperDollPlace);
        doll.add<MorblePaperDoll3DController>();
    }
    // The services and 3D views are already in place by now, so a scene without the panel keeps
    // them and lacks only the windows.
    engine::GameObject* panel = mainCanvas.find(PanelPath);
    if (!panel) {
        engine::Log::warning("[CreatureScreens] The scene has no Vozerud panel; the roster window is not built.");
        return;
    }
    // The panel is switched off while its windows are built and linked, then gets its own earlier
    // flag back, so a tab that was closed stays closed.
    const bool wasActive = panel->activeSelf();
    panel->setActive(false);
    auto& window = MorbleRosterWindow::BuildInto(*panel);
    MorbleQuickInfoTooltipUI::BuildInto(*panel);
    auto& inspector = MorblePaperDollInspectorWindow::BuildInto(*panel);
    window.SetInspectorWindow(&inspector);
    panel->setActive(wasActive);
}

}  // namespace Drevikon::Vozerud::UI

namespace {
[[maybe_unused]] const bool kResetRegistered =
    engine::GlobalResets::add(engine::ResetStage::Services, "Drevikon::Vozerud::UI::CreatureScreens", &Drevikon::Vozerud::UI::CreatureScreens::Reset);
}  // namespace
