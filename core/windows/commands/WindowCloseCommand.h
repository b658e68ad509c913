#pragma once
// Closes (and so destroys) a window when made; finishes once it is Closed (see WindowCommand).
#include "core/windows/commands/WindowCommand.h"

namespace Blendora::Core::WindowSystem::Commands {

class WindowCloseCommand final : public WindowCommand {
public:
    explicit WindowCloseCommand(std::shared_ptr<Windows::IWindowPresenter> presenter);

protected:
    void Begin(Windows::IWindowPresenter& presenter) override { presenter.Close(); }
};

}  // namespace Blendora::Core::WindowSystem::Commands
