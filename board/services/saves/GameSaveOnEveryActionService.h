#pragma once
// A save policy that writes the records a request names at once, in the fixed order, and
// all five when the application quits (once the board has loaded). Not the one the board
// binds: every action costs a write.
#include "board/services/saves/GameSaveOnQuitBase.h"

namespace Blendora::Game::Services::Saves {

class GameSaveOnEveryActionService final : public GameSaveOnQuitBase {
public:
    GameSaveOnEveryActionService() : GameSaveOnQuitBase("GameSaveOnEveryActionService") {}

    // Writes the records the value names before it returns.
    engine::Task<> Save(Core::Saves::GameSaveType saveType) override;
};

}  // namespace Blendora::Game::Services::Saves
