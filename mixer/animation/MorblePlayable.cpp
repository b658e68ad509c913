/*
 * Plays one clip, or one blend of clips, on input 0 of the root mixer while the source it replaced
 * fades out on input 1. Play and Arm each build a finished node and hand it to MakeActive, which
 * swaps it in and starts the fade. Update advances the graph first, then Tick reads the node times
 * to move the fade, wrap a loop or complete a track. The active node ids, _current and _blend must
 * change together, because Tick picks its path from them. A null _graph marks a disposed player.
 */
#include "mixer/animation/MorblePlayable.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/log/Log.h"
#include "engine/mesh/Skeleton.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"

namespace Halvane::MorbleMixer3D {

namespace {
constexpr engine::AnimationGraph::NodeId NoNode = engine::AnimationGraph::None;
constexpr double NonLoopingMinimum = 0.0001;  // a zero-length clip still gets a node that ends
}  // namespace

MorblePlayable::MorblePlayable(ClipResolver characterClips, std::string rootName)
    : MorbleAnimPlayerBase("MorblePlayable", std::move(characterClips)) {
    _graph = std::make_unique<engine::AnimationGraph>("MorblePlayable:" + rootName);
    _rootMixer = _graph->createMixer(2);
    _graph->setOutput(_rootMixer);
    _graph->play();
}

MorblePlayable::~MorblePlayable() { Dispose(); }

// The updater's callback captures this player, so it must not outlive it; Dispose, which the
// destructor also runs, calls ReleaseUpdater for that reason.
void MorblePlayable::AttachUpdater(Internal::MorbleAnimatorUpdater& updater) {
    DriveFrom(updater, [this] { Update(engine::Time::deltaTime()); });
}

// ---- clips ---------------------------------------------------------------------------------

float MorblePlayable::GetDuration(std::string_view clipName) const {
    const Clip clip = Resolve(clipName);
    return clip ? clip->length() : 0.f;
}

// Writes seconds even on failure, as 0; the return value tells a missing clip from one of zero
// length.
bool MorblePlayable::TryGetDuration(std::string_view clipName, float& seconds) const {
    const Clip clip = Resolve(clipName);
    seconds = clip ? clip->length() : 0.f;
    return clip != nullptr;
}

// ---- the active source ---------------------------------------------------------------------

void MorblePlayable::FinishCrossFade() {
    // Ends a fade at once, finished or not. The weight of input 0 is left alone: Tick has already
    // raised it to 1, and the other callers empty that input next.
    if (_previous != NoNode) {
        _graph->disconnect(_rootMixer, 1);
        _graph->destroy(_previous);
        _previous = NoNode;
    }
    _fading = false;
    _fadeDuration = 0.f;
    _fadeElapsed = 0.f;
}

// At most two sources are ever mixed. If A is fading into B when C arrives with a fade, A is
// destroyed, B moves to input 1 at full weight and C starts at 0. Without a fade B is destroyed
// too and C starts at 1.
void MorblePlayable::MakeActive(NodeId node, ActiveKind kind, float fade) {
    FinishCrossFade();
    const NodeId old = _graph->input(_rootMixer, 0);
    if (old != NoNode) {
        _graph->disconnect(_rootMixer, 0);
        if (fade > 0.f) {
            _graph->connect(old, _rootMixer, 1, 1.f);
            _previous = old;
        } else {
            _graph->destroy(old);
        }
    }
    _graph->connect(node, _rootMixer, 0, fade > 0.f ? 0.f : 1.f);
    if (fade > 0.f) {
        _fadeDuration = fade;
        _fadeElapsed = 0.f;
        _fading = true;
    }
    _activeKind = kind;
    _activeClip = kind == ActiveKind::Single ? node : NoNode;
    _activeBlend = kind == ActiveKind::Blend ? node : NoNode;
    if (kind != ActiveKind::Blend) _blendClips.clear();
}

// Removes only the nodes; callers reset _current and _blend themselves.
void MorblePlayable::TearDownActive() {
    FinishCrossFade();
    const NodeId active = _graph->input(_rootMixer, 0);
    if (active != NoNode) {
        _graph->disconnect(_rootMixer, 0);
        _graph->destroy(active);
    }
    _activeKind = ActiveKind::None;
    _activeClip = _activeBlend = NoNode;
    _blendClips.clear();
}

// ---- playing -------------------------------------------------------------------------------

std::shared_ptr<AnimTrack> MorblePlayable::Play(std::shared_ptr<AnimPlayParams> data) {
    if (!data || data->ClipName.empty()) throw std::invalid_argument("AnimPlayParams.ClipName is required.");
    if (!_graph) {
        Warn("A disposed player cannot play '" + data->ClipName + "'.");
        return nullptr;
    }
    const Clip clip = Resolve(data->ClipName);
    // Checked before a node is made, so whatever is playing carries on when the clip is missing.
    if (!clip) {
        Warn("clip '" + data->ClipName + "' not found on this body.");
        return nullptr;
    }
    // A negative Fade asks for the player's own fade; 0 is a real request for a hard cut.
    const float fade = data->Fade >= 0.f ? data->Fade : _fade;
    const double length = clip->length();
    const NodeId node = _graph->createClip(clip);
    // A looping node gets no end of its own, since Tick wraps its time.
    _graph->setDuration(node, data->Loop ? engine::AnimationGraph::Infinite : std::max(length, NonLoopingMinimum));
    _graph->setSpeed(node, _paused ? 0.0 : double{_timeScale} * data->TimeScale);
    double start = 0.0;
    // NormalizedStart wins over StartTime: with a 2 s clip, 0.25 starts at 0.5 s even if StartTime
    // is 1.
    if (data->NormalizedStart > 0.f) start = data->NormalizedStart * length;
    else if (data->StartTime > 0.f) start = data->StartTime;
    if (start > 0.0) _graph->setTime(node, start);

    MakeActive(node, ActiveKind::Single, fade);
    // Tick returns early while _blend is set, so a leftover blend would keep the new clip from
    // looping or completing.
    _blend.reset();
    _activeLength = length;
    // The track that played before is dropped: its callbacks and follow-up never run.
    _current = std::make_shared<AnimTrack>(this, _life.weak(), data->ClipName, data);
    return _current;
}

void MorblePlayable::Interrupt() {
    if (!_graph) return;
    std::shared_ptr<AnimPlayParams> next;
    // Taken before _current is reset, which may release the track that holds the follow-up.
    if (_current) next = _current->QueuedNext;
    else if (!_blend && _defaultClipName.empty() && !_defaultBlend) return;
    // This empties input 0, so the follow-up or default has no old source to cross-fade from.
    TearDownActive();
    _current.reset();
    _blend.reset();
    if (next) Play(next);
    else PlayDefault(nullptr);
}

// Unlike Interrupt, starts neither the follow-up nor the default; the graph stays ready for the
// next Play.
void MorblePlayable::Stop() {
    if (!_graph) return;
    TearDownActive();
    _current.reset();
    _blend.reset();
}

// ---- completion ----------------------------------------------------------------------------

// ---- per frame -----------------------------------------------------------------------------

double MorblePlayable::WrapTime(double t, double length) const {
    if (length <= 0.0) return 0.0;
    // floor also brings negative times into range: with length 1, 2.5 gives 0.5 and -0.25 gives
    // 0.75. The clamp absorbs rounding at the edges.
    return std::clamp(t - length * std::floor(t / length), 0.0, length);
}

void MorblePlayable::Update(float deltaTime) {
    if (!_graph) return;
    _graph->advance(deltaTime);
    Tick(deltaTime);
}

void MorblePlayable::Tick(float deltaTime) {
    if (!_graph) return;
    if (_fading) {
        // A pause holds the fade where it is. With a 0.4 s fade, 0.1 s elapsed gives weights 0.25
        // and 0.75.
        if (!_paused) _fadeElapsed += deltaTime;
        const float w = _fadeDuration > 0.f ? std::clamp(_fadeElapsed / _fadeDuration, 0.f, 1.f) : 1.f;
        _graph->setInputWeight(_rootMixer, 0, w);
        if (_previous != NoNode) _graph->setInputWeight(_rootMixer, 1, 1.f - w);
        if (w >= 1.f) FinishCrossFade();
    }
    if (_blend) {
        UpdateBlend();
        return;
    }
    if (!_current || _activeKind != ActiveKind::Single || !_graph->isValid(_activeClip) || _activeLength <= 0.0) return;
    const double t = _graph->time(_activeClip);
    if (t < _activeLength) return;
    if (_current->Loop()) {
        // Wrapping keeps the overshoot, so a 1.2 s loop read at 1.25 continues from about 0.05
        // instead of losing time.
        _graph->setTime(_activeClip, WrapTime(t, _activeLength));
    } else if (!_paused) {
        // Pins the last frame before completion is handled. AdvanceOnComplete stays last because
        // callbacks may replace the active node or dispose the player.
        _graph->setTime(_activeClip, _activeLength);
        AdvanceOnComplete(true);
    }
}

void MorblePlayable::Evaluate(const engine::Skeleton& skeleton, engine::Pose& out) const {
    if (_graph) _graph->evaluate(skeleton, out);
    else out = skeleton.restPose();
}

// ---- blends --------------------------------------------------------------------------------

std::optional<AnimBlend::Point> MorblePlayable::MakePoint(const std::string& clipName, float threshold) {
    const Clip clip = Resolve(clipName);
    if (!clip) return std::nullopt;
    return AnimBlend::Point{clipName, threshold, clipName, clip->length()};
}

void MorblePlayable::Arm(const std::shared_ptr<AnimBlend>& blend, float fade, const std::string& /*fadeFrom*/) {
    // A blend has no track, so IsPlaying is false while one runs.
    _current.reset();
    const auto& points = blend->Points();
    const NodeId mixer = _graph->createMixer(static_cast<int>(points.size()));
    std::vector<NodeId> clips(points.size(), NoNode);
    for (size_t i = 0; i < points.size(); ++i) {
        const Clip clip = Resolve(points[i].ClipName);
        // An unresolved point keeps its NoNode slot, so _blendClips stays aligned with the points.
        if (!clip) continue;
        const NodeId node = _graph->createClip(clip);
        _graph->setDuration(node, engine::AnimationGraph::Infinite);
        _graph->setSpeed(node, 0.0);
        _graph->connect(node, mixer, static_cast<int>(i), 0.f);
        clips[i] = node;
    }
    _blend = blend;
    const bool somethingActive = _graph->input(_rootMixer, 0) != NoNode;
    // With nothing to fade from, the blend starts at full weight instead of rising from 0 alone.
    MakeActive(mixer, ActiveKind::Blend, fade > 0.f && somethingActive ? fade : 0.f);
    _blendClips = std::move(clips);
    // The clips were connected with weight 0 and speed 0; this sets them going without waiting for
    // the next Tick.
    UpdateBlend();
}

void MorblePlayable::UpdateBlend() {
    if (!_blend || !_graph->isValid(_activeBlend)) return;
    _blend->ComputeWeights();
    const auto& points = _blend->Points();
    const auto& weights = _blend->Weights();

    // The shared cycle is the weighted mean length. Clips of 1.0 s and 0.6 s at half weight each
    // give 0.8 s, hence speeds of 1.25 and 0.75, and both finish a cycle together.
    double cycle = 0.0;
    for (size_t i = 0; i < points.size(); ++i)
        if (weights[i] > 0.f) cycle += double{weights[i]} * points[i].Length;
    // Keeps the division by cycle below from dividing by zero.
    if (cycle <= 0.0) cycle = !points.empty() && points[0].Length > 0.f ? points[0].Length : 1.0;

    // A clip that joins the blend starts at the phase of those already running.
    std::optional<double> phase;
    for (size_t i = 0; i < points.size() && !phase; ++i) {
        const NodeId node = i < _blendClips.size() ? _blendClips[i] : NoNode;
        if (!_graph->isValid(node) || _graph->inputWeight(_activeBlend, static_cast<int>(i)) <= 0.f ||
            weights[i] <= 0.f || points[i].Length <= 0.f)
            continue;
        phase = WrapTime(_graph->time(node), points[i].Length) / points[i].Length;
    }

    for (size_t i = 0; i < points.size(); ++i) {
        const NodeId node = i < _blendClips.size() ? _blendClips[i] : NoNode;
        if (!_graph->isValid(node)) continue;
        const int input = static_cast<int>(i);
        const double length = points[i].Length;
        if (weights[i] > 0.f) {
            // The input still holds its previous weight here, which is how a joining clip is
            // recognised, so this must precede setInputWeight. At phase 0.25 a 0.6 s clip joins at
            // 0.15 s; with nothing running it starts at 0.
            if (_graph->inputWeight(_activeBlend, input) <= 0.f) _graph->setTime(node, phase ? *phase * length : 0.0);
            _graph->setInputWeight(_activeBlend, input, weights[i]);
            const double speed = length > 0.0 ? (length / cycle) * _timeScale : double{_timeScale};
            _graph->setSpeed(node, _paused ? 0.0 : speed);
            if (length > 0.0 && _graph->time(node) >= length) _graph->setTime(node, WrapTime(_graph->time(node), length));
        } else {
            _graph->setInputWeight(_activeBlend, input, 0.f);
            _graph->setSpeed(node, 0.0);
        }
    }
}

void MorblePlayable::StopBlend(const AnimBlend& blend) {
    if (!_graph || !_blend || _blend.get() != &blend) return;
    // Compared before the resets, which may destroy the blend. Stopping the default blend must not
    // call PlayDefault, which would bring it straight back.
    const bool wasDefault = _defaultBlend.get() == &blend;
    TearDownActive();
    _blend.reset();
    _current.reset();
    if (!wasDefault) PlayDefault(nullptr);
}

// ---- pause, speed --------------------------------------------------------------------------

void MorblePlayable::Pause() {
    _paused = true;
    if (!_graph) return;
    if (_activeKind == ActiveKind::Single && _graph->isValid(_activeClip)) _graph->setSpeed(_activeClip, 0.0);
    if (_activeKind == ActiveKind::Blend)
        for (NodeId node : _blendClips)
            if (_graph->isValid(node)) _graph->setSpeed(node, 0.0);
}

void MorblePlayable::Resume() {
    _paused = false;
    // Only a single clip needs its speed restored here; a blend gets its speeds from UpdateBlend
    // in the next Tick. SetTimeScale relies on the same.
    if (_graph && _current && _activeKind == ActiveKind::Single && _graph->isValid(_activeClip))
        _graph->setSpeed(_activeClip, double{_timeScale} * _current->Params()->TimeScale);
}

void MorblePlayable::SetTimeScale(float timeScale) {
    _timeScale = timeScale;
    if (_graph && _current && _activeKind == ActiveKind::Single && !_paused && _graph->isValid(_activeClip))
        _graph->setSpeed(_activeClip, double{_timeScale} * _current->Params()->TimeScale);
}

// ---- backend -------------------------------------------------------------------------------

bool MorblePlayable::IsPlaying() const { return _current && _graph && _graph->isPlaying(); }

float MorblePlayable::GetTrackDuration(const AnimTrack& track) const { return GetDuration(track.ClipName()); }

float MorblePlayable::GetTrackProgress(const AnimTrack& track) const {
    // A pending or replaced track reports 0, since the node's time belongs to the active track
    // alone.
    if (!IsActive(track) || _activeKind != ActiveKind::Single || _activeLength <= 0.0) return 0.f;
    return static_cast<float>(std::clamp(_graph->time(_activeClip) / _activeLength, 0.0, 1.0));
}

void MorblePlayable::SeekTrack(const AnimTrack& track, float normalizedTime) {
    if (!IsActive(track) || _activeKind != ActiveKind::Single || _activeLength <= 0.0) return;
    _graph->setTime(_activeClip, std::clamp(double{normalizedTime}, 0.0, 1.0) * _activeLength);
}

std::shared_ptr<AnimTrack> MorblePlayable::MakePendingTrack(std::shared_ptr<AnimPlayParams> data) {
    // Copied out first because data is moved into the track below; null data gives an empty name.
    const std::string name = data ? data->ClipName : std::string();
    return std::make_shared<AnimTrack>(this, _life.weak(), name, std::move(data));
}

// ---- end -----------------------------------------------------------------------------------

void MorblePlayable::Dispose() {
    // The destructor repeats this after an explicit call, so every step must tolerate running
    // twice.
    _blend.reset();
    _defaultBlend.reset();
    ReleaseUpdater();
    _graph.reset();
    ClearRegistry();
    _current.reset();
    _activeKind = ActiveKind::None;
    _activeClip = _activeBlend = _previous = NoNode;
    _blendClips.clear();
    _fading = false;
}

}  // namespace Halvane::MorbleMixer3D
