/*
 * Turns element states into animator calls by way of one table of name hashes. SetState looks the
 * state up and drives the animator found in awake; onDisable reports back to the listener given in
 * Initialize. Until awake has found an animator, SetState does nothing.
 */
#include "board/view/elements/FieldElementAnimationController.h"

#include "engine/anim/Animator.h"
#include "engine/scene/GameObject.h"

namespace Blendora::Game::Field::Elements::Animations {

using Core::FieldElements::FieldElementState;

const std::map<FieldElementState, int>& FieldElementAnimationController::StatesHash() {
    static const std::map<FieldElementState, int> table{
        {FieldElementState::Idle, engine::Animator::stringToHash("Idle")},
        {FieldElementState::Hint, engine::Animator::stringToHash("Hint")},
    };
    return table;
}

int FieldElementAnimationController::GetFieldElementState(FieldElementState state) {
    auto it = StatesHash().find(state);
    return it == StatesHash().end() ? 0 : it->second;
}

void FieldElementAnimationController::awake() {
    if (auto* animator = gameObject().get<engine::Animator>()) _animator = animator->handleAs<engine::Animator>();
}

void FieldElementAnimationController::Initialize(Core::Animations::IAnimationListener* listener) { _listener = listener; }

void FieldElementAnimationController::SetState(const Core::Animations::AnimationStateValue& value) {
    // The value carries its own type, so a state of some other enum is dropped here before it can
    // be read as a FieldElementState.
    if (!value.Is<FieldElementState>()) return;
    const auto state = value.As<FieldElementState>();
    auto it = StatesHash().find(state);
    if (it == StatesHash().end()) return;
    engine::Animator* animator = _animator.lock();
    if (!animator) return;
    // The same hash serves as trigger name and state name, so the graph's trigger must be called
    // "Hint" too.
    if (state == FieldElementState::Hint)
        animator->setTrigger(it->second);
    else
        animator->play(it->second);
}

void FieldElementAnimationController::onDisable() {
    if (_listener) _listener->ResetAnimationState();
}

}  // namespace Blendora::Game::Field::Elements::Animations
