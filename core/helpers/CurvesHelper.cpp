/*
 * Builds shifted curves by copying the keys, adding an offset to each value and making a new curve
 * from them; the rest of each key is carried over as it is.
 */
#include "core/helpers/CurvesHelper.h"

#include <vector>

namespace Blendora::Core::Helpers {

engine::AnimationCurve CurvesHelper::CopyCurveFrom(const engine::AnimationCurve& curve, float originValue) {
    std::vector<engine::Keyframe> keys = curve.keys();
    for (auto& key : keys) key.value += originValue;
    return engine::AnimationCurve(std::move(keys));
}

engine::AnimationCurve CurvesHelper::CopyCurveFrom(const engine::AnimationCurve& curve, float originValue,
                                                   float lastValue) {
    std::vector<engine::Keyframe> keys = curve.keys();
    // Offsets are added, not assigned: values 0, 1, 0 with originValue 5 and lastValue 9 become 5,
    // 6, 9. A single key gets lastValue.
    for (size_t i = 0; i < keys.size(); ++i) keys[i].value += i + 1 == keys.size() ? lastValue : originValue;
    return engine::AnimationCurve(std::move(keys));
}

}  // namespace Blendora::Core::Helpers
