// One frame of the full board on screen, offscreen on the software renderer, against the
// 16.7 ms frame: the real board scene on the shipped level with every one of its 63 cells
// open and holding an element, the HUD and panels around it. A frame is the game's update,
// the interface's draw list and the GL draw, waited for to the end. The update and draw list
// alone are measured too, to tell the game's share from the renderer's.
// LIBGL_ALWAYS_SOFTWARE=1 is set for you.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "board/factories/IFieldElementFactory.h"
#include "board/field/FieldLogicModel.h"
#include "board/messages/CreateElementMessage.h"
#include "board/root/GameRoot.h"
#include "board/view/BoardScreen.h"
#include "board/view/FieldCellComponent.h"
#include "core/di/DiContainer.h"
#include "core/messages/IMessageBus.h"
#include "core/services/IConfigsService.h"
#include "engine/io/DataDirectory.h"
#include "engine/log/Log.h"
#include "engine/loop/FrameLoop.h"
#include "engine/platform/GlContext.h"
#include "engine/render/GlRenderer.h"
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

struct FullBoard {
    std::unique_ptr<engine::GlContext> context;
    std::unique_ptr<engine::IRenderer> renderer;
    std::shared_ptr<engine::ManualClock> clock = std::make_shared<engine::ManualClock>();
    fs::path data;
    std::string error;
    size_t quads = 0;
    size_t elements = 0;

    FullBoard() {
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
        setenv("EGL_PLATFORM", "surfaceless", 0);
        engine::Log::setConsoleEnabled(false);
        context = engine::GlContext::createOffscreen(&error);
        if (context) renderer = engine::createGlRenderer({.offscreenDefault = true});
        if (!renderer) {
            if (error.empty()) error = "the GL renderer did not start";
            return;
        }
        std::string pattern = (fs::temp_directory_path() / "pellucine-bench-XXXXXX").string();
        if (mkdtemp(pattern.data())) data = pattern;
        engine::io::setDataDirectory(data);
        engine::Resources::setRoot(PELLUCINE_RESOURCES_DIR);
        engine::Time::setClock(clock);
        engine::ui::UISystem::setScreenSize({kWidth, kHeight});
        Game::Field::BoardScreen::Register();
        Game::GameRoot::RegisterScene();
        if (!engine::SceneManager::loadSceneNow(Game::GameRoot::SceneName)) {
            error = "the board scene did not load";
            return;
        }
        for (int frame = 0; frame < 20000 && !Game::Field::BoardScreen::Shown(); ++frame) {
            tick();
            std::this_thread::yield();
        }
        if (!Game::Field::BoardScreen::Shown()) {
            error = "the board never showed";
            return;
        }
        fill();
        for (int i = 0; i < 120; ++i) tick();  // flights and punches over
        quads = engine::ui::UISystem::buildDrawList({kWidth, kHeight}).quadCount();
        if (auto* model = DiContainer::Get<Game::Field::FieldLogicModel>()) elements = model->FieldElements.size();
    }
    ~FullBoard() {
        engine::FrameLoop::quit();
        engine::SceneManager::unloadAll();
        DiContainer::Clear();
        renderer.reset();
        engine::io::setDataDirectory({});
        std::error_code ec;
        if (!data.empty()) fs::remove_all(data, ec);
    }

    void tick() {
        clock->advance(kFrame);
        engine::FrameLoop::tick();
    }

    // Every cell open, every empty cell given an element of the level's kinds in turn.
    void fill() {
        auto* board = DiContainer::Get<Game::Field::FieldLogicModel>();
        auto* configs = DiContainer::Get<Blendora::Core::Services::IConfigsService>();
        auto* factory = DiContainer::Get<Game::Factories::FieldElement::IFieldElementFactory>();
        auto* bus = DiContainer::Get<Blendora::Core::Messages::IMessageBus>();
        if (!board || !configs || !factory || !bus) return;
        auto kinds = configs->GetConfigs([](const Blendora::Core::Configs::Elements::ElementConfig& kind) {
            return kind.Type == Blendora::Core::Configs::Types::ElementType::Regular;
        });
        size_t next = 0;
        for (int row = 0; row < board->FieldHeight; ++row)
            for (int column = 0; column < board->FieldWidth; ++column) {
                const GridPoint point(row, column);
                board->UnlockedCells.Add(point);
                if (auto* cell = dynamic_cast<Game::Field::FieldCellComponent*>(board->CellComponents[point].lock()))
                    cell->SetLocked(false, 0);
                if (board->FieldElements.contains(point) || kinds.empty()) continue;
                Game::Messages::CreateElementMessage create;
                create.NewElement = factory->CreateFieldElement(kinds[next++ % kinds.size()], point, false);
                create.ToPoint = point;
                if (create.NewElement) bus->Fire(create);
            }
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
    auto* gl = dynamic_cast<engine::GlRenderer*>(board.renderer.get());
    engine::DrawList list;
    for (auto _ : state) {
        board.tick();
        list.clear();
        engine::ui::UISystem::buildDrawList(list);
        board.renderer->beginFrame(kWidth, kHeight, {24, 18, 38, 255});
        board.renderer->submit(list);
        board.renderer->endFrame();
        if (gl) gl->finish();
    }
    state.counters["budget_ms"] = 16.7;
    state.counters["quads"] = static_cast<double>(board.quads);
    state.counters["elements"] = static_cast<double>(board.elements);
    if (gl) state.counters["draw_calls"] = gl->lastFrameStats().drawCalls;
}
BENCHMARK(BM_FullBoardFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);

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
BENCHMARK(BM_FullBoardUpdateAndDrawList)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace

BENCHMARK_MAIN();
