/*
 * Forwards state requests to the animator on the same object, played by name or by hash. The
 * animator is looked up through a cached handle on each request, and a request that finds none
 * logs an error and is dropped.
 */
#include "core/animations/AnimatorStateController.h"

#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"

namespace Blendora::Core::Animations {

void AnimatorStateController::awake() { animator(); }

engine::Animator* AnimatorStateController::animator() {
    if (engine::Animator* live = _animator.lock()) return live;
    engine::Animator* found = gameObject().get<engine::Animator>();
    _animator = found ? found->handleAs<engine::Animator>() : engine::Handle<engine::Animator>();
    return found;
}

namespace {

void reportMissing(const engine::Component& controller) {
    engine::Log::error("[AnimatorStateController] No animator on " + controller.gameObject().name() + ".");
}

}  // namespace

void AnimatorStateController::SetState(std::string_view stateName) {
    if (engine::Animator* a = animator())
        a->play(stateName);
    else
        reportMissing(*this);
}

void AnimatorStateController::SetState(int stateHash) {
    if (engine::Animator* a = animator())
        a->play(stateHash);
    else
        reportMissing(*this);
}

// Only the name is used, so FieldElementState::Hint plays the state "Hint" and its number 1 plays
// no part.
void AnimatorStateController::SetState(const AnimationStateValue& value) { SetState(std::string_view(value.Name)); }

}  // namespace Blendora::Core::Animations
