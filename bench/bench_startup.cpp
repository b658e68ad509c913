// Start-up to a playable board on the shipped level, headless, with all five board records
// present (a returning player): the whole process (window set-up included) until it reports
// the board has loaded, and the board scene alone inside one process.
#include <benchmark/benchmark.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "board/messages/LoadedGameMessage.h"
#include "board/root/GameRoot.h"
#include "core/di/DiContainer.h"
#include "core/messages/IMessageBus.h"
#include "engine/io/DataDirectory.h"
#include "engine/log/Log.h"
#include "engine/loop/FrameLoop.h"
#include "engine/resources/Resources.h"
#include "engine/scene/SceneManager.h"
#include "engine/tasks/TaskScheduler.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Blendora::SimpleDI::DiContainer;

fs::path freshFolder() {
    std::string pattern = (fs::temp_directory_path() / "pellucine-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return {};
    return pattern;
}

// Loads the board scene and runs frames on the real clock until the board has loaded.
bool startBoard() {
    int loaded = 0;
    if (!engine::SceneManager::loadSceneNow(Blendora::Game::GameRoot::SceneName)) return false;
    auto* bus = DiContainer::Get<Blendora::Core::Messages::IMessageBus>();
    if (!bus) return false;
    bus->AddListener<Blendora::Game::Messages::LoadedGameMessage>(
        [&loaded](const Blendora::Game::Messages::LoadedGameMessage&) { ++loaded; });
    for (int frame = 0; frame < 20000 && loaded == 0; ++frame) {
        engine::FrameLoop::tick();
        if (loaded == 0) std::this_thread::yield();
    }
    return loaded > 0;
}

void endBoard() {
    engine::FrameLoop::quit();  // writes the five records
    engine::TaskScheduler::reset();
    engine::SceneManager::unloadAll();
    DiContainer::Clear();
}

// A data folder holding the five records of a player who has played once.
// Removed when the bench ends.
fs::path returningPlayerFolder() {
    struct Folder {
        fs::path path = freshFolder();
        ~Folder() {
            std::error_code ec;
            fs::remove_all(path, ec);
        }
    };
    static const Folder folder;
    static const bool played = [] {
        engine::io::setDataDirectory(folder.path);
        const bool loaded = startBoard();
        if (loaded) endBoard();
        return loaded;
    }();
    (void)played;
    return folder.path;
}

void BM_StartupInProcess(benchmark::State& state) {
    engine::Log::setConsoleEnabled(false);
    engine::Resources::setRoot(PELLUCINE_RESOURCES_DIR);
    Blendora::Game::GameRoot::RegisterScene();
    engine::io::setDataDirectory(returningPlayerFolder());
    for (auto _ : state) {
        if (!startBoard()) {
            state.SkipWithError("the board did not load");
            break;
        }
        state.PauseTiming();
        endBoard();
        state.ResumeTiming();
    }
    engine::io::setDataDirectory({});
}
BENCHMARK(BM_StartupInProcess)->Unit(benchmark::kMillisecond)->Iterations(20);

// Milliseconds from spawning the executable to its "board has loaded" line; -1 on failure.
double timeProcessStart(const fs::path& dataDir) {
    int out[2];
    if (pipe(out) != 0) return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::string exe = PELLUCINE_EXECUTABLE, headless = "--headless", dataFlag = "--data-dir", dir = dataDir.string(),
                quitFlag = "--quit-after", quit = "60";
    char* argv[] = {exe.data(), headless.data(), dataFlag.data(), dir.data(), quitFlag.data(), quit.data(), nullptr};
    const auto started = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, exe.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    double elapsed = -1;
    if (spawned == 0) {
        std::string seen;
        char buffer[4096];
        ssize_t n = 0;
        while ((n = read(out[0], buffer, sizeof buffer)) > 0) {
            seen.append(buffer, static_cast<size_t>(n));
            if (seen.find("[GameService] The board has loaded.") != std::string::npos) {
                elapsed = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
                break;
            }
        }
        kill(pid, SIGTERM);  // quits as a player would: the records are written again
        while (read(out[0], buffer, sizeof buffer) > 0) {
        }
        waitpid(pid, nullptr, 0);
    }
    close(out[0]);
    return elapsed;
}

void BM_StartupProcess(benchmark::State& state) {
    const fs::path dir = returningPlayerFolder();
    for (auto _ : state) {
        const double ms = timeProcessStart(dir);
        if (ms < 0) {
            state.SkipWithError("the executable did not report a loaded board");
            break;
        }
        state.SetIterationTime(ms / 1000.0);
    }
}
BENCHMARK(BM_StartupProcess)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);

}  // namespace

BENCHMARK_MAIN();
