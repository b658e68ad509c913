#pragma once
// The options the end-to-end tests start the game with: the executable's own composition on
// a fresh data folder, in the developer sandbox, offscreen, on the test's stepped clock,
// straight onto the board, with no art cache and no sound device (the mixer still runs when
// a test gives it a sink). Without the shell, the board screen alone (its own layout).
#include <filesystem>
#include <memory>
#include <string>
#include <utility>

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

// The game as a player starts it online with --backend-url: the boot scene first, offscreen, on
// the test's stepped clock, with no art cache and no sound device.
inline Pellucine::GameOptions onlineGame(const std::filesystem::path& dataDir, std::shared_ptr<engine::IClock> clock,
                                         int width, int height, std::string backendUrl) {
    Pellucine::GameOptions options;
    options.dataDir = dataDir;
    options.resourcesDir = resourcesDir();
    options.backendUrl = std::move(backendUrl);
    options.headless = true;
    options.width = width;
    options.height = height;
    options.clock = std::move(clock);
    options.artCache = false;
    options.soundDevice = false;
    return options;
}

}  // namespace testing_support
