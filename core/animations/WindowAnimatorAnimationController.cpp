/*
 * Turns open and close requests into animator triggers and passes the progress on to the listener.
 * Each request first announces the start, then sets its trigger; the end arrives later through
 * OnOpenEnd or OnCloseEnd. Without an animator the request calls that same end method itself, so
 * the listener gets the same two notices in the same order.
 */
#include "core/animations/WindowAnimatorAnimationController.h"

#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"

namespace Blendora::Core::Animations {

// Members are initialised in declaration order, so the strings must stay declared before the
// hashes. The hashes read the members because the parameters have already been moved from.
WindowAnimatorAnimationController::WindowAnimatorAnimationController(std::string openTrigger,
                                                                     std::string closeTrigger)
    : _openTrigger(std::move(openTrigger)),
      _closeTrigger(std::move(closeTrigger)),
      _openHash(engine::Animator::stringToHash(_openTrigger)),
      _closeHash(engine::Animator::stringToHash(_closeTrigger)) {}

void WindowAnimatorAnimationController::awake() { animator(); }

engine::Animator* WindowAnimatorAnimationController::animator() {
    if (engine::Animator* live = _animator.lock()) return live;
    engine::Animator* found = gameObject().get<engine::Animator>();
    _animator = found ? found->handleAs<engine::Animator>() : engine::Handle<engine::Animator>();
    return found;
}

// The cast finds out whether the listener is also a scene component, whose life token can then be
// watched. A null listener gives a null component and simply leaves no one to notify.
void WindowAnimatorAnimationController::Initialize(IWindowAnimationListener* listener) {
    _listener = listener;
    auto* component = dynamic_cast<engine::Component*>(listener);
    _listenerIsComponent = component != nullptr;
    _listenerLife = component ? component->lifeToken() : std::weak_ptr<void>();
}

// An expired token alone cannot tell a destroyed component from a listener that never had one,
// hence the separate flag. A listener that is not a component is returned unchecked, so it must
// stay alive while it is set here.
IWindowAnimationListener* WindowAnimatorAnimationController::listener() const {
    if (_listenerIsComponent && _listenerLife.expired()) return nullptr;
    return _listener;
}

void WindowAnimatorAnimationController::OpenWindow() {
    if (auto* l = listener()) l->OnOpenStarted();
    if (engine::Animator* a = animator()) {
        a->setTrigger(_openHash);
        return;
    }
    engine::Log::error("[WindowAnimatorAnimationController] No animator on " + gameObject().name() +
                       "; the window opens without its animation.");
    OnOpenEnd();
}

void WindowAnimatorAnimationController::CloseWindow() {
    if (auto* l = listener()) l->OnCloseStarted();
    if (engine::Animator* a = animator()) {
        a->setTrigger(_closeHash);
        return;
    }
    engine::Log::error("[WindowAnimatorAnimationController] No animator on " + gameObject().name() +
                       "; the window closes without its animation.");
    OnCloseEnd();
}

void WindowAnimatorAnimationController::OnOpenEnd() {
    if (auto* l = listener()) l->OnOpenFinished();
}

void WindowAnimatorAnimationController::OnCloseEnd() {
    if (auto* l = listener()) l->OnCloseFinished();
}

}  // namespace Blendora::Core::Animations
