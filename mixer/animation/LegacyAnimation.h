#pragma once
// A clip-based animation component of the older kind, which never plays by itself: clips are
// added under a state name, and each state has its own time, speed, weight and enabled flag. A clip carries how it ends:
// looping, or holding its last frame for ever (its normalised time then grows past 1). Play
// and CrossFade act on one state and stop or fade out all the others; Stop stops everything.
// A stopped state is disabled, at weight 0 and time 0. Setting a state's weight by hand ends
// a fade running on it.
//
// It does not step itself: its owner calls Advance (times and fades) and Apply (the blended
// pose into the joints under its object that the clips name) once a frame. Joints keep the
// placement they had when first bound as their rest; weight below 1 in total goes to it.
// Main thread only.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/mesh/AnimationClip.h"
#include "engine/mesh/Pose.h"
#include "engine/mesh/Skeleton.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"

namespace engine {
class Transform;
}

namespace Halvane::MorbleMixer3D {

enum class LegacyWrapMode { Loop, ClampForever };

// A clip as the component plays it: its name, the motion (shared with the clip it was made
// from) and how it ends.
struct LegacyClip {
    std::string name;
    std::shared_ptr<const engine::AnimationClip> motion;
    LegacyWrapMode wrapMode = LegacyWrapMode::ClampForever;

    float length() const { return motion ? motion->length() : 0.f; }
};

class LegacyAnimationState {
public:
    LegacyAnimationState(std::string name, std::shared_ptr<const LegacyClip> clip)
        : _name(std::move(name)), _clip(std::move(clip)) {}

    const std::string& name() const { return _name; }
    const std::shared_ptr<const LegacyClip>& clip() const { return _clip; }
    float length() const { return _clip ? _clip->length() : 0.f; }

    bool enabled = false;
    float speed = 1.f;
    float time = 0.f;  // seconds; a looping state keeps it within its length

    float weight() const { return _weight; }
    void setWeight(float weight) {
        _weight = weight;
        _fading = false;
    }
    // time / length; 0 for a clip without length.
    float normalizedTime() const { return length() > 0.f ? time / length() : 0.f; }
    void setNormalizedTime(float normalized) { time = normalized * length(); }

private:
    friend class LegacyAnimation;

    std::string _name;
    std::shared_ptr<const LegacyClip> _clip;
    float _weight = 0.f;
    // A cross-fade towards _fadeTo over _fadeDuration seconds; a fade to 0 stops the state.
    bool _fading = false;
    float _fadeFrom = 0.f, _fadeTo = 0.f, _fadeDuration = 0.f, _fadeElapsed = 0.f;
    // The clip's channels bound to a skeleton's joints.
    mutable std::vector<int> _binding;
    mutable uint64_t _boundTo = 0;
};

class LegacyAnimation final : public engine::Component {
public:
    // A state of that name is replaced.
    void AddClip(std::shared_ptr<const LegacyClip> clip, std::string_view name);
    void RemoveClip(std::string_view name);
    LegacyAnimationState* State(std::string_view name);
    const LegacyAnimationState* State(std::string_view name) const;
    size_t StateCount() const { return _states.size(); }

    // False when there is no such state. The state is enabled at full weight (its time is
    // left as it is) and every other one stops.
    bool Play(std::string_view name);
    // Fades the state in to full weight, and every other enabled one out, over `seconds`;
    // those faded out stop. No more than Play for 0 seconds or less.
    bool CrossFade(std::string_view name, float seconds);
    void Stop();
    // Some state is enabled.
    bool IsPlaying() const;

    void Advance(float deltaTime);
    void Apply();
    // The blended pose of the enabled states for a skeleton (its rest pose when none is).
    void Evaluate(const engine::Skeleton& skeleton, engine::Pose& out) const;

private:
    void StopState(LegacyAnimationState& state);
    void Bind();

    // Not saved.
    std::map<std::string, std::unique_ptr<LegacyAnimationState>, std::less<>> _states;
    // The joints the clips name and their transforms; rebuilt when the clips change.
    bool _bound = false;
    engine::Skeleton _skeleton;
    std::vector<engine::Handle<engine::Transform>> _joints;
    std::map<std::string, engine::JointPose, std::less<>> _rest;  // first placement of every joint bound
    mutable engine::Pose _restPose, _scratch;
    engine::Pose _pose;
};

}  // namespace Halvane::MorbleMixer3D
