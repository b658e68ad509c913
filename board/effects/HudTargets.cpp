/*
 * Maps each HUD counter type to a weak handle on its rectangle, and registers the map's clearing
 * with the engine's global resets during static initialization.
 */
#include "board/effects/HudTargets.h"

#include <map>

#include "engine/globals/GlobalResets.h"
#include "engine/scene/Handle.h"
#include "engine/ui/RectTransform.h"

namespace Blendora::Game::Helpers {
namespace {

// Built on the first call, so other static initializers can use it whatever order they run in.
std::map<Enums::HudPanelType, engine::Handle<engine::ui::RectTransform>>& targets() {
    static std::map<Enums::HudPanelType, engine::Handle<engine::ui::RectTransform>> map;
    return map;
}

}  // namespace

void HudTargets::AddTarget(Enums::HudPanelType type, engine::ui::RectTransform& target) {
    targets()[type] = target.handleAs<engine::ui::RectTransform>();
}

engine::ui::RectTransform* HudTargets::GetTarget(Enums::HudPanelType type) {
    // Unlike operator[], find adds no entry for an unknown type.
    auto it = targets().find(type);
    return it == targets().end() ? nullptr : it->second.lock();
}

void HudTargets::Reset() { targets().clear(); }

}  // namespace Blendora::Game::Helpers

namespace {
[[maybe_unused]] const bool kResetRegistered =
    engine::GlobalResets::add(engine::ResetStage::Services, "Blendora::Game::Helpers::HudTargets", &Blendora::Game::Helpers::HudTargets::Reset);
}  // namespace
