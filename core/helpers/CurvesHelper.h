#pragma once
// Copies of keyframed curves with every key's value shifted, for effects that start from
// wherever their target is. The source curve is left unchanged.
#include "engine/anim/AnimationCurve.h"

namespace Blendora::Core::Helpers {

class CurvesHelper {
public:
    // Every key, in order, with originValue added to its value.
    static engine::AnimationCurve CopyCurveFrom(const engine::AnimationCurve& curve, float originValue);
    // As above, except that the last key gets lastValue added instead.
    static engine::AnimationCurve CopyCurveFrom(const engine::AnimationCurve& curve, float originValue,
                                                float lastValue);
};

}  // namespace Blendora::Core::Helpers
