/*
 * Detects when a window graph's state has played through and tells the controller beside the
 * animator. Entering a state arms the animator's entry in a table shared by all instances, later
 * updates watch the state's time, and the first one that qualifies disarms the entry and
 * dispatches on the state's name hash. Lookups and sweeps drop entries whose animator has died.
 */
#include "core/animations/AnimatorStateMachineBehaviour.h"

#include <map>
#include <memory>

#include "core/animations/AnimationWindowStates.h"
#include "core/animations/IWindowAnimationController.h"
#include "engine/anim/Animator.h"
#include "engine/scene/GameObject.h"

namespace Blendora::Core::Animations {

namespace {

struct Entry {
    std::weak_ptr<void> life;
    bool active = false;
};

std::map<const engine::Animator*, Entry>& activeAnimators() {
    static std::map<const engine::Animator*, Entry> table;
    return table;
}

void sweep() {
    std::erase_if(activeAnimators(), [](const auto& item) { return item.second.life.expired(); });
}

// The live entry of this animator, or null.
Entry* entryOf(const engine::Animator& animator) {
    auto& table = activeAnimators();
    auto it = table.find(&animator);
    if (it == table.end()) return nullptr;
    if (it->second.life.expired()) {
        table.erase(it);
        return nullptr;
    }
    return &it->second;
}

}  // namespace

void AnimatorStateMachineBehaviour::onStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo&,
                                                 int) {
    sweep();
    // There is one entry per animator, not per state or layer: entering "Close" before "Open" has
    // reported its end re-arms the same entry, which then reports once.
    activeAnimators()[&animator] = Entry{animator.lifeToken(), true};
}

void AnimatorStateMachineBehaviour::onStateUpdate(engine::Animator& animator, const engine::AnimatorStateInfo& state,
                                                  int layer) {
    Entry* entry = entryOf(animator);
    if (!entry || !entry->active) return;
    // A state at 0.8 keeps waiting, as does one at 1.0 that is still in a transition; at 1.02
    // outside a transition it goes on to report.
    if (state.normalizedTime < 1.f || animator.isInTransition(layer)) return;
    // Disarmed before the report, so IsActive already answers false inside the controller's
    // callback, and later updates past 1 do not report again.
    entry->active = false;
    CheckForEnd(animator, state);
}

void AnimatorStateMachineBehaviour::CheckForEnd(engine::Animator& animator, const engine::AnimatorStateInfo& state) {
    auto* controller = animator.gameObject().get<IWindowAnimationController>();
    if (!controller) return;
    if (state.shortNameHash == AnimationWindowStates::Open)
        controller->OnOpenEnd();
    else if (state.shortNameHash == AnimationWindowStates::Close)
        controller->OnCloseEnd();
}

bool AnimatorStateMachineBehaviour::IsActive(const engine::Animator& animator) {
    const Entry* entry = entryOf(animator);
    return entry && entry->active;
}

size_t AnimatorStateMachineBehaviour::ActiveAnimatorsCount() {
    sweep();
    return activeAnimators().size();
}

}  // namespace Blendora::Core::Animations
