#pragma once
// A save policy that writes only at application quit (once the board has loaded): a request
// for all five records writes them at once, any other request is refused with a log line.
// Not the one the board binds.
#include "board/services/saves/GameSaveOnQuitBase.h"

namespace Blendora::Game::Services::Saves {

class GameSaveOnQuitService final : public GameSaveOnQuitBase {
public:
    GameSaveOnQuitService() : GameSaveOnQuitBase("GameSaveOnQuitService") {}

    // All: writes the five records before it returns; any other value writes nothing.
    engine::Task<> Save(Core::Saves::GameSaveType saveType) override;
};

}  // namespace Blendora::Game::Services::Saves
