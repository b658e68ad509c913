#include "board/effects/EffectsFactory.h"

#include "board/effects/BaseEffect.h"
#include "engine/log/Log.h"

namespace Blendora::Game::Effects {

void EffectsFactory::AddToManager(std::shared_ptr<IEffect> effect) {
    if (_effectsManager) return _effectsManager->AddEffect(std::move(effect));
    // Nothing would ever update it: end it now so its caller's callback still runs.
    engine::Log::error("[EffectsFactory] No effects manager; the effect ends at once.");
    if (auto* base = dynamic_cast<BaseEffect*>(effect.get())) base->Finish();
}

}  // namespace Blendora::Game::Effects
