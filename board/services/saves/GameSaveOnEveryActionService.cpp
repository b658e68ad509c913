/*
 * Runs the gathering and writing of each request synchronously inside the coroutine body, awaiting
 * nothing.
 */
#include "board/services/saves/GameSaveOnEveryActionService.h"

namespace Blendora::Game::Services::Saves {

engine::Task<> GameSaveOnEveryActionService::Save(Core::Saves::GameSaveType saveType) {
    Write(saveType);
    co_return;
}

}  // namespace Blendora::Game::Services::Saves
