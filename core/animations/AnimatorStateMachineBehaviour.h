#pragma once
// Attached to the "Open" and "Close" states of window graphs; one instance serves every
// animator that plays the graph. Entering a state marks its animator active; the first update
// on which the state has played through (normalised time at least 1) outside a transition
// marks it inactive and reports the end to the IWindowAnimationController on the animator's
// own object: OnOpenEnd for "Open", OnCloseEnd for "Close", nothing for any other state. So
// each entry reports its end at most once.
//
// ActiveAnimators is process-wide and keyed by animator, but remembers each animator's life:
// an entry whose animator is gone is never read (a new animator at the same address starts
// clean) and is swept out on the next entry. Main thread only.
#include <cstddef>

#include "engine/anim/AnimatorStateBehaviour.h"

namespace Blendora::Core::Animations {

class AnimatorStateMachineBehaviour : public engine::AnimatorStateBehaviour {
public:
    void onStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo& state, int layer) override;
    void onStateUpdate(engine::Animator& animator, const engine::AnimatorStateInfo& state, int layer) override;

    // ActiveAnimators: whether the animator's current entry has yet to report its end.
    static bool IsActive(const engine::Animator& animator);
    // Entries of live animators.
    static size_t ActiveAnimatorsCount();

private:
    static void CheckForEnd(engine::Animator& animator, const engine::AnimatorStateInfo& state);
};

}  // namespace Blendora::Core::Animations
