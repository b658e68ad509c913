#include "engine/anim/AnimatorClip.h"

#include "engine/scene/GameObject.h"

namespace engine {

AnimatorClip AnimatorClip::fromCallback(Callback callback) {
    AnimatorClip clip;
    clip.addCallback(std::move(callback));
    return clip;
}

AnimatorClip& AnimatorClip::addCallback(Callback callback) {
    if (callback) _callbacks.push_back(std::move(callback));
    return *this;
}

AnimatorClip& AnimatorClip::addCurve(AnimationCurve curve, Setter setter) {
    if (setter) _curves.push_back({std::move(curve), std::move(setter)});
    return *this;
}

AnimatorClip& AnimatorClip::addScaleCurve(AnimationCurve curve) {
    return addCurve(std::move(curve), [](GameObject& target, float value) {
        glm::vec3 scale = target.transform().localScale();
        target.transform().setLocalScale({value, value, scale.z});
    });
}

void AnimatorClip::apply(GameObject& target, float normalizedTime) const {
    for (const auto& callback : _callbacks) callback(target, normalizedTime);
    for (const auto& binding : _curves) binding.setter(target, binding.curve.evaluate(normalizedTime));
}

}  // namespace engine
