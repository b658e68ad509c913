// A generator tap end to end through the board's state and generator rules, on the shipped
// level: pick a drop, spend a charge, make the live element through the config processor,
// fire the board messages the board state and the generator service follow, and gather the
// board record a save would write. The frame budget is 16.7 ms.
#include <benchmark/benchmark.h>

#include <memory>
#include <optional>

#include "board/field/FieldLogic.h"
#include "board/generators/FieldGeneratorElementExtensions.h"
#include "board/generators/GeneratorService.h"
#include "board/messages/BoardMessages.h"
#include "board/messages/CheckGeneratorMessage.h"
#include "board/messages/CreateElementMessage.h"
#include "board/messages/LoadedGameMessage.h"
#include "board/messages/RemoveElementMessage.h"
#include "board/services/configs/ConfigProcessor.h"
#include "board/services/configs/ConfigsService.h"
#include "core/config/ConfigsLoader.h"
#include "core/di/DiContainer.h"
#include "core/messages/MessageBus.h"
#include "engine/globals/GlobalResets.h"
#include "engine/log/Log.h"
#include "engine/resources/Resources.h"
#include "engine/time/Time.h"

namespace {

using namespace Blendora;
using Blendora::SimpleDI::DiContainer;
using Core::FieldElements::FieldElementPtr;
using Core::FieldElements::GridPoint;
using Game::Helpers::FieldGeneratorElementExtensions;
namespace Msg = Game::Messages;

// Accepts every payment and ignores every sale, keeping no balance, so a price can never stop a
// tap and no iteration inherits money spent by an earlier one.
class FreeCurrency final : public Core::Services::ICurrencyService {
public:
    bool TryPay(const Core::Configs::Elements::CurrencySettings&) override { return true; }
    void Sell(const Core::Configs::Elements::CurrencySettings&) override {}
};

// The board services bound as the board's root binds them, with the shipped level on a
// fully open board.
struct Board {
    // Order matters here: the reset runs before the registrations so that it cannot wipe them,
    // PostProcess runs before the first Get, and the content and the elements go in last, just
    // ahead of the loaded message.
    Board() {
        engine::Log::setConsoleEnabled(false);
        engine::Resources::setRoot(PELLUCINE_BENCH_RESOURCES_DIR);
        engine::GlobalResets::resetAll();
        Game::Messages::RegisterBoardMessages();
        DiContainer::Register<Core::Messages::IMessageBus, Core::Messages::MessageBus>().AsSingleton();
        DiContainer::RegisterInterfacesFor<Game::Services::GeneratorService>().AsSingleton();
        DiContainer::RegisterInstance<Core::Services::ICurrencyService>(std::make_shared<FreeCurrency>());
        DiContainer::RegisterInterfacesFor<Game::Field::FieldLogic>().AsSingleton();
        DiContainer::RegisterInstance<Core::Services::IConfigsService>(configs);
        DiContainer::RegisterInterfacesFor<Game::Converters::ConfigProcessor>().AsSingleton();
        // The container gets the same model object this struct holds, so what is filled in below
        // through `model` is what the bound services work on. The same goes for `configs` above.
        DiContainer::RegisterInstance<Game::Field::FieldLogicModel>(model);
        DiContainer::PostProcess();
        bus = DiContainer::Get<Core::Messages::IMessageBus>();
        processor = DiContainer::Get<Game::Converters::IConfigProcessor>();

        configs->StoreContainer(Core::Configs::ConfigsLoader::LoadContainer());
        auto level = configs->LevelConfig();
        model->FieldWidth = level->FieldWidth;
        model->FieldHeight = level->FieldHeight;
        for (int row = 0; row < level->FieldHeight; ++row)
            for (int column = 0; column < level->FieldWidth; ++column) model->UnlockedCells.Add(GridPoint(row, column));
        // Level entries go straight into the model without a create message. Either conversion may
        // yield null, and such an entry is skipped.
        for (const auto& entry : level->FieldElementsData) {
            auto saved = processor->ConvertToFieldElementData(entry);
            auto element = saved ? processor->ConvertToFieldElement(*saved) : nullptr;
            if (!element) continue;
            model->FieldElements[element->InfoParameters()->LogicPosition()] = element;
            // Keeps the first generator in level order; it stays null when the level has none,
            // which BM_GeneratorTap checks before tapping.
            if (!generator && element->GeneratorParameters()) generator = element;
        }
        // Fired only once the size, the open cells and the elements are all in place, so a
        // listener that reads the model finds the complete board.
        bus->Fire<Msg::LoadedGameMessage>();
    }
    // Runs before the members are destroyed, so the configs and the model are still alive while
    // the globals are reset.
    ~Board() { engine::GlobalResets::resetAll(); }

    // First unlocked cell, in the set's own order, that holds no element; none on a full board,
    // which is also what ends the filling loop in BM_GeneratorFrame.
    std::optional<GridPoint> freeCell() const {
        for (GridPoint p : model->UnlockedCells)
            if (!model->FieldElements.contains(p)) return p;
        return std::nullopt;
    }

    // One tap on the generator; the drop's cell, or none when nothing dropped.
    std::optional<GridPoint> tap() {
        auto& charge = *generator->GeneratorParameters();
        // Recharged only when empty, so a long run does not end on a spent generator. The recharge
        // falls inside the timed iteration that needs it.
        if (charge.AvailableToDrop() == 0) FieldGeneratorElementExtensions::ChargeGenerator(generator, 100);
        auto to = freeCell();
        auto candidate = FieldGeneratorElementExtensions::GetCandidateToGenerate(generator);
        // Leaves before TryGenerate and before any message, so a tap without a free cell or a
        // candidate puts nothing on the board.
        if (!to || !candidate || !candidate->Element()) return std::nullopt;

        Core::FieldElements::FieldElementData data;
        // The drop is described in saved form, by element id and evolution id, and then built by
        // the same ConvertToFieldElement call that built the level's elements.
        data.ConfigParameters = Core::FieldElements::SavedConfigParameters{
            candidate->Element()->Id(), configs->GetEvolutionIdByElement(candidate->Element().get())};
        data.InfoParameters = Core::FieldElements::SavedInfoParameters{*to, false};
        FieldElementPtr drop = processor->ConvertToFieldElement(data);

        const GridPoint from = generator->InfoParameters()->LogicPosition();
        // An empty result counts as false, so the check message goes out only after a definite
        // success.
        if (FieldGeneratorElementExtensions::TryGenerate(generator).value_or(false)) {
            Msg::CheckGeneratorMessage check;
            check.GeneratorPoint = from;
            bus->Fire(check);
        }
        Msg::CreateElementMessage create;
        create.NewElement = drop;
        create.FromPosition = model->GetPosition(from);
        create.ToPoint = *to;
        bus->Fire(create);
        // Built after the create message, so the record is gathered from the board as the tap left
        // it. DoNotOptimize keeps the unused result from being dropped.
        benchmark::DoNotOptimize(processor->BuildLevel());
        return to;
    }

    std::shared_ptr<Game::Configs::Services::ConfigsService> configs =
        std::make_shared<Game::Configs::Services::ConfigsService>();
    std::shared_ptr<Game::Field::FieldLogicModel> model = std::make_shared<Game::Field::FieldLogicModel>();
    // Borrowed from the container, unlike the shared `configs` and `model`, which this struct
    // co-owns.
    Core::Messages::IMessageBus* bus = nullptr;
    Game::Converters::IConfigProcessor* processor = nullptr;
    FieldElementPtr generator;
};

// A tap and the removal of its drop, so every iteration taps on the same board.
void BM_GeneratorTap(benchmark::State& state) {
    Board board;
    if (!board.generator) {
        state.SkipWithError("the shipped level has no generator");
        return;
    }
    // Nothing pauses the timer, so the figure covers the removal as well as the tap. Without the
    // removal the free cells would run out and tap() would return none.
    for (auto _ : state) {
        auto dropped = board.tap();
        if (!dropped) {
            state.SkipWithError("the tap dropped nothing");
            return;
        }
        Msg::RemoveElementMessage remove;
        remove.RemoveAtPoint = *dropped;
        board.bus->Fire(remove);
    }
}
BENCHMARK(BM_GeneratorTap);

// The per-frame countdown of every generator on a board full of charging generators.
void BM_GeneratorFrame(benchmark::State& state) {
    Board board;
    // Ends only because the create message makes the board state store the new element: freeCell()
    // reads FieldElements, and nothing in this loop writes to it directly.
    while (auto to = board.freeCell()) {
        // Each copy starts from the first generator's saved form, then gets its own cell, no drops
        // left and a charge starting now, so that it has a countdown to run.
        Core::FieldElements::FieldElementData data = board.processor->ConvertToFieldElementData(board.generator);
        data.InfoParameters->LogicPosition = *to;
        data.GeneratorParameters->AvailableToDrop = 0;
        data.GeneratorParameters->StartChargingTime = FieldGeneratorElementExtensions::GetCurrentTime();
        Msg::CreateElementMessage create;
        create.NewElement = board.processor->ConvertToFieldElement(data);
        create.ToPoint = *to;
        board.bus->Fire(create);
    }
    // The stepped clock goes in after the board is filled, so only the timed frames advance it.
    auto clock = std::make_shared<engine::ManualClock>();
    engine::Time::setClock(clock);
    for (auto _ : state) {
        // Each iteration moves the game by 1/60 s however long it really took, so 60 iterations
        // make one second of game time. The clock advances before beginFrame, and the services
        // update last, so they see the new frame's time.
        clock->advance(1.0 / 60);
        engine::Time::beginFrame();
        DiContainer::Update();
    }
    // Tells how many generators the model tracks, without which the time per frame cannot be
    // compared between levels.
    state.counters["generators"] = static_cast<double>(board.model->AllGenerators.size());
}
BENCHMARK(BM_GeneratorFrame);

}  // namespace

BENCHMARK_MAIN();
