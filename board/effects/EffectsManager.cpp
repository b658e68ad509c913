#include "board/effects/EffectsManager.h"

#include <algorithm>

#include "board/effects/IEffect.h"

namespace Blendora::Game::Effects {

void EffectsManager::AddEffect(std::shared_ptr<IEffect> effect) {
    if (!effect) return;
    _effectControllers.push_back(effect);
    effect->Start();
}

void EffectsManager::Update() {
    if (_walking) return;
    _walking = true;
    // By index, reading the length again each step: effects added meanwhile run this frame.
    for (std::size_t i = 0; i < _effectControllers.size(); ++i) {
        std::shared_ptr<IEffect> effect = _effectControllers[i];
        if (effect->Started()) effect->Update();
    }
    _walking = false;
    std::erase_if(_effectControllers, [](const std::shared_ptr<IEffect>& effect) { return effect->Finished(); });
}

}  // namespace Blendora::Game::Effects
