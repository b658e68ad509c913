#pragma once
// A jump in place: height and scale over the effect's progress (0 to 1).
#include "core/config/effects/EffectConfig.h"
#include "engine/anim/AnimationCurve.h"

namespace Blendora::Core::Configs::Effects {

class JumpEffectConfig final : public EffectConfig {
public:
    engine::AnimationCurve CurveY;
    engine::AnimationCurve ScaleCurve;
};

}  // namespace Blendora::Core::Configs::Effects
