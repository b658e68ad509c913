/*
 * Reports the start and the end of a window's opening or closing within one call, so the listener
 * has its finished notice before OpenWindow or CloseWindow returns; without a listener nothing
 * happens.
 */
#include "core/animations/WindowDefaultAnimationController.h"

namespace Blendora::Core::Animations {

void WindowDefaultAnimationController::OpenWindow() {
    if (!_listener) return;
    _listener->OnOpenStarted();
    OnOpenEnd();
}

void WindowDefaultAnimationController::CloseWindow() {
    if (!_listener) return;
    _listener->OnCloseStarted();
    OnCloseEnd();
}

void WindowDefaultAnimationController::OnOpenEnd() {
    if (_listener) _listener->OnOpenFinished();
}

void WindowDefaultAnimationController::OnCloseEnd() {
    if (_listener) _listener->OnCloseFinished();
}

}  // namespace Blendora::Core::Animations
