/*
 * Plays weighted clips on the objects below its own. Play, CrossFade and Stop just set flags,
 * weights and fades on the states; Advance then moves times and fades on, and Apply turns the
 * enabled states into one pose and writes it. Adding or removing a clip clears _bound, so the next
 * Apply first rebuilds the skeleton and the joint list from the channel names of the current
 * clips. Evaluate can also serve a skeleton other than the component's own.
 */
#include "mixer/animation/LegacyAnimation.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "mixer/animation/PoseWriter.h"

namespace Halvane::MorbleMixer3D {

// ---- states ----------------------------------------------------------------------------------

void LegacyAnimation::AddClip(std::shared_ptr<const LegacyClip> clip, std::string_view name) {
    if (!clip || name.empty()) return;
    const auto it = _states.find(name);
    // emplace keeps an existing entry, so the old state has to go first. Pointers to it obtained
    // from State end here; the new state starts disabled at time 0.
    if (it != _states.end()) _states.erase(it);
    _states.emplace(std::string(name), std::make_unique<LegacyAnimationState>(std::string(name), std::move(clip)));
    _bound = false;
}

void LegacyAnimation::RemoveClip(std::string_view name) {
    if (const auto it = _states.find(name); it != _states.end()) {
        _states.erase(it);
        _bound = false;
    }
}

LegacyAnimationState* LegacyAnimation::State(std::string_view name) {
    const auto it = _states.find(name);
    return it == _states.end() ? nullptr : it->second.get();
}

const LegacyAnimationState* LegacyAnimation::State(std::string_view name) const {
    const auto it = _states.find(name);
    return it == _states.end() ? nullptr : it->second.get();
}

// Speed is left as it was. setWeight also ends a running fade, so a later Advance cannot bring the
// weight back.
void LegacyAnimation::StopState(LegacyAnimationState& state) {
    state.enabled = false;
    state.setWeight(0.f);
    state.time = 0.f;
}

bool LegacyAnimation::Play(std::string_view name) {
    LegacyAnimationState* target = State(name);
    if (!target) return false;
    for (auto& [key, state] : _states)
        if (state.get() != target) StopState(*state);
    target->enabled = true;
    target->setWeight(1.f);
    return true;
}

bool LegacyAnimation::CrossFade(std::string_view name, float seconds) {
    if (seconds <= 0.f) return Play(name);
    LegacyAnimationState* target = State(name);
    if (!target) return false;
    // A fade starts from the present weight, so reversing one halfway causes no jump.
    const auto fade = [seconds](LegacyAnimationState& state, float to) {
        state._fading = true;
        state._fadeFrom = state.weight();
        state._fadeTo = to;
        state._fadeDuration = seconds;
        state._fadeElapsed = 0.f;
    };
    for (auto& [key, state] : _states)
        if (state.get() != target && state->enabled) fade(*state, 0.f);
    // This must come before the fade below: setWeight clears _fading, and the fade takes its
    // starting weight from here.
    if (!target->enabled) {
        target->enabled = true;
        target->setWeight(0.f);
    }
    fade(*target, 1.f);
    return true;
}

void LegacyAnimation::Stop() {
    for (auto& [key, state] : _states) StopState(*state);
}

bool LegacyAnimation::IsPlaying() const {
    return std::any_of(_states.begin(), _states.end(), [](const auto& s) { return s.second->enabled; });
}

// ---- per frame -------------------------------------------------------------------------------

void LegacyAnimation::Advance(float deltaTime) {
    for (auto& [key, state] : _states) {
        LegacyAnimationState& s = *state;
        if (!s.enabled) continue;
        s.time += deltaTime * s.speed;
        const float length = s.length();
        // With a length of 2, time 2.5 wraps to 0.5 and -0.5 wraps to 1.5; the clamp catches
        // rounding at the edges. A ClampForever state is not wrapped, which lets its owner see
        // that the end was passed.
        if (s._clip && s._clip->wrapMode == LegacyWrapMode::Loop && length > 0.f && (s.time >= length || s.time < 0.f))
            s.time = std::clamp(s.time - length * std::floor(s.time / length), 0.f, length);
        if (s._fading) {
            // Fades run on plain frame time, not on the state's speed, so a state held at speed 0
            // still fades. After 0.1 of 0.4 seconds, a fade from 1 to 0 stands at 0.75.
            s._fadeElapsed += deltaTime;
            const float t = s._fadeDuration > 0.f ? std::clamp(s._fadeElapsed / s._fadeDuration, 0.f, 1.f) : 1.f;
            s._weight = s._fadeFrom + (s._fadeTo - s._fadeFrom) * t;
            if (t >= 1.f) {
                s._fading = false;
                if (s._fadeTo <= 0.f) StopState(s);
            }
        }
    }
}

void LegacyAnimation::Bind() {
    _bound = true;
    _skeleton = engine::Skeleton();
    _joints.clear();
    std::map<std::string, bool, std::less<>> named;
    for (const auto& [key, state] : _states)
        if (state->_clip && state->_clip->motion)
            for (const engine::AnimationChannel& channel : state->_clip->motion->channels()) named[channel.jointName] = true;
    // Below the object only: the object itself is placed by whoever owns it.
    const std::function<void(engine::GameObject&, int)> visit = [&](engine::GameObject& object, int parent) {
        // An object that no clip names adds no joint and hands its parent's index down, so its
        // children attach to the nearest bound ancestor, or to -1. When names repeat, the first
        // object met depth first gets the joint.
        int self = parent;
        if (named.count(object.name()) && _skeleton.findJoint(object.name()) < 0) {
            engine::Transform& t = object.transform();
            auto rest = _rest.find(object.name());
            // The first placement is kept across rebinds. By then the transform may hold an
            // animated pose, which must not become the rest.
            if (rest == _rest.end())
                rest = _rest.emplace(object.name(), engine::JointPose{t.localPosition(), t.localRotation(), t.localScale()})
                           .first;
            self = _skeleton.addJoint(object.name(), parent, rest->second);
            // Added in step with the skeleton's joints, so both lists keep the same order.
            _joints.emplace_back(&t, object.lifeToken());
        }
        for (const auto& child : object.children()) visit(*child, self);
    };
    for (const auto& child : gameObject().children()) visit(*child, -1);
}

void LegacyAnimation::Apply() {
    if (!_bound) Bind();
    if (_joints.empty()) return;
    Evaluate(_skeleton, _pose);
    WritePose(_pose, _joints);
}

void LegacyAnimation::Evaluate(const engine::Skeleton& skeleton, engine::Pose& out) const {
    _restPose = skeleton.restPose();
    engine::PoseBlender blender;
    blender.begin(_restPose);
    for (const auto& [key, state] : _states) {
        const LegacyAnimationState& s = *state;
        if (!s.enabled || s.weight() <= 0.f || !s._clip || !s._clip->motion) continue;
        // The binding is cached per state and redone when the skeleton's id differs, as after a
        // Bind.
        if (s._boundTo != skeleton.id()) {
            s._binding = s._clip->motion->bind(skeleton);
            s._boundTo = skeleton.id();
        }
        // Start again from rest, or a joint this clip does not drive would carry over the previous
        // state's sample.
        _scratch.joints = _restPose.joints;
        s._clip->motion->sample(s.time, s._binding, _scratch);  // sampling holds the ends
        blender.add(_scratch, s.weight());
    }
    blender.finish(out);
}

}  // namespace Halvane::MorbleMixer3D
