/*
 * Records developer command-line options in GameOptions, then acts on them once a session exists.
 * ParseOption only edits the options and registers nothing; Bind reads the collected cheats, so it
 * has to run after parsing. Bind checks the session itself, not the sandbox flag that parsing
 * sets.
 */
#include "app/game/DevTools.h"

#include <cstdio>
#include <memory>

#include "account/auth/PlayerSessionData.h"
#include "board/root/GameRoot.h"
#include "creature_screens/testing/Morble2DFigureSource.h"
#include "creature_screens/testing/MorbleMixer2D3DTestScene.h"
#include "shell/cheats/DevCheatWebBridge.h"

namespace Pellucine::DevTools {

void Bind(const GameOptions& options) {
    // The cheats and the test screen exist only in the developer sandbox; an online session
    // never gets them, whatever the command line asked.
    if (!Drevikon::Auth::PlayerSessionData::Instance().IsSandboxSession()) return;
    Drevikon::DebugSystem::DevCheatWebBridge::ExtendScene(Blendora::Game::GameRoot::SceneName, options.cheats);
    // Registered even without --test-screen, which only picks the first scene.
    Drevikon::Vozerud::Testing::MorbleMixer2D3DTestScene::Register(
        std::make_shared<Drevikon::Vozerud::Testing::Morble2DFigureSource>());
}

// usedValue tells the caller whether value belongs to this option: "--cheat gold:500" sets it,
// "--test-screen" leaves it false.
Option ParseOption(std::string_view arg, const char* value, GameOptions& options, bool& usedValue) {
    usedValue = false;
    if (arg == "--cheat") {
        usedValue = true;
        // A null or empty value is rejected before options changes.
        if (!value || !*value) return std::fprintf(stderr, "--cheat needs a command\n"), Option::Malformed;
        // Appending keeps repeated cheats in command-line order; their text isn't checked here.
        options.cheats.emplace_back(value);
        options.sandbox = true;
        return Option::Taken;
    }
    if (arg == "--test-screen") {
        options.firstScene = Drevikon::Vozerud::Testing::MorbleMixer2D3DTestScene::SceneName;
        options.sandbox = true;
        return Option::Taken;
    }
    return Option::NotOurs;
}

std::string_view Usage() {
    return "developer tools (this build only; each implies --sandbox):\n"
           "  --cheat COMMAND      run a developer command once the board has loaded, e.g. gold:500,\n"
           "                       energy:20, level:3, checkpoint5, checkpoint15, cooldowns (repeatable)\n"
           "  --test-screen        open the 2D and 3D creature test screen instead of the game\n";
}

}  // namespace Pellucine::DevTools
