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
#include "mixer/animation/IMorbleAnimBackend.h"
#include "mixer/animation/MorbleAnimatorUpdater.h"
#include "mixer/catalog/OrdinalIgnoreCase.h"

namespace engine {
class Skeleton;
}

namespace Halvane::MorbleMixer3D {

class MorblePlayable final : public IMorbleAnimBackend {
public:
    using Clip = std::shared_ptr<const engine::AnimationClip>;
    // The character's clip lookup by name (none when it has no such clip).
    using ClipResolver = std::function<Clip(std::string_view name)>;
    using BlendPoints = std::vector<std::pair<std::string, float>>;  // (clip name, threshold)

    enum class ActiveKind { None = 0, Single = 1, Blend = 2 };

    // `characterClips` is the character's lookup; without one there is no character to
    // animate (std::invalid_argument "character"). The graph is named "MorblePlayable:" +
    // the root object's name.
    explicit MorblePlayable(ClipResolver characterClips, std::string rootName = {});
    ~MorblePlayable() override;
    MorblePlayable(const MorblePlayable&) = delete;
    MorblePlayable& operator=(const MorblePlayable&) = delete;

    // Runs the player from the updater on the character's root, every frame, in scaled time.
    void AttachUpdater(Internal::MorbleAnimatorUpdater& updater);
    // One frame: the graph moves by the step, then the player's own tick (fades, loops,
    // completion) runs.
    void Update(float deltaTime);
    void Tick(float deltaTime);
    // The character's pose now (its rest pose when nothing plays).
    void Evaluate(const engine::Skeleton& skeleton, engine::Pose& out) const;

    std::shared_ptr<AnimTrack> Play(std::shared_ptr<AnimPlayParams> data);
    std::shared_ptr<AnimTrack> Play(std::string_view clipName, std::string_view stateName = {}, bool loop = false,
                                    std::function<void()> onComplete = {});
    std::shared_ptr<AnimTrack> Queue(std::shared_ptr<AnimPlayParams> data);
    std::shared_ptr<AnimTrack> Queue(std::string_view clipName, std::string_view stateName = {}, bool loop = false,
                                     std::function<void()> onComplete = {});
    void Interrupt();
    void Stop();

    std::shared_ptr<AnimBlend> PlayBlend(const BlendPoints& points, float speed);
    void SetDefault(std::string_view clipName);
    // Nothing clears both defaults; otherwise false when the clip does not resolve.
    bool TrySetDefault(std::optional<std::string_view> clipName);
    std::shared_ptr<AnimBlend> SetDefaultBlend(const BlendPoints& points, float speed, bool play);

    void Pause();
    void Resume();
    bool IsPaused() const { return _paused; }
    float TimeScale() const { return _timeScale; }
    void SetTimeScale(float timeScale);
    float Fade() const { return _fade; }
    void SetFade(float seconds) { _fade = seconds; }
    float Speed() const;
    void SetSpeed(float speed);

    const std::shared_ptr<AnimTrack>& CurrentTrack() const { return _current; }
    const std::shared_ptr<AnimBlend>& CurrentBlend() const { return _blend; }
    const std::string& DefaultClipName() const { return _defaultClipName; }
    ActiveKind Kind() const { return _activeKind; }
    const engine::AnimationGraph* Graph() const { return _graph.get(); }

    void Register(std::string_view name, Clip clip);
    bool Unregister(std::string_view name);
    bool IsRegistered(std::string_view name) const;
    float GetDuration(std::string_view clipName) const;
    bool TryGetDuration(std::string_view clipName, float& seconds) const;

    // Raised with the clip name of every completed track.
    int AddCompletedListener(std::function<void(const std::string&)> listener);
    void RemoveCompletedListener(int id);

    void Dispose();

    // IMorbleAnimBackend
    bool IsPlaying() const override;
    bool IsActive(const AnimTrack& track) const override;
    float GetTrackDuration(const AnimTrack& track) const override;
    float GetTrackProgress(const AnimTrack& track) const override;
    void SeekTrack(const AnimTrack& track, float normalizedTime) override;
    std::shared_ptr<AnimTrack> MakePendingTrack(std::shared_ptr<AnimPlayParams> data) override;
    void AdvanceOnComplete(bool fireCallbacks) override;
    bool IsBlendActive(const AnimBlend& blend) const override;
    void StopBlend(const AnimBlend& blend) override;

private:
    using NodeId = engine::AnimationGraph::NodeId;

    Clip Resolve(std::string_view name) const;
    void MakeActive(NodeId node, ActiveKind kind, float fade);
    void FinishCrossFade();
    void TearDownActive();
    bool PlayDefault();
    std::shared_ptr<AnimBlend> BuildBlend(const BlendPoints& points, float speed);
    void Arm(const std::shared_ptr<AnimBlend>& blend, float fade);
    void UpdateBlend();
    double WrapTime(double t, double length) const;

    // Not saved: all of it lives as long as the character's current build.
    ClipResolver _characterClips;
    std::map<std::string, Clip, OrdinalIgnoreCase> _userClips;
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
    std::shared_ptr<AnimTrack> _current;
    std::shared_ptr<AnimBlend> _blend;
    std::string _defaultClipName;
    std::shared_ptr<AnimBlend> _defaultBlend;
    float _timeScale = 1.f;
    float _fade = 0.f;
    bool _paused = false;
    std::map<int, std::function<void(const std::string&)>> _completed;
    int _nextListener = 1;
    engine::Handle<Internal::MorbleAnimatorUpdater> _updater;
    engine::LifeToken _life;
};

}  // namespace Halvane::MorbleMixer3D
