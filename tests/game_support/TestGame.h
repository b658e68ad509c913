#pragma once
// The options the end-to-end tests start the game with: the executable's own composition on
// a fresh data folder, in the developer sandbox, offscreen, on the test's stepped clock,
// straight onto the board, with no art cache and no sound device (the mixer still runs when
// a test gives it a sink). Without the shell, the board screen alone (its own layout).
#include <filesystem>
#include <memory>

#include "app/game/GameOptions.h"
#include "engine/time/Clock.h"
#include "tests/support/TempDir.h"

namespace testing_support {

inline Pellucine::GameOptions boardInTheSandbox(const std::filesystem::path& dataDir,
                                                std::shared_ptr<engine::IClock> clock, int width, int height,
                                                bool withShell = true) {
    Pellucine::GameOptions options = Pellucine::GameOptions::SandboxBoard(dataDir, std::move(clock), width, height, withShell);
    options.resourcesDir = resourcesDir();
    return options;
}

}  // namespace testing_support
