// The desktop shell: reads the command line and runs the game in a window (or offscreen when
// there is no display) until quit, a frame or time limit, or a screenshot that ends the run.
// Everything else is the game's own composition root (app/game).
#include <atomic>
#include <csignal>
#include <cstdio>
#include <string>

#include "app/CommandLine.h"
#include "app/game/DevTools.h"
#include "app/game/PellucineGame.h"
#include "engine/platform/ProcessMemory.h"
#include "engine/tasks/WorkerPool.h"

namespace {
std::atomic<bool> g_stop{false};
void onSignal(int) { g_stop = true; }
}  // namespace

int main(int argc, char** argv) {
    // Before any thread exists: arenas are handed out as threads first allocate.
    engine::ProcessMemory::configureAllocator();
    const auto parsed = Pellucine::parseCommandLine(argc, argv);
    if (!parsed) {
        std::fputs(Pellucine::kUsage.data(), stderr);
        std::fputs(std::string(Pellucine::DevTools::Usage()).c_str(), stderr);
        return 2;
    }
    if (parsed->help) {
        std::fputs(Pellucine::kUsage.data(), stdout);
        std::fputs(std::string(Pellucine::DevTools::Usage()).c_str(), stdout);
        return 0;
    }
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);

    int exitCode = 1;
    {
        Pellucine::PellucineGame game(parsed->game);
        std::string failure;
        if (!game.start(&failure)) {
            std::fprintf(stderr, "pellucine: %s\n", failure.c_str());
        } else {
            if (game.offscreen())
                std::printf("pellucine: no window, rendering offscreen (%dx%d)\n", game.width(), game.height());
            Pellucine::PellucineGame::RunLimits limits = parsed->limits;
            limits.stop = &g_stop;
            exitCode = game.run(limits);
        }
    }
    // The game is gone: its workers end now rather than among the exit handlers.
    engine::WorkerPool::shutdown();
    return exitCode;
}
