#pragma once
// A behaviour attached to states of an animator graph. The graph is shared by every animator
// that plays it, and so is each behaviour instance: per-animator facts belong in the
// animator argument (or in tables keyed by it), never in the behaviour's own fields alone.
//
// Enter is called when a state starts (a transition's destination at its start), update on
// every animator step while the state plays (also while it is a transition's source or
// destination), exit when it stops (a transition's source at its end).
#include "engine/anim/AnimatorStateInfo.h"

namespace engine {

class Animator;

class AnimatorStateBehaviour {
public:
    virtual ~AnimatorStateBehaviour() = default;

    virtual void onStateEnter(Animator& /*animator*/, const AnimatorStateInfo& /*state*/, int /*layer*/) {}
    virtual void onStateUpdate(Animator& /*animator*/, const AnimatorStateInfo& /*state*/, int /*layer*/) {}
    virtual void onStateExit(Animator& /*animator*/, const AnimatorStateInfo& /*state*/, int /*layer*/) {}
};

}  // namespace engine
