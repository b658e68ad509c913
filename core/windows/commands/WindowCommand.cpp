/*
 * Drives a window transition by polling: Start joins the relay and picks between Finish and Begin,
 * then Update checks the presenter's state. With a null presenter both stop before reading any
 * state.
 */
#include "core/windows/commands/WindowCommand.h"

#include "core/helpers/MonoEventsListener.h"

namespace Blendora::Core::WindowSystem::Commands {

using Windows::WindowState;

WindowCommand::WindowCommand(std::shared_ptr<Windows::IWindowPresenter> presenter, WindowState transitional,
                             WindowState target)
    : _presenter(std::move(presenter)), _transitional(transitional), _target(target) {}

WindowCommand::~WindowCommand() = default;  // the relay handler base unsubscribes

void WindowCommand::Start() {
    Helpers::MonoEventsListener::Instance().SubscribeOnUpdate(this);
    _subscribed = true;
    if (!_presenter) return;
    const WindowState state = _presenter->State();
    if (state == _transitional || state == _target)
        Finish();
    else
        Begin(*_presenter);
}

void WindowCommand::Update() {
    if (!_presenter) return;
    const WindowState state = _presenter->State();
    const bool reached = state == _target;
    // For Closing to Closed, reading Opened ends the wait, so Begin must have changed the state
    // before the next Update.
    const bool unreachable = state != _transitional || !_presenter->HasView();
    if (!reached && !unreachable) return;
    // Released before Finish, so a later or nested Update stops at the null check.
    _presenter.reset();
    Finish();
}

void WindowCommand::OnDispose() {
    if (!_subscribed) return;
    _subscribed = false;
    if (Helpers::MonoEventsListener::HasInstance())
        Helpers::MonoEventsListener::Instance().UnsubscribeFromUpdate(this);
}

}  // namespace Blendora::Core::WindowSystem::Commands
