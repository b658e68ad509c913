// Start-up of a returning player whose board is full (every cell open and holding an element,
// all five records saved), on the shipped level and the software renderer:
// - the whole process, side by side with its floors: to "the board is on screen" against a
//   bare process that makes the same offscreen GL context and clears a frame, and to "the
//   board has loaded" against the same executable doing nothing (--help: the same libraries
//   loaded and nothing else); the game's peak resident memory with the board on screen; the
//   processor time of every thread to the same points (cpu_ms, floor_cpu_ms), which the
//   machine's load changes far less than the wall-clock time;
// - the steps inside one process: the GL context, the renderer and its shaders, the board
//   scene to its loaded message, the art the full board shows at load and all of it, and the
//   fonts on first use.
// Run with --benchmark_repetitions=5 for min and median (the process benches repeat five
// times on their own).
#include <benchmark/benchmark.h>

#include <signal.h>
#include <spawn.h>

#include <string_view>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "BenchStats.h"
#include "BoardFill.h"
#include "board/art/ArtCache.h"
#include "board/art/GameArt.h"
#include "board/art/UiArt.h"
#include "board/messages/LoadedGameMessage.h"
#include "board/root/GameRoot.h"
#include "core/di/DiContainer.h"
#include "core/messages/IMessageBus.h"
#include "engine/io/DataDirectory.h"
#include "engine/log/Log.h"
#include "engine/loop/FrameLoop.h"
#include "engine/platform/GlContext.h"
#include "engine/render/Font.h"
#include "engine/render/GlRenderer.h"
#include "engine/resources/Resources.h"
#include "engine/scene/SceneManager.h"
#include "engine/tasks/TaskScheduler.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Blendora::SimpleDI::DiContainer;
using Clock = std::chrono::steady_clock;

constexpr int kProcessRepetitions = 5;

void softwareRendering() {
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    setenv("EGL_PLATFORM", "surfaceless", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
}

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

// Ends the board but keeps what the next start in this run needs: the registered board scene,
// the shipped resources and the data folder. BM_BoardLoadedInProcess starts the board again
// inside its measured loop, which the registry's full reset (it forgets all three) would break.
void endBoard() {
    engine::FrameLoop::quit();  // writes the five records
    engine::TaskScheduler::reset();
    engine::SceneManager::unloadAll();
    DiContainer::Clear();
}

void useShippedResources() {
    static const bool once = [] {
        engine::Log::setConsoleEnabled(false);
        engine::Resources::setRoot(PELLUCINE_RESOURCES_DIR);
        Blendora::Game::GameRoot::RegisterScene();
        return true;
    }();
    (void)once;
}

// A data folder holding the five records of a player whose board is full. Removed when the
// bench ends.
fs::path fullBoardFolder() {
    struct Folder {
        fs::path path = freshFolder();
        ~Folder() {
            std::error_code ec;
            fs::remove_all(path, ec);
        }
    };
    static const Folder folder;
    static const bool played = [] {
        useShippedResources();
        engine::io::setDataDirectory(folder.path);
        const bool loaded = startBoard();
        if (loaded) {
            bench::fillBoard();
            for (int i = 0; i < 10; ++i) engine::FrameLoop::tick();
            endBoard();
        }
        engine::io::setDataDirectory({});
        return loaded;
    }();
    (void)played;
    return folder.path;
}

struct ProcessRun {
    bool ok = false;
    std::vector<double> ms;     // when each awaited line appeared, from the spawn
    std::vector<double> cpuMs;  // the process's processor time then (every thread's, to the clock tick)
    double totalCpuMs = 0;      // to its end
    double peakMiB = 0;         // the process's own peak resident memory
};

// The processor time a running process has used so far, every thread's (ended ones too), in
// clock ticks: the load-independent side of a start-up figure.
double processCpuMs(pid_t pid) {
    std::FILE* file = std::fopen(("/proc/" + std::to_string(pid) + "/stat").c_str(), "r");
    if (!file) return 0;
    char text[1024] = {};
    const size_t n = std::fread(text, 1, sizeof text - 1, file);
    std::fclose(file);
    // Past the command's closing bracket: state is field 3, user and system time 14 and 15.
    const char* rest = std::strrchr(text, ')');
    if (!rest || n == 0) return 0;
    unsigned long user = 0, system = 0;
    if (std::sscanf(rest + 2, "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %lu %lu", &user, &system) != 2) return 0;
    return static_cast<double>(user + system) * 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// Spawns argv, reads its output until each of `lines` has appeared in turn, then lets it
// quit as a player would (SIGTERM) or waits for it to end.
// With machineSound the process finds the machine's own sound driver (SDL_AUDIODRIVER left
// out of its environment), as a player's desktop does; else the dummy driver the bench sets.
ProcessRun runProcess(std::vector<std::string> args, const std::vector<std::string>& lines, bool terminate,
                      bool machineSound = false) {
    ProcessRun run;
    int out[2];
    if (pipe(out) != 0) return run;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const auto started = Clock::now();
    pid_t pid = 0;
    std::vector<char*> envp;
    for (char** e = environ; *e; ++e)
        if (!machineSound || std::string_view(*e).rfind("SDL_AUDIODRIVER=", 0) != 0) envp.push_back(*e);
    envp.push_back(nullptr);
    const int spawned = posix_spawn(&pid, args[0].c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (spawned != 0) {
        close(out[0]);
        return run;
    }
    std::string seen;
    size_t searchFrom = 0;
    char buffer[4096];
    ssize_t n = 0;
    while (run.ms.size() < lines.size() && (n = read(out[0], buffer, sizeof buffer)) > 0) {
        seen.append(buffer, static_cast<size_t>(n));
        while (run.ms.size() < lines.size()) {
            const size_t at = seen.find(lines[run.ms.size()], searchFrom);
            if (at == std::string::npos) break;
            run.ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - started).count());
            run.cpuMs.push_back(processCpuMs(pid));
            searchFrom = at;
        }
    }
    if (lines.empty() || !terminate) {
        while (read(out[0], buffer, sizeof buffer) > 0) {
        }
        run.ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - started).count());
    } else {
        kill(pid, SIGTERM);
        while (read(out[0], buffer, sizeof buffer) > 0) {
        }
    }
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    close(out[0]);
    run.peakMiB = static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
    const auto ms = [](const timeval& t) { return static_cast<double>(t.tv_sec) * 1000.0 + t.tv_usec / 1000.0; };
    run.totalCpuMs = ms(usage.ru_utime) + ms(usage.ru_stime);
    run.ok = run.ms.size() >= std::max<size_t>(1, lines.size());
    return run;
}

std::vector<std::string> gameArgs(const fs::path& data) {
    return {PELLUCINE_EXECUTABLE, "--headless", "--data-dir", data.string(), "--quit-after", "60"};
}

// The art cache a run of the game leaves in its data folder.
void forgetArtCache(const fs::path& data) {
    std::error_code ec;
    fs::remove_all(data / "Cache" / "Art", ec);
}

enum class ArtCacheRoad { Warm, Cold };

// Each iteration runs the floor process and then the game, to the line each is waited for;
// the iteration's time is the game's, the floor's time and the ratio are counters. A cold
// road starts each game run without the art cache the runs before it left.
void timeAgainstFloor(benchmark::State& state, const std::vector<std::string>& floorArgs, const std::string& floorLine,
                      const std::string& gameLine, bool machineSound = false, ArtCacheRoad art = ArtCacheRoad::Warm) {
    softwareRendering();
    const fs::path data = fullBoardFolder();
    // A warm road is timed only once a run has filled the cache.
    std::error_code ec;
    if (art == ArtCacheRoad::Warm && !fs::exists(data / "Cache" / "Art", ec))
        runProcess(gameArgs(data), {gameLine}, true, machineSound);
    double floor = 0, game = 0, peak = 0, floorCpu = 0, gameCpu = 0;
    for (auto _ : state) {
        if (art == ArtCacheRoad::Cold) forgetArtCache(data);
        const ProcessRun bare = runProcess(floorArgs, floorLine.empty() ? std::vector<std::string>{}
                                                                        : std::vector<std::string>{floorLine},
                                           false);
        const ProcessRun run = runProcess(gameArgs(data), {gameLine}, true, machineSound);
        if (!bare.ok || !run.ok) {
            state.SkipWithError("a process did not report what it was waited for");
            break;
        }
        floor = bare.ms[0];
        game = run.ms[0];
        floorCpu = bare.totalCpuMs;  // the floor ends once it has drawn
        gameCpu = run.cpuMs.empty() ? 0 : run.cpuMs[0];
        peak = run.peakMiB;
        state.SetIterationTime(game / 1000.0);
    }
    state.counters["floor_ms"] = floor;
    state.counters["ratio"] = floor > 0 ? game / floor : 0;
    state.counters["peak_rss_MiB"] = peak;
    // Processor time, every thread's, to the same points (the game's to the clock tick).
    state.counters["cpu_ms"] = gameCpu;
    state.counters["floor_cpu_ms"] = floorCpu;
    state.counters["cpu_ratio"] = floorCpu > 0 ? gameCpu / floorCpu : 0;
}

void fiveProcessRuns(benchmark::internal::Benchmark* bench) {
    bench->Unit(benchmark::kMillisecond)
        ->UseManualTime()
        ->Iterations(1)
        ->Repetitions(kProcessRepetitions)
        ->ReportAggregatesOnly(true);
    bench::withMin(bench);
}

// Against a process that makes the same offscreen GL context; the peak is the game's own,
// with the board on screen. Argument cold_cache: 1 starts every run without the art cache an
// earlier run left (a first start, or one after the art changed), 0 with it (a returning
// player).
void BM_ProcessToBoardOnScreen(benchmark::State& state) {
    timeAgainstFloor(state, {PELLUCINE_BARE_GL_CONTEXT}, "bare: drawn", "pellucine: the board is on screen", false,
                     state.range(0) != 0 ? ArtCacheRoad::Cold : ArtCacheRoad::Warm);
    state.counters["budget_ms"] = 250;
    state.counters["budget_ratio"] = 3;
    state.counters["budget_peak_MiB"] = 150 / 1.048576;
}
BENCHMARK(BM_ProcessToBoardOnScreen)->ArgName("cold_cache")->Arg(0)->Arg(1)->Apply(fiveProcessRuns);

// The same on the machine's own sound road: on a machine without a sound card SDL tries its
// drivers before the dummy one, which must not hold up the board.
void BM_ProcessToBoardOnScreenWithTheMachinesSound(benchmark::State& state) {
    timeAgainstFloor(state, {PELLUCINE_BARE_GL_CONTEXT}, "bare: drawn", "pellucine: the board is on screen", true,
                     state.range(0) != 0 ? ArtCacheRoad::Cold : ArtCacheRoad::Warm);
    state.counters["budget_ms"] = 250;
    state.counters["budget_ratio"] = 3;
}
BENCHMARK(BM_ProcessToBoardOnScreenWithTheMachinesSound)->ArgName("cold_cache")->Arg(0)->Arg(1)->Apply(fiveProcessRuns);

// Against the same executable loading its libraries and doing nothing (--help, to its end).
void BM_ProcessToBoardLoaded(benchmark::State& state) {
    timeAgainstFloor(state, {PELLUCINE_EXECUTABLE, "--help"}, "", "[GameService] The board has loaded.");
    state.counters["budget_ratio"] = 5;
}
BENCHMARK(BM_ProcessToBoardLoaded)->Apply(fiveProcessRuns);

// The steps, one process.

void BM_GlContext(benchmark::State& state) {
    softwareRendering();
    engine::Log::setConsoleEnabled(false);
    for (auto _ : state) {
        auto context = engine::GlContext::createOffscreen();
        if (!context) {
            state.SkipWithError("no offscreen GL context");
            break;
        }
        benchmark::DoNotOptimize(context.get());
    }
}
BENCHMARK(BM_GlContext)->Apply(bench::withMin)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_RendererAndShaders(benchmark::State& state) {
    softwareRendering();
    engine::Log::setConsoleEnabled(false);
    auto context = engine::GlContext::createOffscreen();
    if (!context) {
        state.SkipWithError("no offscreen GL context");
        return;
    }
    for (auto _ : state) {
        auto renderer = engine::createGlRenderer({.offscreenDefault = true});
        if (!renderer) {
            state.SkipWithError("the renderer did not start");
            break;
        }
        // The shader is compiled for real on its first draw.
        renderer->beginFrame(540, 960, {0, 0, 0, 255});
        engine::DrawList list;
        list.addQuad({0, 0, 8, 8}, {0, 0, 1, 1}, {255, 255, 255, 255}, nullptr);
        renderer->submit(list);
        renderer->endFrame();
        static_cast<engine::GlRenderer*>(renderer.get())->finish();
    }
}
BENCHMARK(BM_RendererAndShaders)->Apply(bench::withMin)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_BoardLoadedInProcess(benchmark::State& state) {
    useShippedResources();
    engine::io::setDataDirectory(fullBoardFolder());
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
BENCHMARK(BM_BoardLoadedInProcess)->Apply(bench::withMin)->Unit(benchmark::kMillisecond)->Iterations(10);

// The icon paths of the full board's kinds (what the board shows at load) or of every kind.
std::vector<std::string> iconPaths(bool everyKind) {
    useShippedResources();
    static std::vector<std::string> board, all;
    if (all.empty()) {
        engine::io::setDataDirectory(fullBoardFolder());
        if (startBoard()) {
            const auto kinds = bench::regularKinds();
            auto* model = DiContainer::Get<Blendora::Game::Field::FieldLogicModel>();
            auto* configs = DiContainer::Get<Blendora::Core::Services::IConfigsService>();
            if (model)
                for (const auto& [point, element] : model->FieldElements)
                    if (element && element->ConfigParameters() && element->ConfigParameters()->ElementConfig())
                        board.push_back(element->ConfigParameters()->ElementConfig()->GetIconComponent());
            if (configs)
                for (const auto& kind : configs->GetConfigs([](const auto&) { return true; }))
                    all.push_back(kind->GetIconComponent());
            endBoard();
        }
        engine::io::setDataDirectory({});
        for (auto* list : {&board, &all}) {
            std::sort(list->begin(), list->end());
            list->erase(std::unique(list->begin(), list->end()), list->end());
        }
    }
    return everyKind ? all : board;
}

void drawArt(const std::vector<std::string>& icons) {
    using namespace Blendora::Game::Art;
    for (int i = 0; i < static_cast<int>(UiPiece::Count); ++i) benchmark::DoNotOptimize(GameArt::Ui(static_cast<UiPiece>(i)));
    for (const std::string& icon : icons) benchmark::DoNotOptimize(GameArt::ElementIcon(icon));
}

void BM_ArtAtLoad(benchmark::State& state) {
    const auto icons = iconPaths(state.range(0) != 0);
    if (icons.empty()) {
        state.SkipWithError("no icons");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        Blendora::Game::Art::GameArt::Clear();
        state.ResumeTiming();
        drawArt(icons);
    }
    state.counters["icons"] = static_cast<double>(icons.size());
}
BENCHMARK(BM_ArtAtLoad)->Apply(bench::withMin)->ArgName("every_kind")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5);

// The full board's art by a returning player: the icons come from the disk cache an earlier
// run filled, each drawn as the draw function asks for it.
void timeArtFromCache(benchmark::State& state, void (*draw)(const std::vector<std::string>&)) {
    const auto icons = iconPaths(false);
    if (icons.empty()) {
        state.SkipWithError("no icons");
        return;
    }
    const fs::path cache = freshFolder();
    engine::io::setDataDirectory(cache);
    Blendora::Game::Art::ArtCache::SetEnabled(true);
    Blendora::Game::Art::GameArt::Clear();
    draw(icons);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));  // the entries are written on workers
    for (auto _ : state) {
        state.PauseTiming();
        Blendora::Game::Art::GameArt::Clear();
        state.ResumeTiming();
        draw(icons);
    }
    Blendora::Game::Art::ArtCache::SetEnabled(false);
    engine::io::setDataDirectory({});
    std::error_code ec;
    fs::remove_all(cache, ec);
    state.counters["icons"] = static_cast<double>(icons.size());
}

// One icon at a time, as each is first shown.
void BM_ArtAtLoadFromCache(benchmark::State& state) { timeArtFromCache(state, drawArt); }
BENCHMARK(BM_ArtAtLoadFromCache)->Apply(bench::withMin)->Unit(benchmark::kMillisecond)->Iterations(5);

// Drawn ahead together, as the board asks for them when it is built.
void BM_ArtDrawnAheadFromCache(benchmark::State& state) {
    timeArtFromCache(state, [](const std::vector<std::string>& icons) { Blendora::Game::Art::GameArt::DrawAhead(icons); });
}
BENCHMARK(BM_ArtDrawnAheadFromCache)->Apply(bench::withMin)->Unit(benchmark::kMillisecond)->Iterations(5);

// The sizes the board's interface and its art ask for, each with the printable ASCII letters
// measured and drawn; the two 64 px fonts are only measured, as the text layout does.
void BM_FontsFirstUse(benchmark::State& state) {
    engine::Log::setConsoleEnabled(false);
    const int drawn[] = {9, 12, 13, 14, 15, 16, 18, 19, 20, 22, 24, 26, 28, 32, 36};
    std::string ascii;
    for (char c = ' '; c <= '~'; ++c) ascii.push_back(c);
    double pageBytes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        engine::Font::clearCache();
        state.ResumeTiming();
        for (auto style : {engine::FontStyle::Regular, engine::FontStyle::Bold}) {
            auto measuring = engine::Font::get(style, 64);
            if (!measuring) continue;
            benchmark::DoNotOptimize(measuring->measure(ascii));
            for (int size : drawn) {
                auto font = engine::Font::get(style, size);
                if (!font) continue;
                for (char c : ascii) benchmark::DoNotOptimize(font->atlasRect(static_cast<char32_t>(c)));
            }
        }
    }
    // Every page once: the cached fonts share theirs.
    std::set<const engine::Texture*> pages;
    for (auto style : {engine::FontStyle::Regular, engine::FontStyle::Bold})
        for (int size : drawn)
            if (auto font = engine::Font::get(style, size))
                for (char c : ascii)
                    if (!font->atlasRect(static_cast<char32_t>(c)).empty())
                        pages.insert(font->atlasOf(static_cast<char32_t>(c)).get());
    for (const engine::Texture* page : pages) pageBytes += static_cast<double>(page->width()) * page->height() * 4;
    state.counters["atlas_MiB"] = pageBytes / (1024.0 * 1024.0);
    state.counters["atlas_pages"] = static_cast<double>(pages.size());
}
BENCHMARK(BM_FontsFirstUse)->Apply(bench::withMin)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
