#pragma once
// What the game is started with: where it keeps its files, which backend it talks to, how it
// is shown, what clock it runs on and where its sound goes. The executable fills it from the
// command line; tests and benches fill it in code. Every field has the executable's default.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class IClock;
}

namespace Pellucine {

struct GameOptions {
    // Saves and settings; empty: $PELLUCINE_DATA_DIR, else the XDG data folder.
    std::filesystem::path dataDir;
    // The game's assets; empty: $PELLUCINE_RESOURCES_DIR, else "resources" in the working
    // folder, else the folder the program was built from.
    std::filesystem::path resourcesDir;

    // The backend to play online against; none: the .env files and the environment decide.
    std::optional<std::string> backendUrl;
    // The developer sandbox even with a backend configured.
    bool sandbox = false;
    // Start as if opened by this link (a sign-in's return link).
    std::string openUrl;

    // Never open a window, even with a display: render offscreen.
    bool headless = false;
    int width = 540;
    int height = 960;

    // Where the first scene is: the boot scene's sign-in road, or straight onto the board in the
    // session already prepared (tests that play the board need no sign-in).
    enum class Start { Boot, Board };
    Start start = Start::Boot;

    // The parts of the game: the shell's frame around the board (top bar, tabs, bottom sheet,
    // the mall behind it, the sounds) or, for tests of the board screen's own layout, the
    // board screen alone.
    bool shell = true;

    // The first scene by name instead (a developer tools build's test screen); empty: as above.
    std::string firstScene;
    // Developer commands ("gold:500", "checkpoint5", ...) run once the board has loaded; a
    // developer tools build runs them in the developer sandbox only, others never.
    std::vector<std::string> cheats;

    // The frame clock; null: real time.
    std::shared_ptr<engine::IClock> clock;
    // Icons drawn by an earlier run come back from the data folder's art cache.
    bool artCache = true;
    // Sound on the machine's device (else SDL's dummy driver); false: no device is opened and
    // the mixer runs only when a caller gives it a sink.
    bool soundDevice = true;

    // The part of the game the end-to-end tests and benches play: the developer sandbox on
    // a fresh folder, offscreen, on the caller's clock, straight onto the board, with no art
    // cache and no sound device; with or without the shell's frame.
    static GameOptions SandboxBoard(std::filesystem::path dataDir, std::shared_ptr<engine::IClock> clock, int width,
                                    int height, bool withShell = true) {
        GameOptions options;
        options.dataDir = std::move(dataDir);
        options.sandbox = true;
        options.headless = true;
        options.width = width;
        options.height = height;
        options.start = Start::Board;
        options.shell = withShell;
        options.clock = std::move(clock);
        options.artCache = false;
        options.soundDevice = false;
        return options;
    }
};

}  // namespace Pellucine
