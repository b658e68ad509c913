#pragma once
// Holds the running effects and updates them every frame.
#include <memory>

namespace Blendora::Game::Effects {

class IEffect;

class IEffectsManager {
public:
    virtual ~IEffectsManager() = default;
    // Appends the effect and starts it at once.
    virtual void AddEffect(std::shared_ptr<IEffect> effect) = 0;
};

}  // namespace Blendora::Game::Effects
