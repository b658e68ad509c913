#pragma once
// An animator graph: named states (a length in seconds, looping or not, a speed, a clip and
// behaviours), transitions between them, and float parameters with their defaults. One graph
// is built once and shared (as a shared_ptr to const) by every animator that plays it; the
// animators keep their own time, triggers and parameter values.
//
// A transition fires on a trigger (which it then consumes), after an exit time (the source's
// normalised time), or on both; it blends for `duration` seconds, during which the animator
// reports isInTransition. Any-state transitions are checked before the current state's own,
// each group in the order added. The first state added is the default unless set otherwise.
//
//   auto graph = std::make_shared<AnimatorGraph>();
//   graph->addState("Closed", 0.f);
//   graph->addState("Open", 0.25f).addBehaviour(endReporter);
//   graph->addState("Close", 0.25f).addBehaviour(endReporter);
//   graph->addAnyStateTransition("Open", "Open");
//   graph->addAnyStateTransition("Close", "Close");
//
// Building errors (an unknown state name, a duplicate state, a transition with no condition)
// are programming faults and throw std::invalid_argument.
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimatorClip.h"
#include "engine/anim/AnimatorStateBehaviour.h"

namespace engine {

class AnimatorState {
public:
    AnimatorState(std::string name, float lengthSeconds, bool loop);

    const std::string& name() const { return _name; }
    int nameHash() const { return _hash; }
    float length() const { return _length; }
    bool loop() const { return _loop; }

    float speed() const { return _speed; }
    AnimatorState& setSpeed(float speed);
    // A float parameter that multiplies the speed (a missing parameter counts as 1).
    int speedParameterHash() const { return _speedParameterHash; }
    AnimatorState& setSpeedParameter(std::string_view parameterName);

    const AnimatorClip& clip() const { return _clip; }
    AnimatorState& setClip(AnimatorClip clip);

    const std::vector<std::shared_ptr<AnimatorStateBehaviour>>& behaviours() const { return _behaviours; }
    AnimatorState& addBehaviour(std::shared_ptr<AnimatorStateBehaviour> behaviour);

private:
    std::string _name;
    int _hash = 0;
    float _length = 0.f;
    bool _loop = false;
    float _speed = 1.f;
    int _speedParameterHash = 0;
    AnimatorClip _clip;
    std::vector<std::shared_ptr<AnimatorStateBehaviour>> _behaviours;
};

struct AnimatorTransition {
    std::optional<int> from;  // none: from any state
    int to = 0;
    std::optional<int> trigger;
    std::optional<float> exitTime;
    float duration = 0.f;
    // Any-state transitions only: whether it may restart the state already playing.
    bool canTransitionToSelf = true;
};

class AnimatorGraph {
public:
    AnimatorGraph() = default;
    AnimatorGraph(const AnimatorGraph&) = delete;
    AnimatorGraph& operator=(const AnimatorGraph&) = delete;

    // A length of 0 or less plays out at once (normalised time 1).
    AnimatorState& addState(std::string name, float lengthSeconds, bool loop = false);
    AnimatorGraph& setDefaultState(std::string_view name);

    AnimatorGraph& addTransition(std::string_view from, std::string_view to, std::string_view trigger,
                                 float duration = 0.f);
    AnimatorGraph& addAnyStateTransition(std::string_view to, std::string_view trigger, float duration = 0.f,
                                         bool canTransitionToSelf = true);
    // Fires once the source has played to exitTime (normalised).
    AnimatorGraph& addExitTransition(std::string_view from, std::string_view to, float exitTime = 1.f,
                                     float duration = 0.f);
    // The general form; the state and trigger hashes must name states of this graph.
    AnimatorGraph& addTransition(const AnimatorTransition& transition);

    AnimatorGraph& addFloat(std::string_view name, float defaultValue);

    const AnimatorState* findState(int nameHash) const;
    const AnimatorState* findState(std::string_view name) const;
    const AnimatorState* defaultState() const { return _default; }
    const std::deque<AnimatorState>& states() const { return _states; }
    const std::vector<AnimatorTransition>& transitions() const { return _transitions; }
    // Declared float parameters and their defaults, by name hash.
    const std::map<int, float>& floats() const { return _floats; }

private:
    int requireState(std::string_view name) const;

    std::deque<AnimatorState> _states;  // stable addresses: animators point into it
    std::map<int, const AnimatorState*> _byHash;
    const AnimatorState* _default = nullptr;
    std::vector<AnimatorTransition> _transitions;
    std::map<int, float> _floats;
};

}  // namespace engine
