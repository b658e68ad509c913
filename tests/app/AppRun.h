#pragma once
// Runs the real executable the way a player's machine without a display would: no
// $DISPLAY or $WAYLAND_DISPLAY (the window falls back to offscreen rendering), the software
// renderer, and a real time-out, so a run that never ends fails the test instead of hanging it.
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

#include "board/saves/UserData.h"

#include "tests/support/TempDir.h"

namespace app_tests {

struct AppRun {
    static constexpr int kTimedOut = 124;  // what timeout(1) gives for a run it had to stop

    int exitCode = -1;
    std::string output;  // stdout and stderr together
};

// Runs `pellucine <arguments>` in dir. `environment` adds NAME=value words (for example a
// data folder or a display) to the clean environment.
AppRun runPellucine(const testing_support::TempDir& dir, const std::string& arguments,
                    const std::string& environment = "", std::chrono::seconds timeout = std::chrono::seconds(45));

// The profile record a run left in its data folder.
std::optional<Blendora::Game::User::UserData> savedUser(const std::filesystem::path& dataDir);

}  // namespace app_tests
