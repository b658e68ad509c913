/*
 * Holds the choices that do not depend on how clips are driven: which clip a name means, what runs
 * after a completed track, and which default applies. Playing a clip and arming a blend go to the
 * derived player through Play, Arm and MakePoint. Completion arrives through AdvanceOnComplete,
 * which empties _current before running outside code and afterwards reads it to see whether that
 * code started a new track. The setters keep at most one default, a clip name or a blend.
 */
#include "mixer/animation/MorbleAnimPlayerBase.h"

#include <algorithm>
#include <stdexcept>

#include "engine/log/Log.h"

namespace Halvane::MorbleMixer3D {

MorbleAnimPlayerBase::MorbleAnimPlayerBase(std::string className, ClipResolver characterClips)
    : _characterClips(std::move(characterClips)), _className(std::move(className)) {
    // Tests the member, since the parameter has already been moved from.
    if (!_characterClips) throw std::invalid_argument("character");
}

void MorbleAnimPlayerBase::Warn(const std::string& text) const {
    engine::Log::warning("[" + _className + "] " + text);
}

// The updater is held by a handle, so it may be destroyed with its object before the player ends.
void MorbleAnimPlayerBase::DriveFrom(Internal::MorbleAnimatorUpdater& updater, std::function<void()> tick) {
    updater.OnUpdate = std::move(tick);
    _updater = updater.handleAs<Internal::MorbleAnimatorUpdater>();
}

void MorbleAnimPlayerBase::ReleaseUpdater() {
    if (auto* updater = _updater.lock()) {
        // The tick is cut before the updater is destroyed, because it may refer to the player. A
        // second call finds an empty handle and does nothing.
        updater->OnUpdate = nullptr;
        updater->destroy();
    }
    _updater = {};
}

// ---- clips ---------------------------------------------------------------------------------

MorbleAnimPlayerBase::Clip MorbleAnimPlayerBase::Resolve(std::string_view name) const {
    if (name.empty()) return nullptr;
    if (const auto it = _userClips.find(name); it != _userClips.end() && it->second) return it->second;
    return _characterClips(name);
}

void MorbleAnimPlayerBase::Register(std::string_view name, Clip clip) {
    if (name.empty()) throw std::invalid_argument("Register requires a non-empty name.");
    if (!clip) throw std::invalid_argument("clip");
    // The hook runs before the map changes, so a derived player can drop what it built from the
    // clip the name meant until now.
    OnRegistrationChanging(name);
    // A name that is already registered gives no second warning when its clip is replaced.
    if (_userClips.find(name) == _userClips.end() && _characterClips(name))
        Warn("Register('" + std::string(name) + "') shadows a baked body clip of the same name.");
    // emplace would keep the old clip. Erasing first also takes over the new spelling of a name
    // that differs only in case.
    if (const auto old = _userClips.find(name); old != _userClips.end()) _userClips.erase(old);
    _userClips.emplace(std::string(name), std::move(clip));
}

bool MorbleAnimPlayerBase::Unregister(std::string_view name) {
    if (name.empty()) return false;
    OnRegistrationChanging(name);
    const auto it = _userClips.find(name);
    if (it == _userClips.end()) return false;
    _userClips.erase(it);
    return true;
}

bool MorbleAnimPlayerBase::IsRegistered(std::string_view name) const { return Resolve(name) != nullptr; }

// ---- playing -------------------------------------------------------------------------------

std::shared_ptr<AnimTrack> MorbleAnimPlayerBase::Play(std::string_view clipName, std::string_view stateName, bool loop,
                                                      std::function<void()> onComplete) {
    return Play(AnimPlayParams::Of(clipName, stateName, loop, std::move(onComplete)));
}

std::shared_ptr<AnimTrack> MorbleAnimPlayerBase::Queue(std::shared_ptr<AnimPlayParams> data) {
    // While a blend runs there is no current track, so the request plays at once and replaces the
    // blend.
    if (_current && IsPlaying()) return _current->Queue(std::move(data));
    return Play(std::move(data));
}

std::shared_ptr<AnimTrack> MorbleAnimPlayerBase::Queue(std::string_view clipName, std::string_view stateName,
                                                       bool loop, std::function<void()> onComplete) {
    return Queue(AnimPlayParams::Of(clipName, stateName, loop, std::move(onComplete)));
}

// True means that a default was set and tried, even if its clip then fails to resolve and Play
// only warns. A default clip always loops. The finished track's state name lets a default blend
// fade in from it.
bool MorbleAnimPlayerBase::PlayDefault(const AnimTrack* finished) {
    if (_defaultBlend) {
        Arm(_defaultBlend, _fade, finished ? finished->InternalStateName() : std::string());
        return true;
    }
    if (!_defaultClipName.empty()) {
        auto data = AnimPlayParams::Of(_defaultClipName, {}, true, {});
        data->Fade = _fade;
        Play(std::move(data));
        return true;
    }
    return false;
}

void MorbleAnimPlayerBase::SetDefault(std::string_view clipName) {
    _defaultClipName = std::string(clipName);
    _defaultBlend.reset();
}

bool MorbleAnimPlayerBase::TrySetDefault(std::optional<std::string_view> clipName) {
    // No value clears both defaults, while an empty name does not resolve: it returns false and
    // changes nothing.
    if (!clipName) {
        _defaultClipName.clear();
        _defaultBlend.reset();
        return true;
    }
    if (!Resolve(*clipName)) return false;
    SetDefault(*clipName);
    return true;
}

// ---- completion ----------------------------------------------------------------------------

void MorbleAnimPlayerBase::AdvanceOnComplete(bool fireCallbacks) {
    if (!CanPlay()) return;
    // Taking the track out first makes it inactive, so completing it again from a callback has no
    // effect, and a non-null _current below can only be a newer play.
    const std::shared_ptr<AnimTrack> taken = std::move(_current);
    _current.reset();
    if (fireCallbacks) {
        if (taken && taken->Params()->OnComplete) taken->Params()->OnComplete();
        if (_current) return;  // the callback started something new: it wins
        // Listeners get the name that was requested, not the player's internal state name.
        const std::string name = taken ? taken->ClipName() : std::string();
        // The copy also means that a listener removed by an earlier one is still called in this
        // round.
        const auto listeners = _completed;  // a listener may remove itself
        for (const auto& [id, listener] : listeners) listener(name);
    }
    if (_current) return;
    // The follow-up is read after the callbacks, so one that they store in the track still counts.
    if (taken && taken->QueuedNext) Play(taken->QueuedNext);
    else PlayDefault(taken.get());
    // Nothing started: the finished clip holds its last frame.
}

// Ids count up from 1 and are not reused. The map is ordered by id, so listeners run in the order
// they were added.
int MorbleAnimPlayerBase::AddCompletedListener(std::function<void(const std::string&)> listener) {
    const int id = _nextListener++;
    _completed.emplace(id, std::move(listener));
    return id;
}

void MorbleAnimPlayerBase::RemoveCompletedListener(int id) { _completed.erase(id); }

// ---- blends --------------------------------------------------------------------------------

std::shared_ptr<AnimBlend> MorbleAnimPlayerBase::BuildBlend(const BlendPoints& points, float speed) {
    if (points.empty()) throw std::invalid_argument("A blend requires at least one (clipName, threshold) point.");
    std::vector<AnimBlend::Point> resolved;
    for (const auto& [name, threshold] : points) {
        if (auto point = MakePoint(name, threshold)) resolved.push_back(std::move(*point));
        else Warn("blend clip '" + name + "' not found on this body; skipping.");
    }
    if (resolved.empty()) return nullptr;
    // Points reach the blend in ascending threshold, whatever order the caller used: 2, 0, 1
    // becomes 0, 1, 2. Points with equal thresholds have no fixed order.
    std::sort(resolved.begin(), resolved.end(),
              [](const AnimBlend::Point& a, const AnimBlend::Point& b) { return a.Threshold < b.Threshold; });
    return std::make_shared<AnimBlend>(this, _life.weak(), std::move(resolved), speed);
}

std::shared_ptr<AnimBlend> MorbleAnimPlayerBase::PlayBlend(const BlendPoints& points, float speed) {
    auto blend = BuildBlend(points, speed);
    if (!blend || !CanPlay()) {
        Warn("PlayBlend found no valid clips; nothing played.");
        return nullptr;
    }
    // Without a fade or a state to fade from, the blend replaces what was playing at once.
    Arm(blend, 0.f, {});
    return blend;
}

std::shared_ptr<AnimBlend> MorbleAnimPlayerBase::SetDefaultBlend(const BlendPoints& points, float speed, bool play) {
    auto blend = BuildBlend(points, speed);
    // Tested before any field changes, so a failed call keeps the old default.
    if (!blend) {
        Warn("SetDefaultBlend found no valid clips; default unchanged.");
        return nullptr;
    }
    _defaultClipName.clear();
    _defaultBlend = blend;
    if (play && CanPlay()) Arm(blend, 0.f, {});
    return blend;
}

// ---- speed ---------------------------------------------------------------------------------

float MorbleAnimPlayerBase::Speed() const {
    if (_blend) return _blend->Speed;
    if (_defaultBlend) return _defaultBlend->Speed;
    return 0.f;
}

// With neither blend present the value is not stored. Single clips do not use it; their rate comes
// from the time scales.
void MorbleAnimPlayerBase::SetSpeed(float speed) {
    if (_blend) _blend->Speed = speed;
    if (_defaultBlend && _defaultBlend != _blend) _defaultBlend->Speed = speed;
}

}  // namespace Halvane::MorbleMixer3D
