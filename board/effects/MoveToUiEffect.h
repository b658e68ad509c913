#pragma once
// A flight to a HUD counter: from the given position to the counter's position at setup,
// along the config's offset and scale curves. It ends where its last update put it, with
// the last scale (the caller then removes or hides the target). Config "Move To UI", or the
// name the parameters give ("Move To Stock"); needs MoveEffectParameters.
#include <memory>

#include <glm/glm.hpp>

#include "board/effects/BaseEffect.h"
#include "core/config/effects/MoveToUiEffectConfig.h"
#include "engine/anim/AnimationCurve.h"

namespace Blendora::Game::Effects {

class MoveToUiEffect : public BaseEffect {
public:
    MoveToUiEffect() = default;

    void Setup(engine::ui::RectTransform* target, const IEffectParameters* parameters,
               std::function<void()> finishedCallback) override;
    void Update() override;

private:
    std::shared_ptr<Core::Configs::Effects::MoveToUiEffectConfig> _effectConfig;
    float _progress = 0.0f;
    glm::vec3 _moveFrom{0.0f};
    glm::vec3 _moveTo{0.0f};
    engine::AnimationCurve _scaleCurve;
};

}  // namespace Blendora::Game::Effects
