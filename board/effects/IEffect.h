#pragma once
// One movement effect: set up with its target, started once by the manager, updated every
// frame until it finishes, then dropped.
#include <functional>

namespace engine::ui {
class RectTransform;
}

namespace Blendora::Game::Effects {

class IEffectParameters;

class IEffect {
public:
    virtual ~IEffect() = default;

    virtual void Start() = 0;
    virtual void Update() = 0;
    // The parameters are read here and not kept; the callback runs once, when it finishes.
    virtual void Setup(engine::ui::RectTransform* target, const IEffectParameters* parameters,
                       std::function<void()> finishedCallback) = 0;
    // Started and not yet finished.
    virtual bool Started() const = 0;
    // Ran its course; the manager drops it.
    virtual bool Finished() const = 0;
};

}  // namespace Blendora::Game::Effects
