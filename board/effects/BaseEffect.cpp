/*
 * Carries an effect from setup to its single finish. Setup stores a weak target and the callback,
 * Start marks the effect running and switches off the target's animator if it has one, and Finish
 * flips the flags, runs the callback and switches that animator back on. Derived updates feed
 * their progress through Advance and call Finish once it reaches 1.
 */
#include "board/effects/BaseEffect.h"

#include <cmath>

#include "core/di/DiContainer.h"
#include "core/services/IConfigsService.h"
#include "engine/anim/Animator.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"
#include "engine/ui/RectTransform.h"

namespace Blendora::Game::Effects {

using SimpleDI::DiContainer;

BaseEffect::BaseEffect() {
    if (DiContainer::Has<Core::Services::IConfigsService>())
        ConfigsService = DiContainer::Get<Core::Services::IConfigsService>();
}

void BaseEffect::SetTarget(engine::ui::RectTransform* target) {
    _target = target ? target->handleAs<engine::ui::RectTransform>() : engine::Handle<engine::ui::RectTransform>();
}

void BaseEffect::Setup(engine::ui::RectTransform* target, const IEffectParameters*,
                       std::function<void()> finishedCallback) {
    SetTarget(target);
    FinishedCallback = std::move(finishedCallback);
}

void BaseEffect::Start() {
    if (_finished) return;
    _started = true;
    if (engine::ui::RectTransform* target = Target()) {
        if (auto* animator = target->gameObject().get<engine::Animator>()) {
            // Element animations would fight the movement.
            animator->setEnabled(false);
            _animator = animator->handleAs<engine::Animator>();
        }
    }
    OnStarted();
}

void BaseEffect::Finish() {
    if (_finished) return;
    // The callback is moved out and the flags are set before it runs, so a callback that calls
    // Finish again returns at the first check.
    std::function<void()> callback = std::move(FinishedCallback);
    FinishedCallback = nullptr;
    _started = false;
    _finished = true;
    if (callback) callback();
    if (engine::Animator* animator = _animator.lock()) animator->setEnabled(true);
    OnFinished();
}

float BaseEffect::Advance(float progress, float duration) {
    // The negated comparison also catches NaN. With duration 0.5 and a 0.1 frame, progress 0.4
    // becomes 0.6.
    if (!(duration > 0.0f) || !std::isfinite(duration)) return 1.0f;
    const float next = progress + engine::Time::deltaTime() / duration;
    return std::isfinite(next) ? next : 1.0f;
}

}  // namespace Blendora::Game::Effects
