/*
 * Hands the user service its start-up state: the constructor takes both services from the
 * container, and Work restores a loaded profile or asks for a new one.
 */
#include "board/root/commands/PrepareUserCommand.h"

#include "board/root/commands/StartupFault.h"
#include "board/saves/UserData.h"
#include "core/di/DiContainer.h"

namespace Blendora::Game::Commands {

using SimpleDI::DiContainer;

PrepareUserCommand::PrepareUserCommand()
    : _loadService(DiContainer::Get<Core::Services::IGameLoadService>()),
      _userService(DiContainer::Get<Core::Services::IUserService>()) {}

void PrepareUserCommand::Work() {
    // Both pointers are used unguarded below, so either one being null stops the step here.
    if (!_loadService || !_userService) throw StartupFault("the load service or the user service is missing");
    if (auto user = _loadService->Load<User::UserData>())
        _userService->SetupUser(*user);
    else
        _userService->CreateUser();
}

}  // namespace Blendora::Game::Commands
