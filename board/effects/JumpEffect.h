#pragma once
// A jump in place: the target rises and falls along the config's height curve and swells
// along its scale curve, both relative to where it starts, then lands exactly where it began
// (z 0) with its starting scale. Config "Jump Element"; it reads no parameters.
#include <memory>

#include <glm/glm.hpp>

#include "board/effects/BaseEffect.h"
#include "core/config/effects/JumpEffectConfig.h"
#include "engine/anim/AnimationCurve.h"

namespace Blendora::Game::Effects {

class JumpEffect : public BaseEffect {
public:
    JumpEffect();

    void Setup(engine::ui::RectTransform* target, const IEffectParameters* parameters,
               std::function<void()> finishedCallback) override;
    void Update() override;

private:
    std::shared_ptr<Core::Configs::Effects::JumpEffectConfig> _effectConfig;
    float _progress = 0.0f;
    glm::vec2 _initialPosition{0.0f};
    engine::AnimationCurve _jumpCurve;
    engine::AnimationCurve _scaleCurve;
    glm::vec3 _initialScale{1.0f};
};

}  // namespace Blendora::Game::Effects
