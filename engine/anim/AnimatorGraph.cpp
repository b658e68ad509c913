#include "engine/anim/AnimatorGraph.h"

#include <stdexcept>

namespace engine {

AnimatorState::AnimatorState(std::string name, float lengthSeconds, bool loop)
    : _name(std::move(name)), _hash(animatorNameHash(_name)), _length(lengthSeconds), _loop(loop) {}

AnimatorState& AnimatorState::setSpeed(float speed) {
    _speed = speed;
    return *this;
}

AnimatorState& AnimatorState::setSpeedParameter(std::string_view parameterName) {
    _speedParameterHash = parameterName.empty() ? 0 : animatorNameHash(parameterName);
    return *this;
}

AnimatorState& AnimatorState::setClip(AnimatorClip clip) {
    _clip = std::move(clip);
    return *this;
}

AnimatorState& AnimatorState::addBehaviour(std::shared_ptr<AnimatorStateBehaviour> behaviour) {
    if (!behaviour) throw std::invalid_argument("AnimatorState '" + _name + "' was given an empty behaviour");
    _behaviours.push_back(std::move(behaviour));
    return *this;
}

AnimatorState& AnimatorGraph::addState(std::string name, float lengthSeconds, bool loop) {
    const int hash = animatorNameHash(name);
    if (_byHash.count(hash))
        throw std::invalid_argument("AnimatorGraph already has a state named (or hashed like) '" + name + "'");
    AnimatorState& state = _states.emplace_back(std::move(name), lengthSeconds, loop);
    _byHash[hash] = &state;
    if (!_default) _default = &state;
    return state;
}

AnimatorGraph& AnimatorGraph::setDefaultState(std::string_view name) {
    _default = findState(requireState(name));
    return *this;
}

AnimatorGraph& AnimatorGraph::addTransition(std::string_view from, std::string_view to, std::string_view trigger,
                                            float duration) {
    AnimatorTransition t;
    t.from = requireState(from);
    t.to = requireState(to);
    t.trigger = animatorNameHash(trigger);
    t.duration = duration;
    return addTransition(t);
}

AnimatorGraph& AnimatorGraph::addAnyStateTransition(std::string_view to, std::string_view trigger, float duration,
                                                    bool canTransitionToSelf) {
    AnimatorTransition t;
    t.to = requireState(to);
    t.trigger = animatorNameHash(trigger);
    t.duration = duration;
    t.canTransitionToSelf = canTransitionToSelf;
    return addTransition(t);
}

AnimatorGraph& AnimatorGraph::addExitTransition(std::string_view from, std::string_view to, float exitTime,
                                                float duration) {
    AnimatorTransition t;
    t.from = requireState(from);
    t.to = requireState(to);
    t.exitTime = exitTime;
    t.duration = duration;
    return addTransition(t);
}

AnimatorGraph& AnimatorGraph::addTransition(const AnimatorTransition& transition) {
    if (!transition.trigger && !transition.exitTime)
        throw std::invalid_argument("An animator transition needs a trigger or an exit time");
    if (!findState(transition.to) || (transition.from && !findState(*transition.from)))
        throw std::invalid_argument("An animator transition names a state the graph does not have");
    _transitions.push_back(transition);
    return *this;
}

AnimatorGraph& AnimatorGraph::addFloat(std::string_view name, float defaultValue) {
    _floats[animatorNameHash(name)] = defaultValue;
    return *this;
}

const AnimatorState* AnimatorGraph::findState(int nameHash) const {
    auto it = _byHash.find(nameHash);
    return it == _byHash.end() ? nullptr : it->second;
}

const AnimatorState* AnimatorGraph::findState(std::string_view name) const {
    return findState(animatorNameHash(name));
}

int AnimatorGraph::requireState(std::string_view name) const {
    const int hash = animatorNameHash(name);
    if (!findState(hash)) throw std::invalid_argument("AnimatorGraph has no state named '" + std::string(name) + "'");
    return hash;
}

}  // namespace engine
