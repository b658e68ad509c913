/*
 * Pairs Opening with Opened and calls Start last, once the base holds the presenter that Begin
 * will show.
 */
#include "core/windows/commands/WindowOpenCommand.h"

namespace Blendora::Core::WindowSystem::Commands {

WindowOpenCommand::WindowOpenCommand(std::shared_ptr<Windows::IWindowPresenter> presenter)
    : WindowCommand(std::move(presenter), Windows::WindowState::Opening, Windows::WindowState::Opened) {
    Start();
}

}  // namespace Blendora::Core::WindowSystem::Commands
