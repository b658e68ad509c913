// The roster's filter and sort over 5,000 Vozerud by each key (budget 1 ms), and a labour
// dispatch and claim end to end on the shipped part configs.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "board/services/user/UserServiceModel.h"
#include "core/di/DiContainer.h"
#include "engine/globals/GlobalResets.h"
#include "engine/log/Log.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/GameObject.h"
#include "roster/labour/LaborShiftService.h"
#include "roster/labour/ShippedPartLabor.h"
#include "roster/services/MorbleInventoryService.h"
#include "roster/services/UnlockedVozerudReply.h"

using namespace Drevikon::Vozerud;

namespace {

struct Rig {
    // Saved preferences and globals are cleared first, so earlier runs leave no trace in the
    // roster. The user is registered before the two components are added, so they can already
    // resolve it when they start.
    Rig() {
        engine::Log::setConsoleEnabled(false);
        engine::Prefs::deleteAll();
        engine::GlobalResets::resetAll();
        user = std::make_shared<Blendora::Game::Services::UserServiceModel>();
        user->Level().SetValue(15);
        Blendora::SimpleDI::DiContainer::RegisterInstance(user);
        roster = &engine::GameObject::create("[MorbleInventoryService]").add<Services::MorbleInventoryService>();
        labour = &engine::GameObject::create("[LaborShiftService]").add<Labor::LaborShiftService>();
        labour->SetPartDatabase(Configs::MakeShippedPartLaborDatabase());
        std::vector<Model::MorbleModelPtr> wallet;
        for (int i = 0; i < 5000 - 9; ++i) {
            auto m = std::make_shared<Model::MorbleModel>();
            // 7919 shares no factor with 5000, so the numbers are all different but out of order:
            // i = 0, 1, 2 give 100000, 102919, 100838. The ID sort therefore has real work to do.
            m->id = std::to_string(100000 + (i * 7919) % 5000);
            m->id += "-" + std::to_string(i);
            m->name = "Morble " + std::to_string(i);
            // Stages run from 1 to 60 and start over: i = 59 gives 60, i = 60 gives 1. The many
            // ties also exercise the Level sort.
            m->stage = 1 + i % 60;
            m->morbleClass = static_cast<Model::MorbleClassType>(i % Model::MorbleClassTypeCount);
            // The picker returns 0 or 1 by the index's parity instead of a random number, so each
            // run builds the same parts.
            Services::GeneratePartsForMorble(*m, [i] { return i % 2; });
            wallet.push_back(m);
        }
        roster->MorbleCollection().AddOrUpdateVozerud(&wallet);
        // Marks every 13th morble, 200 in all. The last index is 199 * 13 = 2587, well inside the
        // 4,991 made above, and no index repeats, since a second toggle would undo the first.
        for (int i = 0; i < 200; ++i) roster->ToggleFavorite(wallet[static_cast<size_t>(i * 13)]->id);
    }
    std::shared_ptr<Blendora::Game::Services::UserServiceModel> user;
    Services::MorbleInventoryService* roster = nullptr;
    Labor::LaborShiftService* labour = nullptr;
};

// Built on the first call and shared by all benchmarks in this program, so changes one makes to
// the roster carry over to the next. Callers fetch it before their loop, which keeps the build out
// of the timing.
Rig& rig() {
    static Rig r;
    return r;
}

void BM_RosterSort(benchmark::State& state, const char* key) {
    auto& r = rig();
    for (auto _ : state) benchmark::DoNotOptimize(r.roster->GetFilteredAndSortedVozerud("", "", key, false));
}
BENCHMARK_CAPTURE(BM_RosterSort, Favorites, "Favorites")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_RosterSort, Level, "Level")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_RosterSort, Class, "Class")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_RosterSort, ID, "ID")->Unit(benchmark::kMicrosecond);

void BM_RosterSearchAndClassFilter(benchmark::State& state) {
    auto& r = rig();
    for (auto _ : state) benchmark::DoNotOptimize(r.roster->GetFilteredAndSortedVozerud("tail", "Mech", "Favorites", false));
}
BENCHMARK(BM_RosterSearchAndClassFilter)->Unit(benchmark::kMicrosecond);

void BM_RosterFavouritesOnly(benchmark::State& state) {
    auto& r = rig();
    // The last argument is true only here; the other roster benchmarks pass false.
    for (auto _ : state) benchmark::DoNotOptimize(r.roster->GetFilteredAndSortedVozerud("", "All", "Level", true));
}
BENCHMARK(BM_RosterFavouritesOnly)->Unit(benchmark::kMicrosecond);

void BM_DispatchAndClaim(benchmark::State& state) {
    auto& r = rig();
    // Looked up once, outside the timing; the loop then dispatches and claims for this same
    // morble, pairing the calls so that each round starts after a claim.
    const auto morble = r.roster->GetMorble("starter-tobbo");
    std::optional<Labor::LaborShiftRewardResult> result;
    for (auto _ : state) {
        r.labour->TryDispatchMorble(morble.get(), 0.0f, 10.0f, 5.0f, Labor::LaborShiftType::Labor8h, 0.0f);
        r.labour->TryClaimRewards(morble->id, result);
        benchmark::DoNotOptimize(result);
    }
}
BENCHMARK(BM_DispatchAndClaim)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
