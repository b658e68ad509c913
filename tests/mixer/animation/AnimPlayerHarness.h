#pragma once
// The two animation players behind one face, so the playback tests they share run on both:
// each harness builds its player on a root object and reads back what the player drives
// (the playing clip's time and weight, the blend's clips) in its own terms.
#include <map>
#include <memory>
#include <string>

#include "engine/mesh/AnimationClip.h"
#include "engine/mesh/Skeleton.h"
#include "engine/scene/GameObject.h"
#include "mixer/animation/MorbleAnimator.h"
#include "mixer/animation/MorblePlayable.h"

namespace anim_tests {

using namespace Halvane::MorbleMixer3D;

using Clip = std::shared_ptr<const engine::AnimationClip>;
using ClipResolver = std::function<Clip(std::string_view)>;

// A clip of `length` seconds moving the joint "Hip" from x = 0 to x = length.
inline Clip ClipOf(const std::string& name, float length) {
    auto clip = std::make_shared<engine::AnimationClip>(name);
    clip->addChannel({"Hip", engine::AnimationPath::Translation, engine::AnimationInterpolation::Linear,
                      {0.f, length}, {{0, 0, 0, 0}, {length, 0, 0, 0}}});
    clip->setLength(length);
    return clip;
}

// The graph player, run by an updater on the root.
struct GraphPlayer {
    using Player = MorblePlayable;
    static constexpr const char* Name = "MorblePlayable";
    static constexpr bool IsGraph = true;

    GraphPlayer(engine::GameObject& root, ClipResolver clips) : player(std::move(clips), root.name()) {
        player.AttachUpdater(root.add<Internal::MorbleAnimatorUpdater>());
    }

    const engine::AnimationGraph& G() const { return *player.Graph(); }
    engine::AnimationGraph::NodeId Active() const { return G().input(G().output(), 0); }
    double ActiveTime() const { return G().time(Active()); }
    float ActiveWeight() const { return G().inputWeight(G().output(), 0); }
    double BlendTime(int i) const { return G().time(G().input(Active(), i)); }
    float BlendWeight(int i) const { return G().inputWeight(Active(), i); }
    double BlendSpeed(int i) const { return G().speed(G().input(Active(), i)); }
    void Evaluate(const engine::Skeleton& skeleton, engine::Pose& pose) const { player.Evaluate(skeleton, pose); }
    bool Drives(engine::GameObject& root) const { return root.get<Internal::MorbleAnimatorUpdater>() != nullptr; }

    MorblePlayable player;
};

// The component animator on its legacy animation component.
struct ComponentAnimator {
    using Player = MorbleAnimator;
    static constexpr const char* Name = "MorbleAnimator";
    static constexpr bool IsGraph = false;

    ComponentAnimator(engine::GameObject& root, ClipResolver clips) : player(&root, std::move(clips)) {}

    const LegacyAnimationState& State(const std::string& name) const {
        static const LegacyAnimationState none("", nullptr);
        const LegacyAnimationState* s = player.Animation() ? player.Animation()->State(name) : nullptr;
        return s ? *s : none;
    }
    const LegacyAnimationState& Playing() const {
        return State(player.CurrentTrack() ? player.CurrentTrack()->InternalStateName() : std::string());
    }
    const LegacyAnimationState& Point(int i) const { return State(player.CurrentBlend()->Points()[i].StateName); }
    double ActiveTime() const { return Playing().time; }
    float ActiveWeight() const { return Playing().weight(); }
    double BlendTime(int i) const { return Point(i).time; }
    float BlendWeight(int i) const { return Point(i).weight(); }
    // A disabled state does not move, whatever its speed.
    double BlendSpeed(int i) const { return Point(i).enabled ? Point(i).speed : 0.0; }
    void Evaluate(const engine::Skeleton& skeleton, engine::Pose& pose) const {
        if (player.Animation()) player.Animation()->Evaluate(skeleton, pose);
        else pose = skeleton.restPose();
    }
    bool Drives(engine::GameObject& root) const {
        return root.get<Internal::MorbleAnimatorUpdater>() != nullptr || root.get<LegacyAnimation>() != nullptr;
    }

    MorbleAnimator player;
};

}  // namespace anim_tests
