/*
 * Waits on Hiding and Hidden; Start runs in this constructor because the base constructor could
 * not reach this Begin.
 */
#include "core/windows/commands/WindowHideCommand.h"

namespace Blendora::Core::WindowSystem::Commands {

WindowHideCommand::WindowHideCommand(std::shared_ptr<Windows::IWindowPresenter> presenter)
    : WindowCommand(std::move(presenter), Windows::WindowState::Hiding, Windows::WindowState::Hidden) {
    Start();
}

}  // namespace Blendora::Core::WindowSystem::Commands
