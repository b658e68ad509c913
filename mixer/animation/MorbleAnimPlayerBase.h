#pragma once
// What the two animation players of a Morble share, whatever drives their clips: the clips
// registered by name (looked up before the character's own), the default clip or blend, the
// global time scale and fade, the blend speed, the Completed event and the order in which a
// completed track hands over (its own callback, then the event, then its follow-up or the
// default). Each player says how a clip plays, how a blend is armed and what a query reads.
//
// Missing clips never throw; programming faults throw std::invalid_argument. Log lines carry
// the player's class name. Main thread only.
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
#include "mixer/animation/IMorbleAnimBackend.h"
#include "mixer/animation/MorbleAnimatorUpdater.h"
#include "mixer/catalog/OrdinalIgnoreCase.h"

namespace Halvane::MorbleMixer3D {

class MorbleAnimPlayerBase : public IMorbleAnimBackend {
public:
    using Clip = std::shared_ptr<const engine::AnimationClip>;
    // The character's clip lookup by name (none when it has no such clip).
    using ClipResolver = std::function<Clip(std::string_view name)>;
    using BlendPoints = std::vector<std::pair<std::string, float>>;  // (clip name, threshold)

    MorbleAnimPlayerBase(const MorbleAnimPlayerBase&) = delete;
    MorbleAnimPlayerBase& operator=(const MorbleAnimPlayerBase&) = delete;

    virtual std::shared_ptr<AnimTrack> Play(std::shared_ptr<AnimPlayParams> data) = 0;
    std::shared_ptr<AnimTrack> Play(std::string_view clipName, std::string_view stateName = {}, bool loop = false,
                                    std::function<void()> onComplete = {});
    // To the playing track's follow-up slot (last call wins; the handle returned never plays),
    // else played at once.
    std::shared_ptr<AnimTrack> Queue(std::shared_ptr<AnimPlayParams> data);
    std::shared_ptr<AnimTrack> Queue(std::string_view clipName, std::string_view stateName = {}, bool loop = false,
                                     std::function<void()> onComplete = {});

    std::shared_ptr<AnimBlend> PlayBlend(const BlendPoints& points, float speed);
    // The name is not resolved and nothing plays.
    void SetDefault(std::string_view clipName);
    // Nothing clears both defaults; otherwise false when the clip does not resolve.
    bool TrySetDefault(std::optional<std::string_view> clipName);
    std::shared_ptr<AnimBlend> SetDefaultBlend(const BlendPoints& points, float speed, bool play);

    bool IsPaused() const { return _paused; }
    float TimeScale() const { return _timeScale; }
    float Fade() const { return _fade; }
    void SetFade(float seconds) { _fade = seconds; }
    // The current blend's, else the default blend's, else 0; writing sets both.
    float Speed() const;
    void SetSpeed(float speed);

    const std::shared_ptr<AnimTrack>& CurrentTrack() const { return _current; }
    const std::shared_ptr<AnimBlend>& CurrentBlend() const { return _blend; }
    const std::string& DefaultClipName() const { return _defaultClipName; }

    // Adds or replaces a clip under a name (names ignore case); warns the first time a name
    // shadows one of the character's clips.
    void Register(std::string_view name, Clip clip);
    bool Unregister(std::string_view name);
    // Whether the name resolves, registered or not.
    bool IsRegistered(std::string_view name) const;

    // Raised with the clip name of every completed track.
    int AddCompletedListener(std::function<void(const std::string&)> listener);
    void RemoveCompletedListener(int id);

    bool IsActive(const AnimTrack& track) const override { return _current.get() == &track; }
    bool IsBlendActive(const AnimBlend& blend) const override { return _blend && _blend.get() == &blend; }
    void AdvanceOnComplete(bool fireCallbacks) override;

protected:
    // `className` prefixes the log lines; without a clip lookup there is no character
    // (std::invalid_argument "character").
    MorbleAnimPlayerBase(std::string className, ClipResolver characterClips);

    // Whether there is still something to play on (false once disposed).
    virtual bool CanPlay() const = 0;
    // A blend point for a clip, or none when the clip does not resolve.
    virtual std::optional<AnimBlend::Point> MakePoint(const std::string& clipName, float threshold) = 0;
    // Arms a blend; `fadeFrom` names the state of a track that just finished (else empty).
    virtual void Arm(const std::shared_ptr<AnimBlend>& blend, float fade, const std::string& fadeFrom) = 0;
    // Called before a name's registration changes.
    virtual void OnRegistrationChanging(std::string_view /*name*/) {}

    Clip Resolve(std::string_view name) const;
    // The default blend or default clip, after `finished` (none for an interrupt or a stop).
    bool PlayDefault(const AnimTrack* finished);
    std::shared_ptr<AnimBlend> BuildBlend(const BlendPoints& points, float speed);
    void Warn(const std::string& text) const;
    void ClearRegistry() { _userClips.clear(); }
    // The updater on the root whose every frame runs `tick`; released (and destroyed) once.
    void DriveFrom(Internal::MorbleAnimatorUpdater& updater, std::function<void()> tick);
    void ReleaseUpdater();

    // Not saved: all of it lives as long as the character's current build.
    ClipResolver _characterClips;
    std::shared_ptr<AnimTrack> _current;
    std::shared_ptr<AnimBlend> _blend;
    std::string _defaultClipName;
    std::shared_ptr<AnimBlend> _defaultBlend;
    float _timeScale = 1.f;
    float _fade = 0.f;
    bool _paused = false;
    engine::LifeToken _life;  // handles outlive their player

private:
    std::string _className;
    engine::Handle<Internal::MorbleAnimatorUpdater> _updater;
    std::map<std::string, Clip, OrdinalIgnoreCase> _userClips;
    std::map<int, std::function<void(const std::string&)>> _completed;
    int _nextListener = 1;
};

}  // namespace Halvane::MorbleMixer3D
