#pragma once
// Shared by every element animator: leaving the Hint state resets the element view's
// state, so its presenter knows the hint pulse is over.
#include <memory>

#include "engine/anim/AnimatorGraph.h"
#include "engine/anim/AnimatorStateBehaviour.h"

namespace Blendora::Game::Field::Elements::Animations {

class FieldElementStateMachineBehaviour final : public engine::AnimatorStateBehaviour {
public:
    void onStateExit(engine::Animator& animator, const engine::AnimatorStateInfo& state, int layer) override;

    // The graph every element view plays: a resting "Idle" and a one-shot "Hint" pulse
    // (scale up and back, twice), entered on the "Hint" trigger and left back to Idle.
    static std::shared_ptr<const engine::AnimatorGraph> ElementGraph();
};

}  // namespace Blendora::Game::Field::Elements::Animations
