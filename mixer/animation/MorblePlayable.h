#pragma once
// Animates one built Morble: named clips played one at a time or as a one-dimensional speed
// blend, with cross-fades, a track handle per request, completion callbacks, one queued
// follow-up, a default clip or blend that takes over when nothing else plays, pause and a
// global time scale. It runs an animation graph with a two-input root mixer (input 0 the
// active clip or blend, input 1 the one fading out) and is evaluated into a pose of the
// character's skeleton; it draws nothing itself.
//
// Clips resolve by name: the player's own registered clips first, then the character's
// (its body's baked clips, then those registered with the catalogue). Missing clips never
// throw; they warn and play nothing. Programming faults throw std::invalid_argument.
// Main thread only. Callbacks run inside Update (or AnimTrack::Complete).
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/mesh/AnimationGraph.h"
#include "engine/mesh/Pose.h"
#include "engine/scene/Handle.h"
#include "mixer/animation/AnimBlend.h"
#include "mixer/animation/AnimPlayParams.h"
#include "mixer/animation/AnimTrack.h"
#include "mixer/animation/MorbleAnimPlayerBase.h"
#include "mixer/animation/MorbleAnimatorUpdater.h"

namespace engine {
class Skeleton;
}

namespace Halvane::MorbleMixer3D {

class MorblePlayable final : public MorbleAnimPlayerBase {
public:
    enum class ActiveKind { None = 0, Single = 1, Blend = 2 };

    // `characterClips` is the character's lookup; without one there is no character to
    // animate (std::invalid_argument "character"). The graph is named "MorblePlayable:" +
    // the root object's name.
    explicit MorblePlayable(ClipResolver characterClips, std::string rootName = {});
    ~MorblePlayable() override;

    // Runs the player from the updater on the character's root, every frame, in scaled time.
    void AttachUpdater(Internal::MorbleAnimatorUpdater& updater);
    // One frame: the graph moves by the step, then the player's own tick (fades, loops,
    // completion) runs.
    void Update(float deltaTime);
    void Tick(float deltaTime);
    // The character's pose now (its rest pose when nothing plays).
    void Evaluate(const engine::Skeleton& skeleton, engine::Pose& out) const;

    using MorbleAnimPlayerBase::Play;
    std::shared_ptr<AnimTrack> Play(std::shared_ptr<AnimPlayParams> data) override;
    void Interrupt();
    void Stop();

    void Pause();
    void Resume();
    void SetTimeScale(float timeScale);

    ActiveKind Kind() const { return _activeKind; }
    const engine::AnimationGraph* Graph() const { return _graph.get(); }

    float GetDuration(std::string_view clipName) const;
    bool TryGetDuration(std::string_view clipName, float& seconds) const;

    void Dispose();

    // IMorbleAnimBackend
    bool IsPlaying() const override;
    float GetTrackDuration(const AnimTrack& track) const override;
    float GetTrackProgress(const AnimTrack& track) const override;
    void SeekTrack(const AnimTrack& track, float normalizedTime) override;
    std::shared_ptr<AnimTrack> MakePendingTrack(std::shared_ptr<AnimPlayParams> data) override;
    void StopBlend(const AnimBlend& blend) override;

private:
    using NodeId = engine::AnimationGraph::NodeId;

    bool CanPlay() const override { return _graph != nullptr; }
    std::optional<AnimBlend::Point> MakePoint(const std::string& clipName, float threshold) override;
    void Arm(const std::shared_ptr<AnimBlend>& blend, float fade, const std::string& fadeFrom) override;
    void MakeActive(NodeId node, ActiveKind kind, float fade);
    void FinishCrossFade();
    void TearDownActive();
    void UpdateBlend();
    double WrapTime(double t, double length) const;

    // Not saved: all of it lives as long as the character's current build.
    std::unique_ptr<engine::AnimationGraph> _graph;  // none once disposed
    NodeId _rootMixer = engine::AnimationGraph::None;
    ActiveKind _activeKind = ActiveKind::None;
    NodeId _activeClip = engine::AnimationGraph::None;
    NodeId _activeBlend = engine::AnimationGraph::None;
    std::vector<NodeId> _blendClips;  // clip node of each point of the active blend
    double _activeLength = 0.0;
    NodeId _previous = engine::AnimationGraph::None;
    bool _fading = false;
    float _fadeDuration = 0.f;
    float _fadeElapsed = 0.f;
};

}  // namespace Halvane::MorbleMixer3D
