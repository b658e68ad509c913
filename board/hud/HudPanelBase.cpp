/*
 * Files the panel's rectangle under its Type(); a panel that overrides start must call this one
 * too.
 */
#include "board/hud/HudPanelBase.h"

#include "board/effects/HudTargets.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace Blendora::Game::HUD {

void HudPanelBase::start() {
    if (auto* rect = gameObject().get<engine::ui::RectTransform>()) Helpers::HudTargets::AddTarget(Type(), *rect);
}

}  // namespace Blendora::Game::HUD
