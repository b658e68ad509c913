#include "board/hud/HudTargetComponent.h"

#include "board/effects/HudTargets.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace Blendora::Game::Helpers {

void HudTargetComponent::awake() {
    // The rectangle is made here when the template has not added it yet.
    HudTargets::AddTarget(_type, gameObject().getOrAdd<engine::ui::RectTransform>());
}

}  // namespace Blendora::Game::Helpers
