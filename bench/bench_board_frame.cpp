// One frame of the full board on screen, offscreen on the software renderer, against the
// 16.7 ms frame: the real board scene on the shipped level with every one of its 63 cells
// open and holding an element, the HUD and panels around it. A frame is the game's update,
// the interface's draw list and the GL draw (the 3D world under it too, as the game draws it),
// waited for to the end. The update and draw list alone are measured too, to tell the game's
// share from the renderer's. The board holds 45 kinds, so the rest can appear for the first
// time: a frame in which an element of a kind never shown before replaces one is measured
// against the same frame with a kind already shown. The bench's own peak resident memory
// with the board on screen is reported too.
// LIBGL_ALWAYS_SOFTWARE=1 is set for you.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "BenchStats.h"
#include "BoardFill.h"
#include "board/field/FieldLogicModel.h"
#include "board/messages/RemoveElementMessage.h"
#include "app/game/PellucineGame.h"
#include "core/di/DiContainer.h"
#include "core/messages/IMessageBus.h"
#include "engine/io/DataDirectory.h"
#include "engine/log/Log.h"
#include "engine/loop/FrameLoop.h"
#include "engine/platform/GlContext.h"
#include "engine/render/GlRenderer.h"
#include "engine/render3d/Renderer3D.h"
#include "engine/resources/Resources.h"
#include "engine/scene/SceneManager.h"
#include "engine/time/Clock.h"
#include "engine/time/Time.h"
#include "engine/ui/UISystem.h"

namespace {

namespace fs = std::filesystem;
namespace Game = Blendora::Game;
using Blendora::Core::FieldElements::GridPoint;
using Blendora::SimpleDI::DiContainer;

constexpr int kWidth = 540;
constexpr int kHeight = 960;
constexpr double kFrame = 1.0 / 60;
constexpr size_t kBoardKinds = 45;

// VmHWM of this process, in MiB.
double peakResidentMiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::strtod(line.c_str() + 6, nullptr) / 1024.0;
    return 0;
}

struct FullBoard {
    std::unique_ptr<Pellucine::PellucineGame> game;
    engine::IRenderer* renderer = nullptr;
    std::shared_ptr<engine::ManualClock> clock = std::make_shared<engine::ManualClock>();
    fs::path data;
    std::string error;
    size_t quads = 0;
    size_t elements = 0;

    FullBoard() {
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
        setenv("EGL_PLATFORM", "surfaceless", 0);
        engine::Log::setConsoleEnabled(false);
        std::string pattern = (fs::temp_directory_path() / "pellucine-bench-XXXXXX").string();
        if (mkdtemp(pattern.data())) data = pattern;
        // The game through its own root, the board screen alone, on the bench's clock.
        Pellucine::GameOptions options = Pellucine::GameOptions::SandboxBoard(data, clock, kWidth, kHeight, false);
        options.resourcesDir = PELLUCINE_RESOURCES_DIR;
        game = std::make_unique<Pellucine::PellucineGame>(options);
        if (!game->start(&error)) return;
        renderer = game->renderer();
        for (int frame = 0; frame < 20000 && !Pellucine::PellucineGame::boardShown(); ++frame) {
            tick();
            std::this_thread::yield();
        }
        if (!Pellucine::PellucineGame::boardShown()) {
            error = "the board never showed";
            return;
        }
        bench::fillBoard(kBoardKinds);
        for (int i = 0; i < 120; ++i) tick();  // flights and punches over
        quads = engine::ui::UISystem::buildDrawList({kWidth, kHeight}).quadCount();
        if (auto* model = DiContainer::Get<Game::Field::FieldLogicModel>()) elements = model->FieldElements.size();
    }
    ~FullBoard() {
        game.reset();
        std::error_code ec;
        if (!data.empty()) fs::remove_all(data, ec);
    }

    void tick() {
        clock->advance(kFrame);
        engine::FrameLoop::tick();
    }

    // One frame: update, draw list, GL draw, waited for.
    void frame(engine::DrawList& list) {
        tick();
        list.clear();
        engine::ui::UISystem::buildDrawList(list);
        renderer->beginFrame(kWidth, kHeight, {24, 18, 38, 255});
        // The 3D world under the interface, with its post passes, as the game draws it.
        if (auto* world = game->world()) world->renderAll();
        renderer->submit(list);
        renderer->endFrame();
        if (auto* gl = dynamic_cast<engine::GlRenderer*>(renderer)) gl->finish();
    }
};

FullBoard& fullBoard() {
    static FullBoard board;
    return board;
}

void BM_FullBoardFrame(benchmark::State& state) {
    FullBoard& board = fullBoard();
    if (!board.error.empty()) {
        state.SkipWithError(board.error.c_str());
        return;
    }
    auto* gl = dynamic_cast<engine::GlRenderer*>(board.renderer);
    engine::DrawList list;
    for (auto _ : state) board.frame(list);
    state.counters["budget_ms"] = 16.7;
    state.counters["peak_rss_MiB"] = peakResidentMiB();
    state.counters["quads"] = static_cast<double>(board.quads);
    state.counters["elements"] = static_cast<double>(board.elements);
    if (gl) state.counters["draw_calls"] = gl->lastFrameStats().drawCalls;
    if (auto* world = board.game->world()) state.counters["outline_draws"] = world->lastStats().fullScreenDraws;
}
BENCHMARK(BM_FullBoardFrame)->Apply(bench::withMin)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_FullBoardUpdateAndDrawList(benchmark::State& state) {
    FullBoard& board = fullBoard();
    if (!board.error.empty()) {
        state.SkipWithError(board.error.c_str());
        return;
    }
    engine::DrawList list;
    for (auto _ : state) {
        board.tick();
        list.clear();
        engine::ui::UISystem::buildDrawList(list);
        benchmark::DoNotOptimize(list.quadCount());
    }
    state.counters["budget_ms"] = 16.7;
}
BENCHMARK(BM_FullBoardUpdateAndDrawList)->Apply(bench::withMin)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// Replaces the element on the board's last cell with one of `kind` and draws that frame.
void replaceAndDraw(FullBoard& board, const Blendora::Core::Configs::Elements::ElementConfigPtr& kind,
                    engine::DrawList& list) {
    auto* model = DiContainer::Get<Game::Field::FieldLogicModel>();
    auto* bus = DiContainer::Get<Blendora::Core::Messages::IMessageBus>();
    const GridPoint point(model->FieldHeight - 1, model->FieldWidth - 1);
    if (model->FieldElements.contains(point)) {
        Game::Messages::RemoveElementMessage remove;
        remove.RemoveAtPoint = point;
        bus->Fire(remove);
    }
    bench::placeElement(kind, point);
    board.frame(list);
}

// The frame in which a kind appears for the first time (its icon drawn and uploaded), one
// kind per iteration, against the same frame with a kind the board already shows.
void BM_NewKindFrame(benchmark::State& state) {
    FullBoard& board = fullBoard();
    if (!board.error.empty()) {
        state.SkipWithError(board.error.c_str());
        return;
    }
    static const auto kinds = bench::regularKinds();
    static size_t nextUnseen = kBoardKinds;
    const bool unseen = state.range(0) != 0;
    engine::DrawList list;
    size_t seen = 0;
    for (auto _ : state) {
        if (unseen && nextUnseen >= kinds.size()) {
            state.SkipWithError("no kind left that the board has not shown");
            break;
        }
        replaceAndDraw(board, unseen ? kinds[nextUnseen++] : kinds[seen++ % kBoardKinds], list);
        state.PauseTiming();
        for (int i = 0; i < 30; ++i) board.frame(list);  // the new element's punch is over
        state.ResumeTiming();
    }
    state.counters["budget_ratio"] = 1.5;
}
// Six kinds per repetition: five repetitions stay within the kinds the board has not shown.
BENCHMARK(BM_NewKindFrame)->Apply(bench::withMin)->ArgName("new_kind")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(6);

}  // namespace

BENCHMARK_MAIN();
