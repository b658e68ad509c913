#pragma once
// The second animation player of a Morble, with the same operations as MorblePlayable, built
// on a LegacyAnimation component that it adds to the character's root instead of an animation
// graph. The component plays clips by state name and a clip carries its own looping, so every
// (clip name, loop) pair that plays gets a copy of the resolved clip named clip name + "#loop"
// or "#once", looping or holding its last frame; the copy's name is the state that plays.
// Copies are keyed by the exact name (two spellings make two copies); Register and
// Unregister drop every copy whose name matches ignoring case, so a clip registered again
// never plays a stale copy.
//
// Where this animator differs from the graph player: cross-fades belong to the component (a
// pause does not hold them), a blend armed after a finished track fades in by its own factor,
// every track's progress reads the state of its copy (a pending track too), and a play always
// starts its clip from its start position, also a clip that is already playing or holding its
// end. Missing clips warn and play nothing; programming faults throw std::invalid_argument.
// Main thread only. Callbacks run inside Update (or AnimTrack::Complete).
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/mesh/AnimationClip.h"
#include "engine/scene/Handle.h"
#include "mixer/animation/AnimBlend.h"
#include "mixer/animation/AnimPlayParams.h"
#include "mixer/animation/AnimTrack.h"
#include "mixer/animation/LegacyAnimation.h"
#include "mixer/animation/MorbleAnimPlayerBase.h"
#include "mixer/animation/MorbleAnimatorUpdater.h"

namespace engine {
class GameObject;
}

namespace Halvane::MorbleMixer3D {

class MorbleAnimator final : public MorbleAnimPlayerBase {
public:
    // `root` is the character's root object and `characterClips` its clip lookup; without
    // either there is no character (std::invalid_argument "character"). A root that already
    // carries a LegacyAnimation is refused (std::logic_error). Adds the component and an
    // updater that runs Update every frame in scaled time.
    MorbleAnimator(engine::GameObject* root, ClipResolver characterClips);
    ~MorbleAnimator() override;

    // One frame: the component's states move by the step, the animator's tick (blends,
    // completion) runs, then the pose goes to the joints.
    void Update(float deltaTime);
    void Tick(float deltaTime);

    using MorbleAnimPlayerBase::Play;
    std::shared_ptr<AnimTrack> Play(std::shared_ptr<AnimPlayParams> data) override;
    void Interrupt();
    void Stop();

    void Pause();
    void Resume();
    // Stored as given (0 and negative too); applies at once to the playing clip unless paused.
    void SetTimeScale(float timeScale);

    // None once disposed.
    LegacyAnimation* Animation() const { return _animation.lock(); }

    // Of the once copy, which these make.
    float GetDuration(std::string_view clipName) const;
    bool TryGetDuration(std::string_view clipName, float& seconds) const;

    // By state (copy) name; 0 or nothing for a state that does not exist.
    float StateDuration(std::string_view stateName) const;
    float StateProgress(std::string_view stateName) const;
    void SeekState(std::string_view stateName, float normalizedTime);
    // The copies made and not yet dropped.
    size_t CopyCount() const { return _ownedClones.size(); }

    void Dispose();

    // IMorbleAnimBackend
    bool IsPlaying() const override;
    float GetTrackDuration(const AnimTrack& track) const override;
    float GetTrackProgress(const AnimTrack& track) const override;
    void SeekTrack(const AnimTrack& track, float normalizedTime) override;
    std::shared_ptr<AnimTrack> MakePendingTrack(std::shared_ptr<AnimPlayParams> data) override;
    void StopBlend(const AnimBlend& blend) override;

private:
    using CopyKey = std::pair<std::string, bool>;  // (clip name, loop), the name compared exactly

    bool CanPlay() const override { return Animation() != nullptr; }
    std::optional<AnimBlend::Point> MakePoint(const std::string& clipName, float threshold) override;
    void Arm(const std::shared_ptr<AnimBlend>& blend, float fade, const std::string& fadeFrom) override;
    // Drops every copy whose clip name matches ignoring case.
    void OnRegistrationChanging(std::string_view name) override;
    std::shared_ptr<const LegacyClip> Copy(std::string_view clipName, bool loop) const;
    LegacyAnimationState* StateOf(std::string_view stateName) const;
    void UpdateBlend(float deltaTime);
    void TearDownBlend();

    // Not saved: all of it lives as long as the character's current build.
    engine::Handle<LegacyAnimation> _animation;
    // Copies are made on demand, also from reads, hence mutable.
    mutable std::map<CopyKey, std::shared_ptr<const LegacyClip>> _cloneCache;
    mutable std::vector<std::shared_ptr<const LegacyClip>> _ownedClones;
    float _blendFadeDuration = 0.f;  // 0: no blend fade running
    float _blendFadeElapsed = 0.f;
};

}  // namespace Halvane::MorbleMixer3D
