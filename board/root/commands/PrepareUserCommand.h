#pragma once
// Brings the player profile from the saved user record, or makes the first one.
#include "board/root/commands/StartupCommand.h"
#include "core/services/IGameLoadService.h"
#include "core/services/IUserService.h"

namespace Blendora::Game::Commands {

class PrepareUserCommand final : public StartupCommand {
public:
    PrepareUserCommand();

protected:
    void Work() override;

private:
    Core::Services::IGameLoadService* _loadService = nullptr;
    Core::Services::IUserService* _userService = nullptr;
};

}  // namespace Blendora::Game::Commands
