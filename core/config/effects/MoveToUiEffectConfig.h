#pragma once
// A flight to a HUD counter: offsets added to the straight path, and scale, over progress.
#include "core/config/effects/EffectConfig.h"
#include "engine/anim/AnimationCurve.h"

namespace Blendora::Core::Configs::Effects {

class MoveToUiEffectConfig final : public EffectConfig {
public:
    engine::AnimationCurve PositionXCurve;
    engine::AnimationCurve PositionYCurve;
    engine::AnimationCurve ScaleCurve;
};

}  // namespace Blendora::Core::Configs::Effects
