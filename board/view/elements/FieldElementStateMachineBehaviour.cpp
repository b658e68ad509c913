/*
 * Builds the animator graph for element views and reports the end of its hint pulse to the view it
 * played on.
 */
#include "board/view/elements/FieldElementStateMachineBehaviour.h"

#include "core/services/IFieldElementView.h"
#include "engine/anim/Animator.h"
#include "engine/scene/GameObject.h"

namespace Blendora::Game::Field::Elements::Animations {

void FieldElementStateMachineBehaviour::onStateExit(engine::Animator& animator, const engine::AnimatorStateInfo& state,
                                                    int) {
    if (state.shortNameHash != engine::Animator::stringToHash("Hint")) return;
    // One behaviour object serves all animators of the graph, so the element is found through the
    // animator passed in and nothing is stored here.
    if (auto* view = animator.gameObject().get<Core::FieldElements::IFieldElementView>()) view->ResetState();
}

std::shared_ptr<const engine::AnimatorGraph> FieldElementStateMachineBehaviour::ElementGraph() {
    // Built once on first use and then shared as const. The state names must match those hashed in
    // FieldElementAnimationController.
    static const std::shared_ptr<const engine::AnimatorGraph> graph = [] {
        auto g = std::make_shared<engine::AnimatorGraph>();
        auto behaviour = std::make_shared<FieldElementStateMachineBehaviour>();
        g->addState("Idle", 1.0f, true);
        // Scale peaks at 1.14 a quarter and three quarters of the way through, and starts and ends
        // at 1, so the change to Idle does not jump.
        engine::AnimationCurve pulse({{0.0f, 1.0f}, {0.25f, 1.14f}, {0.5f, 1.0f}, {0.75f, 1.14f}, {1.0f, 1.0f}});
        engine::AnimatorClip clip;
        clip.addScaleCurve(pulse);
        g->addState("Hint", 0.9f).setClip(std::move(clip)).addBehaviour(behaviour);
        g->addAnyStateTransition("Hint", "Hint");
        g->addExitTransition("Hint", "Idle", 1.0f);
        return g;
    }();
    return graph;
}

}  // namespace Blendora::Game::Field::Elements::Animations
