/*
 * Binds the command to Closing and Closed, then calls Start here, where Begin already dispatches
 * to this class.
 */
#include "core/windows/commands/WindowCloseCommand.h"

namespace Blendora::Core::WindowSystem::Commands {

WindowCloseCommand::WindowCloseCommand(std::shared_ptr<Windows::IWindowPresenter> presenter)
    : WindowCommand(std::move(presenter), Windows::WindowState::Closing, Windows::WindowState::Closed) {
    Start();
}

}  // namespace Blendora::Core::WindowSystem::Commands
