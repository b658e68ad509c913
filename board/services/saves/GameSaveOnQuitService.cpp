/*
 * Compares the request with All as a whole, so a combination of fewer flags is logged and dropped
 * just like a single flag.
 */
#include "board/services/saves/GameSaveOnQuitService.h"

#include "engine/log/Log.h"

namespace Blendora::Game::Services::Saves {

using Core::Saves::GameSaveType;

engine::Task<> GameSaveOnQuitService::Save(GameSaveType saveType) {
    if (saveType == GameSaveType::All)
        Write(saveType);
    else
        engine::Log::info("[GameSaveOnQuitService] This save strategy works only on application quit.");
    co_return;
}

}  // namespace Blendora::Game::Services::Saves
