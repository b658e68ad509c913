#pragma once
// Base of the movement effects: keeps the target (weakly), the finish callback and the
// configs service, pauses the target's animator while the effect runs, and advances the
// progress on the scaled frame time.
//
// Progress grows by deltaTime / Duration each update and the effect ends at the first update
// where it reaches 1. A config with no positive, finite duration (or no config) ends at the
// first update instead of dividing by zero: such an effect never runs forever and never
// yields NaN positions.
#include <functional>

#include "board/effects/IEffect.h"
#include "engine/scene/Handle.h"

namespace engine {
class Animator;
}
namespace Blendora::Core::Services {
class IConfigsService;
}

namespace Blendora::Game::Effects {

class BaseEffect : public IEffect {
public:
    ~BaseEffect() override = default;

    void Setup(engine::ui::RectTransform* target, const IEffectParameters* parameters,
               std::function<void()> finishedCallback) override;
    void Start() override;
    void Update() override = 0;
    bool Started() const override { return _started; }
    bool Finished() const override { return _finished; }

    // Runs the callback (before the animator is enabled again), then OnFinished. Once.
    void Finish();

protected:
    BaseEffect();

    virtual void OnStarted() {}
    virtual void OnFinished() {}

    // The progress after this frame's step, given the config's duration.
    static float Advance(float progress, float duration);

    engine::ui::RectTransform* Target() const { return _target.lock(); }
    void SetTarget(engine::ui::RectTransform* target);

    // From the container, at construction (may be missing in tests):
    Core::Services::IConfigsService* ConfigsService = nullptr;
    std::function<void()> FinishedCallback;

private:
    engine::Handle<engine::ui::RectTransform> _target;
    engine::Handle<engine::Animator> _animator;
    bool _started = false;
    bool _finished = false;
};

}  // namespace Blendora::Game::Effects
