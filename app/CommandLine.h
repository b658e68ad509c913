/*
 * Keeps the help text beside the struct that the parser fills, so a new option needs both a line
 * here and a branch in parseCommandLine.
 */
#pragma once
// The executable's command line: game options and run limits, or nothing (the reason
// printed) when it is wrong.
#include <optional>
#include <string_view>

#include "app/game/GameOptions.h"
#include "app/game/PellucineGame.h"

namespace Pellucine {

// Kept in step by hand: 540x960 repeats the defaults in GameOptions, and 768x1024 the numbers the
// parser sets for --tablet. Developer options are not listed; DevTools::Usage() supplies their
// lines.
inline constexpr std::string_view kUsage =
    "Usage: pellucine [options]\n"
    "  --help               show this text\n"
    "  --headless           no window; render offscreen\n"
    "  --data-dir DIR       keep saves and settings in DIR (default: $PELLUCINE_DATA_DIR,\n"
    "                       else $XDG_DATA_HOME/pellucine, else ~/.local/share/pellucine)\n"
    "  --screenshot FILE    write a frame to FILE (PNG) once the board is on screen, then exit\n"
    "                       (with --frames or --quit-after the run goes on to that limit);\n"
    "                       without a display the picture goes to screenshot.png in the data\n"
    "                       folder anyway, and with no limit the run ends once it is written\n"
    "  --frames N           stop after N frames\n"
    "  --quit-after SECONDS stop after that many seconds\n"
    "  --size WxH           window size in pixels (default 540x960, a phone in portrait)\n"
    "  --tablet             tablet-shaped window (768x1024)\n"
    "  --backend-url URL    the backend to play online against (default: SUPABASE_URL from\n"
    "                       .env or the environment, else none: the developer sandbox)\n"
    "  --sandbox            play the developer sandbox (local saves only) even with a backend\n"
    "  --open-url URL       start as if opened by this link (a sign-in's return link)\n";

// A default-constructed value is what a run without arguments yields. help only records the
// request, so the caller has to act on it.
struct CommandLine {
    bool help = false;
    GameOptions game;
    PellucineGame::RunLimits limits;
};

// Starts at argv[1], taking argv[0] as the program name. A request for help is a filled result, so
// test for nullopt first and then read help.
std::optional<CommandLine> parseCommandLine(int argc, char** argv);

}  // namespace Pellucine
