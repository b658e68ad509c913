#pragma once
// Hides a window when made; finishes once it is Hidden (see WindowCommand).
#include "core/windows/commands/WindowCommand.h"

namespace Blendora::Core::WindowSystem::Commands {

class WindowHideCommand final : public WindowCommand {
public:
    explicit WindowHideCommand(std::shared_ptr<Windows::IWindowPresenter> presenter);

protected:
    void Begin(Windows::IWindowPresenter& presenter) override { presenter.Hide(); }
};

}  // namespace Blendora::Core::WindowSystem::Commands
