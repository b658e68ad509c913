// The orders' frame budgets on a screenless board: drawing one order from a full 50-customer
// pool, and the recount after a board change on a full 7 x 9 board with three orders (both
// well under 1 % of a 16.7 ms frame, 167 us).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "board/field/FieldLogicModel.h"
#include "board/messages/BoardMessages.h"
#include "core/di/DiContainer.h"
#include "core/field/ConfigParameters.h"
#include "core/field/FieldElement.h"
#include "core/field/InfoParameters.h"
#include "core/messages/MessageBus.h"
#include "engine/backend/BackendClient.h"
#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"
#include "orders/pool/CustomerPoolManager.h"
#include "orders/service/CustomerOrderService.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/Globals.h"
#include "tests/support/LoopbackBackend.h"
#include "bench/BenchStats.h"

namespace {

using Blendora::SimpleDI::DiContainer;
using Drevikon::Orders::CustomerOrderService;
using Drevikon::Orders::CustomerPoolManager;
namespace Elements = Blendora::Core::Configs::Elements;

// Sets up the orders service with a filled customer pool and no screen, and takes it down again.
// The constructor registers the board's services, serves fifty customers from a loopback backend
// and steps frames by hand until the service is initialized, so the benchmarks start from a ready
// state. The order of those steps matters: registrations come before PostProcess and Get, and the
// client source before the service that draws on it.
struct OrdersBench {
    OrdersBench() {
        engine::Log::setConsoleEnabled(false);
        testing_support::resetEngine(clock);
        Blendora::Game::Messages::RegisterBoardMessages();
        DiContainer::Register<Blendora::Core::Messages::IMessageBus, Blendora::Core::Messages::MessageBus>().AsSingleton();
        DiContainer::Register<Blendora::Game::Field::FieldLogicModel>().AsSingleton();
        DiContainer::PostProcess();
        board = DiContainer::Get<Blendora::Game::Field::FieldLogicModel>();
        for (int i = 1; i <= 20; ++i) {
            auto k = std::make_shared<Elements::ElementConfig>("kind." + std::to_string(i));
            k->AssetName = (i < 10 ? "0" : "") + std::to_string(i % 10 + 1) + "_Item_" + std::to_string(i);
            kinds.push_back(k);
        }
        // A full pool: 50 released creatures from the loopback backend.
        for (int i = 0; i < 50; ++i)
            backend.addReleasedVozerud({{"id", 5000 + i}, {"name", "Customer " + std::to_string(i)},
                                        {"genes", "0x180000000000010001008000820000000001"}, {"class", "Beast"}});
        engine::backend::BackendOptions options;
        options.url = backend.url();
        options.anonKey = backend.anonKey();
        client = std::make_unique<engine::backend::BackendClient>(options);
        // The lambda holds `this`, so the rig must stay where it is while the source is set; it is
        // replaced once the service is ready.
        CustomerPoolManager::SetClientSource([this] { return client.get(); });
        auto& object = engine::GameObject::create("Orders");
        service = &object.add<CustomerOrderService>();
        service->SetOrderPoolResource("");
        service->SetAllowedOrderRecipes(kinds);
        // Each step advances the manual clock and runs a frame; the wait ends when the service
        // reports that it is initialized.
        testing_support::stepFramesUntil([this] { return service->IsInitialized(); }, [this] { testing_support::stepFrame(*clock); });
        CustomerPoolManager::SetClientSource({});  // every draw from here on is local
    }
    // Runs before the members are destroyed, so the clock, backend and client still exist while
    // the globals are reset.
    ~OrdersBench() { testing_support::resetGlobals(); }
    void fillBoard() {
        for (int row = 0; row < 9; ++row)
            for (int column = 0; column < 7; ++column) {
                auto element = std::make_shared<Blendora::Core::FieldElements::FieldElement>();
                // Kinds repeat in reading order: row 2, column 6 is 20, which wraps to kind 0.
                // Over 63 cells the first three kinds appear four times and the other seventeen
                // three times.
                const auto& kind = kinds[static_cast<size_t>(row * 7 + column) % kinds.size()];
                element->SetConfigParameters(std::make_shared<Blendora::Core::FieldElements::ConfigParameters>(kind, nullptr));
                element->SetInfoParameters(std::make_shared<Blendora::Core::FieldElements::InfoParameters>());
                board->FieldElements[{row, column}] = element;
            }
    }

    std::shared_ptr<engine::ManualClock> clock = std::make_shared<engine::ManualClock>();
    testing_support::LoopbackBackend backend;
    // Declared after the backend it talks to, so it is destroyed first.
    std::unique_ptr<engine::backend::BackendClient> client;
    std::vector<Elements::ElementConfigPtr> kinds;
    // Plain pointers that the rig does not delete: the board comes from the container, the service
    // from its game object.
    Blendora::Game::Field::FieldLogicModel* board = nullptr;
    CustomerOrderService* service = nullptr;
};

void BM_GenerateOneOrderFromAFullPool(benchmark::State& state) {
    OrdersBench rig;
    // A smaller pool would change what is measured. Skipping with an error before the loop makes
    // the loop end without an iteration.
    if (CustomerPoolManager::Instance().TotalAvailableCount() != 50) state.SkipWithError("the pool did not load 50 customers");
    // Lifts the limit to about a thousand million. Nothing here removes orders, so the limit has
    // to stay out of reach however many iterations run.
    rig.service->SetMaxActiveOrders(1 << 30);
    for (auto _ : state) {
        auto generation = rig.service->GenerateAndAddOrderAsync();
        benchmark::DoNotOptimize(rig.service->ActiveOrders().size());
    }
}
BENCHMARK(BM_GenerateOneOrderFromAFullPool)->Unit(benchmark::kMicrosecond)->Apply(bench::withMin);

void BM_RecountAFullBoard(benchmark::State& state) {
    OrdersBench rig;
    rig.fillBoard();
    // The rig asks for no orders itself, so these three must come from the service's own start.
    // The cost of a recount depends on their number, hence the check.
    if (rig.service->ActiveOrders().size() != 3) state.SkipWithError("three orders were expected");
    for (auto _ : state) {
        rig.service->RecalculateAllOrders();
        // Reading a count back makes the result of the recount used.
        benchmark::DoNotOptimize(rig.service->ActiveOrders().front()->Requirements.front().CurrentCount);
    }
}
BENCHMARK(BM_RecountAFullBoard)->Unit(benchmark::kMicrosecond)->Apply(bench::withMin);

}  // namespace

BENCHMARK_MAIN();
