/*
 * Plays clips through a LegacyAnimation that it adds to the root, with an updater calling Update
 * once a frame. A clip is wrapped on first use by Copy, once per loop mode, and that copy's name
 * is the state name used everywhere else. Either a single track or a blend is in charge: Play
 * drops the blend and Arm drops the track. Update advances the states, lets Tick steer the blend
 * or notice the track's end, and then applies the pose. Dispose removes both components, after
 * which calls find no animation and do nothing or return empty results.
 */
#include "mixer/animation/MorbleAnimator.h"

#include <algorithm>
#include <stdexcept>

#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"

namespace Halvane::MorbleMixer3D {

MorbleAnimator::MorbleAnimator(engine::GameObject* root, ClipResolver characterClips)
    : MorbleAnimPlayerBase("MorbleAnimator", std::move(characterClips)) {
    if (!root) throw std::invalid_argument("character");
    // Checked before adding, so a refused second animator leaves the first one's component
    // untouched.
    if (root->get<LegacyAnimation>())
        throw std::logic_error(
            "An Animation component is already present on this character's Root. Only one MorbleAnimator may own it.");
    _animation = root->add<LegacyAnimation>().handleAs<LegacyAnimation>();
    DriveFrom(root->add<Internal::MorbleAnimatorUpdater>(), [this] { Update(engine::Time::deltaTime()); });
}

MorbleAnimator::~MorbleAnimator() { Dispose(); }

// ---- clips and their copies ----------------------------------------------------------------

std::shared_ptr<const LegacyClip> MorbleAnimator::Copy(std::string_view clipName, bool loop) const {
    // A clip "Walk" gives the states "Walk#loop" and "Walk#once", since the wrap mode belongs to
    // the copy. A cached copy is returned without resolving the name again, which is why a changed
    // registration must clear it. This method is const but may add a state to the component.
    if (clipName.empty()) return nullptr;
    CopyKey key{std::string(clipName), loop};
    if (const auto it = _cloneCache.find(key); it != _cloneCache.end()) return it->second;
    LegacyAnimation* animation = Animation();
    const Clip clip = Resolve(clipName);
    if (!clip || !animation) return nullptr;
    auto copy = std::make_shared<LegacyClip>();
    copy->name = key.first + (loop ? "#loop" : "#once");
    copy->motion = clip;
    copy->wrapMode = loop ? LegacyWrapMode::Loop : LegacyWrapMode::ClampForever;
    animation->AddClip(copy, copy->name);
    _ownedClones.push_back(copy);
    _cloneCache.emplace(std::move(key), copy);
    return copy;
}

void MorbleAnimator::OnRegistrationChanging(std::string_view name) {
    LegacyAnimation* animation = Animation();
    for (auto it = _cloneCache.begin(); it != _cloneCache.end();) {
        if (!OrdinalIgnoreCase::equal(it->first.first, name)) {
            ++it;
            continue;
        }
        // The reference points into the cache entry, so the state and the owned copy are removed
        // before the entry is erased. Both loop modes of the name are dropped.
        if (const auto& copy = it->second) {
            if (animation) animation->RemoveClip(copy->name);
            _ownedClones.erase(std::remove(_ownedClones.begin(), _ownedClones.end(), copy), _ownedClones.end());
        }
        it = _cloneCache.erase(it);
    }
}

LegacyAnimationState* MorbleAnimator::StateOf(std::string_view stateName) const {
    LegacyAnimation* animation = Animation();
    return animation ? animation->State(stateName) : nullptr;
}

// Measures the non-looping copy, so asking may create that copy and its state.
float MorbleAnimator::GetDuration(std::string_view clipName) const {
    const auto copy = Copy(clipName, false);
    return copy ? copy->length() : 0.f;
}

// Tells a missing clip from one of length 0, which GetDuration cannot.
bool MorbleAnimator::TryGetDuration(std::string_view clipName, float& seconds) const {
    const auto copy = Copy(clipName, false);
    seconds = copy ? copy->length() : 0.f;
    return copy != nullptr;
}

float MorbleAnimator::StateDuration(std::string_view stateName) const {
    const LegacyAnimationState* state = StateOf(stateName);
    return state ? state->length() : 0.f;
}

float MorbleAnimator::StateProgress(std::string_view stateName) const {
    const LegacyAnimationState* state = StateOf(stateName);
    // A non-looping state runs past its end: 2.5 seconds into a 2 second clip is 1.25, reported as
    // 1.
    return state ? std::clamp(state->normalizedTime(), 0.f, 1.f) : 0.f;
}

void MorbleAnimator::SeekState(std::string_view stateName, float normalizedTime) {
    if (LegacyAnimationState* state = StateOf(stateName)) state->setNormalizedTime(std::clamp(normalizedTime, 0.f, 1.f));
}

// ---- playing -------------------------------------------------------------------------------

std::shared_ptr<AnimTrack> MorbleAnimator::Play(std::shared_ptr<AnimPlayParams> data) {
    if (!data || data->ClipName.empty()) throw std::invalid_argument("AnimPlayParams.ClipName is required.");
    LegacyAnimation* animation = Animation();
    if (!animation) {
        Warn("A disposed animator cannot play '" + data->ClipName + "'.");
        return nullptr;
    }
    const auto copy = Copy(data->ClipName, data->Loop);
    if (!copy) {
        Warn("clip '" + data->ClipName + "' not found on this body.");
        return nullptr;
    }
    // A negative fade takes the player's: -1 with a player fade of 0.2 gives 0.2. An explicit 0 is
    // kept and cuts straight over.
    const float fade = data->Fade >= 0.f ? data->Fade : _fade;
    if (fade > 0.f) {
        // The blend's states are left to the component's fade.
        _blend.reset();
        _blendFadeDuration = 0.f;
        animation->CrossFade(copy->name, fade);
    } else {
        // On a hard cut the blend's states are switched off and their speeds reset before the new
        // state takes full weight.
        TearDownBlend();
        animation->Play(copy->name);
    }
    if (LegacyAnimationState* state = animation->State(copy->name)) {
        // Set on each play, because the state is shared by all plays of this copy and keeps the
        // speed of the last one.
        state->speed = data->TimeScale * _timeScale;
        // A play starts over, also on a state still playing or holding its end.
        if (data->NormalizedStart > 0.f) state->setNormalizedTime(data->NormalizedStart);
        else if (data->StartTime > 0.f) state->time = data->StartTime;
        else state->time = 0.f;
        // A play begun while paused takes its start position but stands still until Resume.
        if (_paused) state->speed = 0.f;
    }
    // The track that played before is dropped: its callbacks and follow-up never run.
    _current = std::make_shared<AnimTrack>(this, _life.weak(), copy->name, data);
    return _current;
}

void MorbleAnimator::Interrupt() {
    LegacyAnimation* animation = Animation();
    if (!animation) return;
    std::shared_ptr<AnimPlayParams> next;
    // The follow-up is saved before the track is dropped. With no track, blend or default there is
    // nothing to do, and a clip holding its last frame stays as it is.
    if (_current) next = _current->QueuedNext;
    else if (!_blend && _defaultClipName.empty() && !_defaultBlend) return;
    // All states stop first, so a follow-up with a fade rises from the rest pose, not from the
    // interrupted clip. The track's OnComplete does not run.
    animation->Stop();
    _current.reset();
    TearDownBlend();
    if (next) Play(next);
    else PlayDefault(nullptr);
}

// Starts neither the follow-up nor the default, and runs no callbacks. With all states off, the
// next Apply gives the rest pose.
void MorbleAnimator::Stop() {
    TearDownBlend();
    if (LegacyAnimation* animation = Animation()) animation->Stop();
    _current.reset();
}

// ---- per frame -----------------------------------------------------------------------------

void MorbleAnimator::Update(float deltaTime) {
    LegacyAnimation* animation = Animation();
    if (!animation) return;
    // Tick needs the new times to see a clip's end, and Apply comes last so that a clip started by
    // a completion shows in the same frame.
    animation->Advance(deltaTime);
    Tick(deltaTime);
    // Fetched again because a completion callback may have disposed the animator.
    if ((animation = Animation())) animation->Apply();
}

void MorbleAnimator::Tick(float deltaTime) {
    if (!Animation()) return;
    if (_blend) {
        UpdateBlend(deltaTime);
        return;
    }
    // Blends, looping tracks and paused tracks do not complete here; Complete on the track still
    // ends one that loops or is paused.
    if (!_current || _current->Loop() || _paused) return;
    const LegacyAnimationState* state = StateOf(_current->InternalStateName());
    if (state && state->normalizedTime() >= 1.f) AdvanceOnComplete(true);
}

// ---- blends --------------------------------------------------------------------------------

std::optional<AnimBlend::Point> MorbleAnimator::MakePoint(const std::string& clipName, float threshold) {
    // Blend points always use the looping copy, whose state name and length are stored in the
    // point.
    const auto copy = Copy(clipName, true);
    if (!copy) return std::nullopt;
    return AnimBlend::Point{clipName, threshold, copy->name, copy->length()};
}

void MorbleAnimator::Arm(const std::shared_ptr<AnimBlend>& blend, float fade, const std::string& fadeFrom) {
    LegacyAnimation* animation = Animation();
    if (!animation) return;
    // Arming the same blend again skips the teardown; the loop below restarts its states from time
    // 0.
    if (_blend && _blend != blend) TearDownBlend();
    _current.reset();
    const auto& points = blend->Points();
    for (const AnimBlend::Point& point : points)
        if (LegacyAnimationState* state = animation->State(point.StateName)) {
            state->setWeight(0.f);
            state->enabled = false;
            state->time = 0.f;
        }
    _blend = blend;
    // A fade needs the finished track's state to fade from; otherwise the blend starts at full
    // strength.
    if (fade > 0.f && !fadeFrom.empty() && animation->State(fadeFrom)) {
        blend->ComputeWeights();
        const auto& weights = blend->Weights();
        const size_t heaviest =
            static_cast<size_t>(std::max_element(weights.begin(), weights.end()) - weights.begin());  // first on a tie
        // This call is here mainly to fade out the finished state. UpdateBlend sets the blend's
        // own weights by hand, which ends the component's fade on them, and raises them through
        // fadeIn instead.
        animation->CrossFade(points[heaviest].StateName, fade);
        _blendFadeDuration = fade;
        _blendFadeElapsed = 0.f;
    } else {
        // Stops all other states. The update below then spreads the weight over the right points
        // before a frame is shown.
        animation->Play(points.front().StateName);
        _blendFadeDuration = 0.f;
    }
    UpdateBlend(0.f);
}

void MorbleAnimator::UpdateBlend(float deltaTime) {
    LegacyAnimation* animation = Animation();
    if (!_blend || !animation) return;
    _blend->ComputeWeights();
    const auto& points = _blend->Points();
    const auto& weights = _blend->Weights();

    float fadeIn = 1.f;
    if (_blendFadeDuration > 0.f) {
        if (!_paused) _blendFadeElapsed += deltaTime;
        // After 0.1 of 0.4 seconds fadeIn is 0.25, so a point with weight 0.6 plays at 0.15. The
        // rest is left to the state fading out.
        fadeIn = std::clamp(_blendFadeElapsed / _blendFadeDuration, 0.f, 1.f);
        if (fadeIn >= 1.f) _blendFadeDuration = 0.f;
    }

    // The common cycle is the weighted mean length: clips of 1 and 2 seconds at weights 0.5 and
    // 0.5 give 1.5.
    float cycle = 0.f;
    for (size_t i = 0; i < points.size(); ++i)
        if (weights[i] > 0.f) cycle += weights[i] * points[i].Length;
    // Keeps the division below away from 0 when no weighted clip has a length.
    if (cycle <= 0.f) cycle = !points.empty() && points[0].Length > 0.f ? points[0].Length : 1.f;

    // A clip that joins the blend starts at the phase of those already running.
    float phase = 0.f;
    // Taken from the first running point that still has weight, as a share of its length, so it
    // fits clips of other lengths.
    for (size_t i = 0; i < points.size(); ++i) {
        const LegacyAnimationState* state = animation->State(points[i].StateName);
        if (state && state->enabled && weights[i] > 0.f) {
            phase = state->normalizedTime();
            break;
        }
    }

    for (size_t i = 0; i < points.size(); ++i) {
        LegacyAnimationState* state = animation->State(points[i].StateName);
        if (!state) continue;
        if (weights[i] > 0.f) {
            if (!state->enabled) {
                state->enabled = true;
                state->setNormalizedTime(phase);
            }
            state->setWeight(fadeIn * weights[i]);
            const float length = points[i].Length;
            // Dividing by the cycle keeps the clips in step. With a cycle of 1.5, the 1 second
            // clip runs at about 0.67 and the 2 second clip at about 1.33, so both take 1.5
            // seconds a round.
            state->speed = _paused ? 0.f : (length > 0.f ? (length / cycle) * _timeScale : _timeScale);
        } else {
            // The time it stops at does not matter: on rejoining it takes the phase of the others.
            state->enabled = false;
            state->setWeight(0.f);
        }
    }
}

void MorbleAnimator::TearDownBlend() {
    // Cleared even without a blend, so no old fade carries into the next one.
    _blendFadeDuration = 0.f;
    if (!_blend) return;
    if (LegacyAnimation* animation = Animation())
        for (const AnimBlend::Point& point : _blend->Points())
            if (LegacyAnimationState* state = animation->State(point.StateName)) {
                state->enabled = false;
                state->setWeight(0.f);
                // Undoes the speed that UpdateBlend gave the state.
                state->speed = 1.f;
            }
    _blend.reset();
}

void MorbleAnimator::StopBlend(const AnimBlend& blend) {
    if (!_blend || _blend.get() != &blend) return;
    // Read before the teardown, which releases the player's hold on the blend.
    const bool wasDefault = _defaultBlend.get() == &blend;
    TearDownBlend();
    LegacyAnimation* animation = Animation();
    // A stopped default blend must not be started again by PlayDefault, so everything stops
    // instead. For another blend the default takes over, or everything stops when there is none.
    if (wasDefault || !PlayDefault(nullptr)) {
        if (animation) animation->Stop();
    }
}

// ---- pause, speed --------------------------------------------------------------------------

void MorbleAnimator::Pause() {
    // A blend reads this flag in its next update. Cross-fades inside the component go on while
    // paused, as they do not depend on speed.
    _paused = true;
    if (_current)
        if (LegacyAnimationState* state = StateOf(_current->InternalStateName())) state->speed = 0.f;
}

void MorbleAnimator::Resume() {
    _paused = false;
    if (_current)
        if (LegacyAnimationState* state = StateOf(_current->InternalStateName()))
            state->speed = _timeScale * _current->Params()->TimeScale;
}

void MorbleAnimator::SetTimeScale(float timeScale) {
    _timeScale = timeScale;
    // While paused the new scale is just stored, and Resume applies it. A running blend picks it
    // up in its next update.
    if (!_current || _paused) return;
    if (const auto copy = Copy(_current->ClipName(), _current->Loop()))
        if (LegacyAnimationState* state = StateOf(copy->name)) state->speed = _timeScale * _current->Params()->TimeScale;
}

// ---- backend -------------------------------------------------------------------------------

bool MorbleAnimator::IsPlaying() const {
    const LegacyAnimation* animation = Animation();
    // False while a blend plays, since there is then no track. A paused track still counts,
    // because its state stays enabled.
    return _current && animation && animation->IsPlaying();
}

float MorbleAnimator::GetTrackDuration(const AnimTrack& track) const { return StateDuration(track.InternalStateName()); }

float MorbleAnimator::GetTrackProgress(const AnimTrack& track) const { return StateProgress(track.InternalStateName()); }

void MorbleAnimator::SeekTrack(const AnimTrack& track, float normalizedTime) {
    SeekState(track.InternalStateName(), normalizedTime);
}

std::shared_ptr<AnimTrack> MorbleAnimator::MakePendingTrack(std::shared_ptr<AnimPlayParams> data) {
    // Making the copy now lets the pending handle report a duration before the clip plays. The
    // name is taken before data is moved; a clip that does not resolve leaves the plain clip name.
    std::string name = data ? data->ClipName : std::string();
    if (data)
        if (const auto copy = Copy(data->ClipName, data->Loop)) name = copy->name;
    return std::make_shared<AnimTrack>(this, _life.weak(), std::move(name), std::move(data));
}

// ---- end -----------------------------------------------------------------------------------

void MorbleAnimator::Dispose() {
    _blend.reset();
    _defaultBlend.reset();
    // The updater goes before the component, so no further tick arrives. Handles are emptied along
    // the way, so a second call, such as the destructor's after an explicit Dispose, finds nothing
    // left to destroy. No callbacks run.
    ReleaseUpdater();
    _ownedClones.clear();
    _cloneCache.clear();
    ClearRegistry();
    if (auto* animation = _animation.lock()) animation->destroy();
    _animation = {};
    _current.reset();
    _blendFadeDuration = 0.f;
}

}  // namespace Halvane::MorbleMixer3D
