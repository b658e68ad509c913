/*
 * Runs tweens and sequences from one shared list, stepped by update. Tween and Sequence objects
 * hold only an id and look their entry up on each call, so calls on a finished tween do nothing. A
 * sequence owns its steps as entries and drives them with its own local time. Killing marks an
 * entry; update removes marked entries after its loop, and tweens started during the loop wait in
 * a second list until then.
 */
#include "engine/tween/Tween.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "engine/globals/GlobalResets.h"
#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"

namespace engine {
namespace {

struct Entry {
    uint64_t id = 0;
    std::weak_ptr<void> target;
    // Tells a tween without a target from one whose target is gone, since an empty weak_ptr also
    // reports expired.
    bool targeted = false;
    float delay = 0.f;
    float duration = 0.f;
    Ease ease = Ease::Linear;
    bool unscaled = false;
    std::function<void(float)> apply;  // eased progress
    std::function<void()> complete;
    float time = 0.f;  // since start, delay included
    bool done = false;
    bool killed = false;
    // A sequence's steps, with their start times.
    bool sequence = false;
    std::vector<std::pair<float, std::unique_ptr<Entry>>> steps;
    // Start of the latest appended step, where join places its tween.
    float lastStart = 0.f;

    // For a sequence this is the latest step end, not the sum: a 1 s step joined by one with 1 s
    // delay and 0.5 s duration ends at 1.5.
    float end() const {
        if (!sequence) return delay + duration;
        float e = 0.f;
        for (auto& [start, step] : steps) e = std::max(e, start + step->end());
        return delay + e;
    }
    bool targetGone() const { return targeted && target.expired(); }
};

struct State {
    std::vector<std::unique_ptr<Entry>> running;
    std::vector<std::unique_ptr<Entry>> added;  // started during an update
    uint64_t nextId = 0;
    bool updating = false;
};

State& state() {
    static State s;
    return s;
}

Entry* findIn(std::vector<std::unique_ptr<Entry>>& list, uint64_t id) {
    for (auto& e : list)
        if (e->id == id) return e.get();
    return nullptr;
}

// Finished and killed top-level entries count as absent even before update has erased them. The
// pointer is valid only while its entry lives, so look it up again rather than keeping it.
Entry* find(uint64_t id) {
    if (id == 0) return nullptr;
    auto& s = state();
    Entry* e = findIn(s.running, id);
    if (!e) e = findIn(s.added, id);
    if (e && (e->done || e->killed)) return nullptr;
    if (e) return e;
    // A tween inside a sequence can still be set up.
    for (auto* list : {&s.running, &s.added})
        for (auto& top : *list)
            for (auto& [start, step] : top->steps)
                if (step->id == id) return step.get();
    return nullptr;
}

// Hands ownership to the caller, which takes the entry out of update's reach so that only the
// sequence advances it.
std::unique_ptr<Entry> takeTopLevel(uint64_t id) {
    auto& s = state();
    for (auto* list : {&s.running, &s.added}) {
        auto it = std::find_if(list->begin(), list->end(), [id](auto& e) { return e->id == id; });
        if (it != list->end()) {
            auto owned = std::move(*it);
            list->erase(it);
            return owned;
        }
    }
    return nullptr;
}

Tween start(std::unique_ptr<Entry> e) {
    auto& s = state();
    // Ids start at 1, which leaves 0 to mean no tween.
    e->id = ++s.nextId;
    Tween t(e->id);
    (s.updating ? s.added : s.running).push_back(std::move(e));
    return t;
}

std::unique_ptr<Entry> makeEntry(Tweens::Target target, bool targeted, float duration, std::function<void(float)> apply) {
    auto e = std::make_unique<Entry>();
    e->target = std::move(target);
    e->targeted = targeted;
    e->duration = std::max(0.f, duration);
    e->apply = std::move(apply);
    return e;
}

// Moves an entry to a local time; true once it has finished (or must stop).
bool advance(Entry& e, float time) {
    // A finished step reports true again, so a sequence can visit all its steps on each update
    // without repeating their callbacks.
    if (e.done || e.killed) return true;
    if (e.targetGone()) {
        e.killed = true;
        return true;
    }
    e.time = time;
    float local = time - e.delay;
    // During the delay the setter is not called at all, not even with the start value.
    if (local < 0.f) return false;
    if (e.sequence) {
        bool all = true;
        for (auto& [start, step] : e.steps) {
            if (local < start) {
                all = false;
                continue;
            }
            // Steps receive the sequence's time, so a step's own unscaled flag has no effect. A
            // step whose target is gone counts as finished and the others carry on.
            if (!advance(*step, local - start)) all = false;
            if (e.killed || e.targetGone()) {
                e.killed = true;
                return true;
            }
        }
        // The time check keeps the place of a step that was killed early: the sequence still waits
        // out its full length.
        if (!all || local < e.end() - e.delay) return false;
    } else {
        // A duration of 0 jumps to the end value on the first advance after the delay.
        float t = e.duration > 0.f ? std::min(1.f, local / e.duration) : 1.f;
        if (e.apply) e.apply(Easing::evaluate(e.ease, t));
        if (e.killed) return true;  // the setter killed it
        if (t < 1.f) return false;
    }
    // Set before the callback, so inside it the tween is already inactive and a kill from there
    // does nothing.
    e.done = true;
    if (e.complete && !e.targetGone()) e.complete();
    return true;
}

}  // namespace

bool Tween::active() const { return find(_id) != nullptr; }

Tween& Tween::setEase(Ease ease) {
    if (Entry* e = find(_id)) e->ease = ease;
    return *this;
}

Tween& Tween::setDelay(float seconds) {
    if (Entry* e = find(_id)) e->delay = std::max(0.f, seconds);
    return *this;
}

Tween& Tween::setUnscaled(bool unscaled) {
    if (Entry* e = find(_id)) e->unscaled = unscaled;
    return *this;
}

Tween& Tween::onComplete(std::function<void()> callback) {
    if (Entry* e = find(_id)) e->complete = std::move(callback);
    return *this;
}

// With `complete`, the entry is moved past its end so that the final values are applied and the
// callbacks run; the extra second keeps float rounding from stopping it short. If the target is
// gone it is only marked.
void Tween::kill(bool complete) {
    Entry* e = find(_id);
    if (!e) return;
    if (complete && !e->targetGone()) {
        advance(*e, e->end() + 1.f);
    }
    e->killed = true;
}

// Moves a top-level tween into the sequence, to start when all present steps have ended. Step
// times leave out the sequence's own delay, hence the subtraction.
Sequence& Sequence::append(Tween tween) {
    Entry* seq = find(_id);
    auto step = takeTopLevel(tween.id());
    if (!seq || !step) {
        Log::warning("[Sequence] Only a running tween can be added to a running sequence.");
        return *this;
    }
    float start = seq->end() - seq->delay;
    seq->lastStart = start;
    seq->steps.emplace_back(start, std::move(step));
    return *this;
}

Sequence& Sequence::join(Tween tween) {
    Entry* seq = find(_id);
    auto step = takeTopLevel(tween.id());
    if (!seq || !step) {
        Log::warning("[Sequence] Only a running tween can be added to a running sequence.");
        return *this;
    }
    seq->steps.emplace_back(seq->lastStart, std::move(step));
    return *this;
}

Sequence& Sequence::appendInterval(float seconds) {
    if (Entry* seq = find(_id)) {
        auto pause = makeEntry({}, false, seconds, nullptr);
        float start = seq->end() - seq->delay;
        // A join after an interval therefore starts together with the pause, not after it.
        seq->lastStart = start;
        seq->steps.emplace_back(start, std::move(pause));
    }
    return *this;
}

Sequence& Sequence::appendCallback(std::function<void()> callback) {
    if (Entry* seq = find(_id)) {
        // An entry of zero length with no setter finishes as soon as its start is reached, and its
        // completion is the callback.
        auto call = makeEntry({}, false, 0.f, nullptr);
        call->complete = std::move(callback);
        float start = seq->end() - seq->delay;
        seq->lastStart = start;
        seq->steps.emplace_back(start, std::move(call));
    }
    return *this;
}

float Sequence::duration() const {
    Entry* seq = find(_id);
    return seq ? seq->end() - seq->delay : 0.f;
}

// Nothing stops this tween when an object used by the setter goes away; use a targeted `to` for
// that.
Tween Tweens::value(float from, float to, float duration, std::function<void(float)> setter) {
    return start(makeEntry({}, false, duration, [=](float k) { setter(from + (to - from) * k); }));
}

// With a target that has already expired, the tween is dropped at its first advance and the setter
// never runs.
Tween Tweens::to(Target target, float from, float to, float duration, std::function<void(float)> setter) {
    return start(makeEntry(std::move(target), true, duration, [=](float k) { setter(from + (to - from) * k); }));
}

Tween Tweens::to(Target target, glm::vec2 from, glm::vec2 to, float duration, std::function<void(glm::vec2)> setter) {
    return start(makeEntry(std::move(target), true, duration, [=](float k) { setter(from + (to - from) * k); }));
}

Tween Tweens::to(Target target, glm::vec3 from, glm::vec3 to, float duration, std::function<void(glm::vec3)> setter) {
    return start(makeEntry(std::move(target), true, duration, [=](float k) { setter(from + (to - from) * k); }));
}

Tween Tweens::to(Target target, glm::vec4 from, glm::vec4 to, float duration, std::function<void(glm::vec4)> setter) {
    return start(makeEntry(std::move(target), true, duration, [=](float k) { setter(from + (to - from) * k); }));
}

// The start value is read now, not when a delay ends or a sequence reaches the step. The setter
// locks the handle on each call instead of keeping a reference to the object.
Tween Tweens::scale(GameObject& object, glm::vec3 to, float duration) {
    Handle<GameObject> h = object.handle();
    return Tweens::to(Target(h.token()), object.transform().localScale(), to, duration, [h](glm::vec3 v) {
        if (GameObject* o = h.lock()) o->transform().setLocalScale(v);
    });
}

Tween Tweens::localPosition(GameObject& object, glm::vec3 to, float duration) {
    Handle<GameObject> h = object.handle();
    return Tweens::to(Target(h.token()), object.transform().localPosition(), to, duration, [h](glm::vec3 v) {
        if (GameObject* o = h.lock()) o->transform().setLocalPosition(v);
    });
}

Tween Tweens::progress(Target target, float duration, std::function<void(float)> apply) {
    return start(makeEntry(std::move(target), true, duration, std::move(apply)));
}

Sequence Tweens::sequence(Target target) {
    // An empty target gives a sequence tied to nothing, where the targeted `to` calls would stop
    // at once.
    bool targeted = !target.expired();
    auto e = makeEntry(std::move(target), targeted, 0.f, nullptr);
    e->sequence = true;
    return Sequence(start(std::move(e)).id());
}

void Tweens::update() { update(Time::deltaTime(), Time::unscaledDeltaTime()); }

void Tweens::update(float scaledDelta, float unscaledDelta) {
    auto& s = state();
    // A callback that calls update again must not step or erase the list being walked.
    if (s.updating) return;
    s.updating = true;
    for (size_t i = 0; i < s.running.size(); ++i) {
        Entry& e = *s.running[i];
        if (e.done || e.killed) continue;
        advance(e, e.time + (e.unscaled ? unscaledDelta : scaledDelta));
    }
    // Erasing waits until here so that entries are not destroyed while their callbacks run in the
    // loop.
    std::erase_if(s.running, [](auto& e) { return e->done || e->killed; });
    for (auto& e : s.added) s.running.push_back(std::move(e));
    s.added.clear();
    s.updating = false;
}

// Two targets match when neither orders before the other, meaning shared ownership, which still
// works after expiry. The targeted flag keeps an empty target from matching every untargeted
// tween. Steps inside sequences are not searched.
int Tweens::killTweensOf(const Target& target) {
    int n = 0;
    auto& s = state();
    for (auto* list : {&s.running, &s.added})
        for (auto& e : *list)
            if (e->targeted && !e->killed && !e->done && !e->target.owner_before(target) && !target.owner_before(e->target)) {
                e->killed = true;
                ++n;
            }
    return n;
}

void Tweens::killAll() {
    auto& s = state();
    for (auto* list : {&s.running, &s.added})
        for (auto& e : *list) e->killed = true;
    // During an update the marks are enough; clearing would destroy the entry whose callback is
    // running.
    if (!s.updating) {
        s.running.clear();
        s.added.clear();
    }
}

// A sequence counts as one, whatever number of steps it holds.
int Tweens::activeCount() {
    int n = 0;
    auto& s = state();
    for (auto* list : {&s.running, &s.added})
        for (auto& e : *list)
            if (!e->done && !e->killed) ++n;
    return n;
}

}  // namespace engine

namespace {
[[maybe_unused]] const bool kResetRegistered =
    engine::GlobalResets::add(engine::ResetStage::Work, "engine::Tweens", &engine::Tweens::killAll);
}  // namespace
