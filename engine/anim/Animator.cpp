#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"

namespace engine {

Animator::Animator(std::shared_ptr<const AnimatorGraph> graph) { setGraph(std::move(graph)); }

void Animator::setGraph(std::shared_ptr<const AnimatorGraph> graph) {
    _graph = std::move(graph);
    _current = {};
    _next = {};
    _transitionDuration = _transitionElapsed = 0.f;
    _triggers.clear();
    _floats.clear();
    if (_graph) _floats = _graph->floats();
    ++_generation;
}

float Animator::getFloat(int hash) const {
    auto it = _floats.find(hash);
    return it == _floats.end() ? 0.f : it->second;
}

bool Animator::play(std::string_view stateName, int layer, float normalizedTime) {
    if (_graph && !_graph->findState(stateName)) {
        Log::warning("[Animator] No state named '" + std::string(stateName) + "' on " + gameObject().name() + ".");
        return false;
    }
    return play(stringToHash(stateName), layer, normalizedTime);
}

bool Animator::play(int stateHash, int layer, float normalizedTime) {
    if (layer != 0) {
        Log::warning("[Animator] Only layer 0 exists; asked for layer " + std::to_string(layer) + ".");
        return false;
    }
    const AnimatorState* state = _graph ? _graph->findState(stateHash) : nullptr;
    if (!state) {
        Log::warning("[Animator] No state with hash " + std::to_string(stateHash) + " on " + gameObject().name() +
                     ".");
        return false;
    }
    auto keep = _graph;
    const Playing previous = _current;
    const Playing previousNext = _next;
    _next = {};
    _current = {state, std::max(0.f, normalizedTime) * std::max(0.f, state->length())};
    const auto generation = ++_generation;
    // The playing states leave before the new one enters.
    if (previousNext.state && !exit(previousNext)) return true;
    if (previous.state && !exit(previous)) return true;
    if (_generation != generation) return true;
    if (!enter(_current)) return true;
    applyClip();
    return true;
}

AnimatorStateInfo Animator::currentStateInfo(int layer) const {
    if (layer != 0) return {};
    if (_current.state) return infoOf(_current);
    if (_graph && _graph->defaultState()) return infoOf({_graph->defaultState(), 0.f});
    return {};
}

AnimatorStateInfo Animator::nextStateInfo(int layer) const {
    if (layer != 0 || !_next.state) return {};
    return infoOf(_next);
}

AnimatorStateInfo Animator::infoOf(const Playing& playing) const {
    AnimatorStateInfo info;
    const AnimatorState& state = *playing.state;
    info.shortNameHash = state.nameHash();
    info.length = state.length();
    info.loop = state.loop();
    info.speed = speedOf(state);
    info.normalizedTime = state.length() > 0.f ? playing.time / state.length() : 1.f;
    return info;
}

float Animator::speedOf(const AnimatorState& state) const {
    float parameter = 1.f;
    if (state.speedParameterHash() != 0) {
        auto it = _floats.find(state.speedParameterHash());
        if (it != _floats.end()) parameter = it->second;
    }
    return _speed * state.speed() * parameter;
}

void Animator::update() { step(Time::deltaTime()); }

void Animator::step(float deltaTime) {
    // Behaviours may replace the graph; the states we point into stay alive until we return.
    std::shared_ptr<const AnimatorGraph> graph = _graph;
    if (!graph) return;
    if (!_current.state) {
        if (!graph->defaultState()) return;
        _current = {graph->defaultState(), 0.f};
        ++_generation;
        if (!enter(_current)) return;
    }
    if (!_next.state) {
        if (const AnimatorTransition* transition = findTransition()) {
            if (transition->trigger) _triggers.erase(*transition->trigger);
            if (!startTransition(*transition)) return;
        }
    }

    auto advance = [&](Playing& playing) {
        playing.time = std::max(0.f, playing.time + deltaTime * speedOf(*playing.state));
    };
    advance(_current);
    if (_next.state) {
        advance(_next);
        _transitionElapsed += deltaTime;
    }
    const auto generation = _generation;
    applyClip();
    if (_generation != generation) return;

    if (!updateBehaviours(_current)) return;
    if (_next.state && !updateBehaviours(_next)) return;
    if (_next.state && _transitionElapsed >= _transitionDuration) finishTransition();
}

const AnimatorTransition* Animator::findTransition() const {
    const AnimatorStateInfo current = infoOf(_current);
    auto holds = [&](const AnimatorTransition& t) {
        if (t.trigger && !_triggers.count(*t.trigger)) return false;
        if (t.exitTime && current.normalizedTime < *t.exitTime) return false;
        return true;
    };
    for (const auto& t : _graph->transitions()) {
        if (t.from) continue;
        if (!t.canTransitionToSelf && t.to == _current.state->nameHash()) continue;
        if (holds(t)) return &t;
    }
    for (const auto& t : _graph->transitions())
        if (t.from && *t.from == _current.state->nameHash() && holds(t)) return &t;
    return nullptr;
}

bool Animator::startTransition(const AnimatorTransition& transition) {
    _next = {_graph->findState(transition.to), 0.f};
    _transitionDuration = std::max(0.f, transition.duration);
    _transitionElapsed = 0.f;
    ++_generation;
    if (!enter(_next)) return false;
    if (_transitionDuration <= 0.f) return finishTransition();
    return true;
}

bool Animator::finishTransition() {
    const Playing source = _current;
    _current = _next;
    _next = {};
    _transitionDuration = _transitionElapsed = 0.f;
    ++_generation;
    return exit(source);
}

bool Animator::enter(const Playing& playing) { return notifyBehaviours(playing, &AnimatorStateBehaviour::onStateEnter); }

bool Animator::exit(const Playing& playing) { return notifyBehaviours(playing, &AnimatorStateBehaviour::onStateExit); }

bool Animator::updateBehaviours(const Playing& playing) {
    return notifyBehaviours(playing, &AnimatorStateBehaviour::onStateUpdate);
}

bool Animator::notifyBehaviours(const Playing& playing, BehaviourHook hook) {
    const auto generation = _generation;
    const auto behaviours = playing.state->behaviours();  // shared instances, copied: a callback may change the graph
    for (const auto& behaviour : behaviours) {
        ((*behaviour).*hook)(*this, infoOf(playing), 0);
        if (_generation != generation) return false;
    }
    return true;
}

void Animator::applyClip() {
    const Playing& shown = _next.state ? _next : _current;
    if (!shown.state || shown.state->clip().empty()) return;
    float t = infoOf(shown).normalizedTime;
    if (shown.state->loop())
        t = t - std::floor(t);
    else
        t = std::min(t, 1.f);
    shown.state->clip().apply(gameObject(), t);
}

}  // namespace engine
