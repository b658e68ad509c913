#pragma once
// Plays an animator graph on its object: one current state (and, during a transition, the
// next one), triggers waiting to be consumed, float parameters. It steps every frame on the
// scaled frame time while its object is active; tests may call step themselves.
//
// Each step, in order: the default state is entered if nothing plays yet; when no
// transition runs, the first transition whose conditions hold starts (its trigger is
// consumed; the destination is entered now, the source exits when the blend is over, at
// once for a duration of 0); the playing states advance; the clip is applied (the
// destination's during a blend); behaviours of the playing states get their update; a blend
// whose time is up ends.
//
// play switches at once: whatever plays exits, the new state enters. A behaviour may call
// play, set triggers or change the graph from any callback; the step then stops where it is.
// The animator has one layer, 0; other layers answer as if nothing played.
#include <map>
#include <memory>
#include <set>
#include <string_view>

#include "engine/anim/AnimatorGraph.h"
#include "engine/anim/AnimatorStateInfo.h"
#include "engine/scene/Component.h"

namespace engine {

class Animator final : public Component {
public:
    // Stable 32-bit hash of a state, trigger or parameter name.
    static constexpr int stringToHash(std::string_view name) { return animatorNameHash(name); }

    Animator() = default;
    explicit Animator(std::shared_ptr<const AnimatorGraph> graph);

    const std::shared_ptr<const AnimatorGraph>& graph() const { return _graph; }
    // Starts over on the new graph: nothing plays, no triggers, parameters at their defaults.
    void setGraph(std::shared_ptr<const AnimatorGraph> graph);

    void setTrigger(std::string_view name) { setTrigger(stringToHash(name)); }
    void setTrigger(int hash) { _triggers.insert(hash); }
    void resetTrigger(std::string_view name) { resetTrigger(stringToHash(name)); }
    void resetTrigger(int hash) { _triggers.erase(hash); }
    bool isTriggerSet(int hash) const { return _triggers.count(hash) > 0; }

    void setFloat(std::string_view name, float value) { setFloat(stringToHash(name), value); }
    void setFloat(int hash, float value) { _floats[hash] = value; }
    // 0 for a parameter that was neither declared nor set.
    float getFloat(std::string_view name) const { return getFloat(stringToHash(name)); }
    float getFloat(int hash) const;

    // Plays the state from normalizedTime at once; false (logged) for an unknown state or layer.
    bool play(std::string_view stateName, int layer = 0, float normalizedTime = 0.f);
    bool play(int stateHash, int layer = 0, float normalizedTime = 0.f);

    bool hasState(int stateHash) const { return _graph && _graph->findState(stateHash); }
    // The playing state (the source during a transition); before the first step, the
    // default state at time 0; an all-zero record when there is none.
    AnimatorStateInfo currentStateInfo(int layer = 0) const;
    // A transition's destination; an all-zero record when no transition runs.
    AnimatorStateInfo nextStateInfo(int layer = 0) const;
    bool isInTransition(int layer = 0) const { return layer == 0 && _next.state != nullptr; }

    // Multiplies every state's speed.
    float speed() const { return _speed; }
    void setSpeed(float speed) { _speed = speed; }

    // Advances by deltaTime seconds of frame time.
    void step(float deltaTime);

protected:
    void update() override;

private:
    struct Playing {
        const AnimatorState* state = nullptr;
        float time = 0.f;  // seconds of state time
    };

    AnimatorStateInfo infoOf(const Playing& playing) const;
    float speedOf(const AnimatorState& state) const;
    const AnimatorTransition* findTransition() const;
    // Each returns false when a behaviour changed the animator meanwhile.
    bool enter(const Playing& playing);
    bool exit(const Playing& playing);
    bool updateBehaviours(const Playing& playing);
    using BehaviourHook = void (AnimatorStateBehaviour::*)(Animator&, const AnimatorStateInfo&, int);
    bool notifyBehaviours(const Playing& playing, BehaviourHook hook);
    bool startTransition(const AnimatorTransition& transition);
    bool finishTransition();
    void applyClip();

    // Not saved: an animator starts from its graph's default state.
    std::shared_ptr<const AnimatorGraph> _graph;
    Playing _current;
    Playing _next;
    float _transitionDuration = 0.f;
    float _transitionElapsed = 0.f;
    std::set<int> _triggers;
    std::map<int, float> _floats;
    float _speed = 1.f;
    // Bumped by every change of what plays; a step compares it after each callback.
    unsigned long long _generation = 0;
};

}  // namespace engine
