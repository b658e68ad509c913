// The rules of play end to end on the shipped content, against the 16.7 ms frame: a merge
// (a drag onto an equal element: the rules, the board state, the headless board view and the
// messages), a generator drop (a tap: the same road plus the drop pick and the new element)
// and a merge-hint search on a full board with no pair to find (the whole board is scanned).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <optional>

#include "RuleBoardBindings.h"
#include "board/factories/FieldElementFactory.h"
#include "board/factories/FieldElementVisualFactory.h"
#include "board/factories/FieldFactory.h"
#include "board/factories/IconFactory.h"
#include "board/factories/headless/HeadlessBoardTemplates.h"
#include "board/factories/headless/HeadlessFieldCell.h"
#include "board/field/FieldLogic.h"
#include "board/hints/HintsManager.h"
#include "board/messages/BoardMessages.h"
#include "board/services/configs/ConfigProcessor.h"
#include "board/services/configs/ConfigsService.h"
#include "board/services/evolutions/EvolutionsService.h"
#include "board/services/field/ElementService.h"
#include "board/services/field/GameFieldActionsService.h"
#include "board/services/field/GameFieldService.h"
#include "board/services/game/GameServiceModel.h"
#include "board/services/game/ResourcesLoaderService.h"
#include "board/services/user/CurrencyService.h"
#include "board/services/user/UserServiceModel.h"
#include "core/config/ConfigsLoader.h"
#include "core/di/DiContainer.h"
#include "core/messages/MessageBus.h"
#include "engine/globals/GlobalResets.h"
#include "engine/log/Log.h"
#include "engine/resources/Resources.h"
#include "engine/scene/SceneManager.h"
#include "engine/time/Time.h"
#include "engine/ui/UIBuild.h"

namespace {

using namespace Blendora;
using Blendora::SimpleDI::DiContainer;
using Core::Configs::Elements::ElementConfigPtr;
using Core::Configs::Types::ElementType;
using Core::FieldElements::FieldElementPtr;
using Core::FieldElements::GridPoint;
namespace Msg = Game::Messages;

// The board's rule services bound as the board's root binds them, the shipped content, a
// fully open board and its headless view.
struct Board {
    Board() {
        bench::startRuleBoard(clock, configs);
        using namespace Blendora::Game;
        DiContainer::RegisterInterfacesFor<Services::EvolutionsService>().AsSingleton();
        DiContainer::RegisterInterfacesFor<Managers::HintsManager>().AsSingleton();
        DiContainer::PostProcess();
        bus = DiContainer::Get<Core::Messages::IMessageBus>();
        model = DiContainer::Get<Field::FieldLogicModel>();
        user = DiContainer::Get<Services::UserServiceModel>();
        factory = DiContainer::Get<Factories::FieldElement::IFieldElementFactory>();
        hints = dynamic_cast<Managers::HintsManager*>(DiContainer::Get<Managers::IHintsManager>());

        auto level = configs->LevelConfig();
        model->FieldWidth = level->FieldWidth;
        model->FieldHeight = level->FieldHeight;
        for (int row = 0; row < model->FieldHeight; ++row)
            for (int column = 0; column < model->FieldWidth; ++column) model->UnlockedCells.Add(GridPoint(row, column));
        engine::ui::createCanvas("MainCanvas").setTag(Services::GameServiceModel::MainCanvasTag);
        bus->Fire<Msg::LoadedGameMessage>();
    }
    ~Board() { engine::GlobalResets::resetAll(); }

    // The first kind of a chain that is a plain item with a next tier, and the first generator.
    ElementConfigPtr mergeable() const {
        for (const auto& kind : configs->GetConfigs())
            if (kind->Type == ElementType::Regular && !kind->CommonSettings.IsConsumable) return kind;
        return nullptr;
    }
    ElementConfigPtr generatorKind() const {
        for (const auto& kind : configs->GetConfigs())
            if (kind->Type == ElementType::Generator && !kind->GeneratorSettings.NeedOpen &&
                !kind->GeneratorSettings.GenerateItems.empty())
                return kind;
        return nullptr;
    }
    void create(const ElementConfigPtr& kind, GridPoint at) {
        Msg::CreateElementMessage message;
        message.NewElement = factory->CreateFieldElement(kind, at, false);
        message.ToPoint = at;
        bus->Fire(message);
    }
    void remove(GridPoint at) {
        Msg::RemoveElementMessage message;
        message.RemoveAtPoint = at;
        bus->Fire(message);
    }
    Game::Field::Headless::HeadlessFieldCell& cell(GridPoint at) {
        return *dynamic_cast<Game::Field::Headless::HeadlessFieldCell*>(model->CellComponents.at(at).lock());
    }
    // The end of a frame: removed views go.
    void endFrame() { engine::SceneManager::flushDestroyed(); }

    std::shared_ptr<engine::ManualClock> clock = std::make_shared<engine::ManualClock>();
    std::shared_ptr<Game::Configs::Services::ConfigsService> configs =
        std::make_shared<Game::Configs::Services::ConfigsService>();
    Core::Messages::IMessageBus* bus = nullptr;
    Game::Field::FieldLogicModel* model = nullptr;
    Game::Services::UserServiceModel* user = nullptr;
    Game::Factories::FieldElement::IFieldElementFactory* factory = nullptr;
    Game::Managers::HintsManager* hints = nullptr;
};

// One drag of an element onto an equal one; the two are put back between iterations.
void BM_MergeEndToEnd(benchmark::State& state) {
    Board board;
    auto kind = board.mergeable();
    if (!kind) return state.SkipWithError("the shipped content has no mergeable item");
    const GridPoint from(4, 2), to(4, 4);
    for (auto _ : state) {
        state.PauseTiming();
        board.create(kind, from);
        board.create(kind, to);
        state.ResumeTiming();
        board.cell(from).DragTo(&board.cell(to).gameObject());
        state.PauseTiming();
        if (board.model->FieldElements.size() != 1) return state.SkipWithError("the drag did not merge");
        board.remove(to);
        board.endFrame();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_MergeEndToEnd);

// One tap on a generator that drops onto the board; the drop is taken off between iterations.
void BM_GeneratorDropEndToEnd(benchmark::State& state) {
    Board board;
    auto kind = board.generatorKind();
    if (!kind) return state.SkipWithError("the shipped content has no generator");
    const GridPoint at(4, 3);
    board.create(kind, at);
    auto generator = board.model->FieldElements.at(at);
    for (auto _ : state) {
        state.PauseTiming();
        generator->GeneratorParameters()->SetAvailableToDrop(1);
        board.user->Energy().SetValue(100);
        state.ResumeTiming();
        board.cell(at).Tap();
        state.PauseTiming();
        if (board.model->FieldElements.size() != 2) return state.SkipWithError("the tap dropped nothing");
        for (auto it = board.model->FieldElements.begin(); it != board.model->FieldElements.end(); ++it)
            if (it->first != at) {
                board.remove(it->first);
                break;
            }
        board.endFrame();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_GeneratorDropEndToEnd);

// A hint search over a full board of 63 different kinds: no pair, every cell visited.
void BM_HintSearchOnAFullBoard(benchmark::State& state) {
    Board board;
    std::vector<ElementConfigPtr> kinds;
    for (const auto& kind : board.configs->GetConfigs())
        if (kind->Type == ElementType::Regular) kinds.push_back(kind);
    std::size_t next = 0;
    for (int row = 0; row < board.model->FieldHeight; ++row)
        for (int column = 0; column < board.model->FieldWidth; ++column)
            board.create(kinds[next++ % kinds.size()], GridPoint(row, column));
    for (auto _ : state) benchmark::DoNotOptimize(board.hints->FindCandidates());
    state.counters["elements"] = static_cast<double>(board.model->FieldElements.size());
    state.counters["kinds"] = static_cast<double>(kinds.size());
}
BENCHMARK(BM_HintSearchOnAFullBoard);

}  // namespace

BENCHMARK_MAIN();
