// The board tab sitting idle, as the executable's loop draws it at the idle pace: the game
// with its whole shell offscreen at 540 x 960 on a stepped clock, each frame drawn only where
// it changed (`partial:1`) beside the same frames drawn whole (`partial:0`), in each state of
// the sheet. The CPU column is the whole process's (the software renderer's threads too), the
// figure that holds on a loaded machine; the ratio of the two rows is the saving.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "BenchStats.h"
#include "app/game/PellucineGame.h"
#include "engine/log/Log.h"
#include "engine/loop/FrameLoop.h"
#include "engine/render/GlRenderer.h"
#include "engine/scene/SceneManager.h"
#include "engine/time/Clock.h"
#include "shell/layout/ScreenLayoutManager.h"
#include "shell/navigation/NavigationTabManager.h"
#include "shell/navigation/ShellScene.h"

namespace {

namespace fs = std::filesystem;
using Drevikon::UI::LayoutState;

constexpr int kWidth = 540;
constexpr int kHeight = 960;
constexpr double kIdleFrame = 1.0 / 20;

struct IdleShell {
    std::unique_ptr<Pellucine::PellucineGame> game;
    std::shared_ptr<engine::ManualClock> clock = std::make_shared<engine::ManualClock>();
    fs::path data;
    std::string error;

    IdleShell() {
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
        setenv("EGL_PLATFORM", "surfaceless", 0);
        engine::Log::setConsoleEnabled(false);
        std::string pattern = (fs::temp_directory_path() / "pellucine-bench-XXXXXX").string();
        if (mkdtemp(pattern.data())) data = pattern;
        Pellucine::GameOptions options = Pellucine::GameOptions::SandboxBoard(data, clock, kWidth, kHeight, true);
        options.resourcesDir = PELLUCINE_RESOURCES_DIR;
        game = std::make_unique<Pellucine::PellucineGame>(options);
        if (!game->start(&error)) return;
        const auto shown = [] {
            return Pellucine::PellucineGame::boardShown() &&
                   !engine::SceneManager::findObject(Drevikon::UI::ShellScene::StartCoverName);
        };
        for (int frame = 0; frame < 20000 && !shown(); ++frame) {
            tick();
            std::this_thread::yield();
        }
        if (!shown()) error = "the board never showed";
    }
    ~IdleShell() {
        game.reset();
        std::error_code ec;
        if (!data.empty()) fs::remove_all(data, ec);
    }
    void tick() {
        clock->advance(kIdleFrame);
        engine::FrameLoop::tick();
    }
    // One frame as the loop makes it, waited for.
    void frame(bool partial) {
        tick();
        if (partial) game->drawIfChanged();
        else game->draw();
        if (auto* gl = dynamic_cast<engine::GlRenderer*>(game->renderer())) gl->finish();
    }
};

IdleShell& idleShell() {
    static IdleShell shell;
    return shell;
}

void BM_IdleBoardTab(benchmark::State& state) {
    IdleShell& shell = idleShell();
    if (!shell.error.empty()) {
        state.SkipWithError(shell.error.c_str());
        return;
    }
    auto* sheet = Drevikon::UI::ScreenLayoutManager::Instance();
    if (!sheet) {
        state.SkipWithError("no sheet");
        return;
    }
    sheet->SetLayoutState(static_cast<LayoutState>(state.range(0)), false);
    const bool partial = state.range(1) != 0;
    for (int i = 0; i < 40; ++i) shell.frame(partial);
    const long partialBefore = shell.game->partialFrames();
    long frames = 0;
    for (auto _ : state) {
        shell.frame(partial);
        ++frames;
    }
    state.counters["partial_share"] =
        frames > 0 ? static_cast<double>(shell.game->partialFrames() - partialBefore) / static_cast<double>(frames) : 0;
}
BENCHMARK(BM_IdleBoardTab)
    ->ArgNames({"sheet", "partial"})
    ->ArgsProduct({{static_cast<int>(LayoutState::SplitView55_45), static_cast<int>(LayoutState::FullBoard90),
                    static_cast<int>(LayoutState::MallTycoon100)},
                   {0, 1}})
    ->Apply(bench::withMin)
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);

// The split sheet (view 0) and the mall tab (view 1) with the world drawn only between the
// bars along the screen's edges (`band:1`) beside the same frames with the world drawn under
// the bars too (`band:0`).
void BM_IdleWorldBand(benchmark::State& state) {
    IdleShell& shell = idleShell();
    if (!shell.error.empty()) {
        state.SkipWithError(shell.error.c_str());
        return;
    }
    auto* sheet = Drevikon::UI::ScreenLayoutManager::Instance();
    auto* tabs = Drevikon::UI::NavigationTabManager::Instance();
    engine::GameObject* canvas = engine::SceneManager::findObject("MainCanvas");
    engine::GameObject* band = canvas ? canvas->find("WorldBandFitter") : nullptr;
    if (!sheet || !tabs || !band) {
        state.SkipWithError("no sheet, tab bar or band");
        return;
    }
    const bool mall = state.range(0) != 0;
    tabs->SwitchTab(mall ? Drevikon::UI::NavigationTabType::Mall3D : Drevikon::UI::NavigationTabType::Board);
    if (!mall) sheet->SetLayoutState(LayoutState::SplitView55_45, false);
    band->setActive(state.range(1) != 0);
    for (int i = 0; i < 40; ++i) shell.frame(true);
    for (auto _ : state) shell.frame(true);
    band->setActive(true);
    tabs->SwitchTab(Drevikon::UI::NavigationTabType::Board);
}
BENCHMARK(BM_IdleWorldBand)
    ->ArgNames({"view", "band"})
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->Apply(bench::withMin)
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
