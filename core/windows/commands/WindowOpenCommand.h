#pragma once
// Opens (or re-opens) a window when made; finishes once it is Opened (see WindowCommand).
#include "core/windows/commands/WindowCommand.h"

namespace Blendora::Core::WindowSystem::Commands {

class WindowOpenCommand final : public WindowCommand {
public:
    explicit WindowOpenCommand(std::shared_ptr<Windows::IWindowPresenter> presenter);

protected:
    void Begin(Windows::IWindowPresenter& presenter) override { presenter.Show(); }
};

}  // namespace Blendora::Core::WindowSystem::Commands
