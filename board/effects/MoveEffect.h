#pragma once
// A move between two world positions: the straight path plus the config's x and y offset
// curves, with its scale curve relative to the starting scale. The target jumps to the start
// at setup and ends exactly at the destination with scale 1, whatever the curves gave last.
// With a HUD counter in the parameters, the destination is that counter's position at setup.
// Config "Move Element"; needs MoveEffectParameters.
#include <memory>

#include <glm/glm.hpp>

#include "board/effects/BaseEffect.h"
#include "core/config/effects/MoveEffectConfig.h"
#include "engine/anim/AnimationCurve.h"

namespace Blendora::Game::Effects {

class MoveEffect : public BaseEffect {
public:
    MoveEffect();

    void Setup(engine::ui::RectTransform* target, const IEffectParameters* parameters,
               std::function<void()> finishedCallback) override;
    void Update() override;

private:
    std::shared_ptr<Core::Configs::Effects::MoveEffectConfig> _effectConfig;
    float _progress = 0.0f;
    glm::vec3 _moveFrom{0.0f};
    glm::vec3 _moveTo{0.0f};
    engine::AnimationCurve _scaleCurve;
};

}  // namespace Blendora::Game::Effects
