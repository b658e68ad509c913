// The roster's data budgets: reading a 100-creature wallet page and merging it into the
// collection, indexing a 5,000-creature collection, a case-insensitive lookup by id (budget
// 1 us), and every sort, search and filter of the roster screen over 5,000 and 50,000 Vozerud,
// each beside its floor, a plain std::sort of the same ids (budget 2x the floor).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "bench/BenchStats.h"
#include "engine/log/Log.h"
#include "engine/prefs/Prefs.h"
#include "engine/globals/GlobalResets.h"
#include "engine/scene/GameObject.h"
#include "roster/graphql/GraphQLReplies.h"
#include "roster/model/MorbleCollectionSO.h"
#include "roster/services/MorbleInventoryService.h"
#include "roster/services/UnlockedVozerudReply.h"
#include "tests/support/LoopbackGraphQL.h"

using namespace Drevikon::Vozerud;

namespace {

// Wraps the generated wallet in the nesting of a server reply and returns it as text, so that
// callers time the parser from raw JSON. The total stays at 5000 whatever the page holds.
std::string pageReply(int count, int firstId) {
    nlohmann::json reply = {{"data", {{"vozerud", {{"total", 5000}, {"results", testing_support::LoopbackGraphQL::makeWallet(count, firstId)}}}}}};
    return reply.dump();
}

// Builds the models through the real parser, page by page. The last page takes only what is left:
// roster(9) is a single page of 9, and roster(5000) is fifty pages starting at ids 1000, 1100 and
// so on up to 5900.
std::vector<Model::MorbleModelPtr> roster(int count) {
    std::vector<Model::MorbleModelPtr> all;
    for (int from = 0; from < count; from += 100) {
        auto page = Services::ParsePageReply(pageReply(std::min(100, count - from), 1000 + from));
        for (auto& m : page.vozerud) all.push_back(std::move(m));
    }
    return all;
}

void BM_ParsePage100(benchmark::State& state) {
    // Built once, outside the loop, so only the parsing is timed.
    const std::string reply = pageReply(100, 1000);
    for (auto _ : state) {
        auto page = Services::ParsePageReply(reply);
        benchmark::DoNotOptimize(page.vozerud.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(reply.size()));
}
BENCHMARK(BM_ParsePage100)->Unit(benchmark::kMicrosecond);

// A streamed page as the roster takes it: read, then merged into a collection of 5,000.
void BM_ParseAndMergePage100Into5000(benchmark::State& state) {
    // Made with the same arguments as the wallet's own page for from = 2000, so the merge meets
    // Vozerud the collection already has instead of growing it with every iteration.
    const std::string reply = pageReply(100, 3000);
    const auto all = roster(5000);
    Model::MorbleCollectionSO collection;
    // The first list is for the starters, the second for the wallet; here there are no starters.
    collection.InitializeCollection(nullptr, &all);
    for (auto _ : state) {
        auto page = Services::ParsePageReply(reply);
        benchmark::DoNotOptimize(collection.AddOrUpdateVozerud(&page.vozerud));
    }
}
BENCHMARK(BM_ParseAndMergePage100Into5000)->Unit(benchmark::kMicrosecond);

void BM_InitializeCollection5000(benchmark::State& state) {
    // The starters begin at the same first id as the wallet, 1000, so the two lists overlap. The
    // same collection is filled again in each iteration.
    const auto starters = roster(9);
    const auto wallet = roster(5000);
    Model::MorbleCollectionSO collection;
    for (auto _ : state) {
        collection.InitializeCollection(&starters, &wallet);
        benchmark::DoNotOptimize(collection.Count());
    }
}
BENCHMARK(BM_InitializeCollection5000)->Unit(benchmark::kMicrosecond);

void BM_ParseAndIndex5000(benchmark::State& state) {
    std::vector<std::string> pages;
    // All fifty reply texts are ready before the timing starts.
    for (int from = 0; from < 5000; from += 100) pages.push_back(pageReply(100, 1000 + from));
    for (auto _ : state) {
        // A new list and a new collection for each iteration, so the time also covers freeing
        // them.
        std::vector<Model::MorbleModelPtr> all;
        all.reserve(5000);
        // The inner loop runs over a member of the returned page; binding to it keeps the whole
        // page alive until that loop ends, so its pointers can be moved out.
        for (const auto& p : pages)
            for (auto& m : Services::ParsePageReply(p).vozerud) all.push_back(std::move(m));
        Model::MorbleCollectionSO collection;
        collection.InitializeCollection(nullptr, &all);
        benchmark::DoNotOptimize(collection.Count());
    }
}
BENCHMARK(BM_ParseAndIndex5000)->Unit(benchmark::kMillisecond);

// Ids asked in another letter case than stored, as the screens and the labour service ask.
void BM_LookupByIdIgnoringCase(benchmark::State& state) {
    auto all = roster(5000);
    // Every second id gets a prefix with letters in both cases, so the upper-case request really
    // differs from it. This must happen before the collection is filled, which is when the ids are
    // indexed.
    for (size_t i = 0; i < all.size(); i += 2) all[i]->id = "wallet-Morble-" + all[i]->id;
    Model::MorbleCollectionSO collection;
    collection.InitializeCollection(nullptr, &all);
    std::vector<std::string> asked;
    for (const auto& m : all) {
        std::string id = m->id;
        // The cast to unsigned char is needed because toupper is undefined for negative values.
        for (char& c : id) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        asked.push_back(id);
    }
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(collection.GetMorble(asked[i]));
        // Walks through all the ids in turn and wraps by comparison, which keeps a division out of
        // a loop measured in nanoseconds.
        if (++i == asked.size()) i = 0;
    }
}
BENCHMARK(BM_LookupByIdIgnoringCase)->Unit(benchmark::kNanosecond);

// The roster service over `count` Vozerud in wallet order (ids out of order, a suffix keeping
// them apart), levels 1 to 60, every class, generated parts, one in 25 a favourite.
class SortRig {
public:
    SortRig() {
        // Saved preferences are cleared before the service exists, so it cannot start from what an
        // earlier run left behind.
        engine::Prefs::deleteAll();
        _roster = &engine::GameObject::create("[MorbleInventoryService]").add<Services::MorbleInventoryService>();
    }
    // Refills only when the size changes. The benchmark library calls a function several times
    // while it settles the iteration count, and those calls then reuse the same roster.
    Services::MorbleInventoryService& roster(int count) {
        if (count != _count) fill(count);
        return *_roster;
    }
    // The ids in wallet order, not sorted; the floor sorts a copy.
    const std::vector<std::string>& ids() const { return _ids; }

private:
    void fill(int count) {
        std::vector<Model::MorbleModelPtr> wallet;
        std::vector<std::string> favourites;
        _ids.clear();
        for (int i = 0; i < count; ++i) {
            auto m = std::make_shared<Model::MorbleModel>();
            // 7919 shares no factor with 5000 or 50000, so the remainders visit each number below
            // count once, in scattered order. With 5000, i = 1 gives 102919-1 and i = 2 gives
            // 100838-2.
            m->id = std::to_string(100000 + (static_cast<int64_t>(i) * 7919) % count) + "-" + std::to_string(i);
            m->name = "Morble " + std::to_string(i);
            // Levels run from 1 to 60 and start over, so many Vozerud tie when sorted by level.
            m->stage = 1 + i % 60;
            m->morbleClass = static_cast<Model::MorbleClassType>(i % Model::MorbleClassTypeCount);
            // The pick depends only on i, so a Morble gets the same parts in each run.
            Services::GeneratePartsForMorble(*m, [i] { return i % 2; });
            // 200 favourites of 5,000, or 2,000 of 50,000. The id is copied here and on the next
            // line because m is moved away after that.
            if (i % 25 == 0) favourites.push_back(m->id);
            _ids.push_back(m->id);
            wallet.push_back(std::move(m));
        }
        auto collection = std::make_shared<Model::MorbleCollectionSO>();
        collection->InitializeCollection(nullptr, &wallet);
        _roster->SetMorbleCollection(std::move(collection));
        _roster->ApplySnapshotData(&favourites, -1, -1);
        // Noted last, once the roster is completely filled.
        _count = count;
    }

    Services::MorbleInventoryService* _roster = nullptr;
    std::vector<std::string> _ids;
    // No real size, so the first request fills the roster.
    int _count = -1;
};

// Built on first use and shared by the roster benchmarks. It holds only a pointer to the service,
// which belongs to the scene.
SortRig& sortRig() {
    static SortRig rig;
    return rig;
}

// Each iteration times the roster's call, then the floor: a copy of the same ids (not timed)
// sorted by std::sort. "ratio" is the total of one over the other's.
void timeAgainstSortFloor(benchmark::State& state, std::string_view search, std::string_view classFilter, std::string_view sortBy,
                          bool onlyFavorites) {
    auto& rig = sortRig();
    auto& roster = rig.roster(static_cast<int>(state.range(0)));
    double total = 0.0, floorTotal = 0.0;
    size_t kept = 0;
    std::vector<std::string> ids;
    for (auto _ : state) {
        // The clock is read by hand around the roster's call alone, so neither the copy nor the
        // floor's sort counts towards the iteration.
        const auto start = std::chrono::steady_clock::now();
        const auto list = roster.GetFilteredAndSortedVozerud(search, classFilter, sortBy, onlyFavorites);
        const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
        benchmark::DoNotOptimize(list.data());
        kept = list.size();
        state.SetIterationTime(spent.count());
        total += spent.count();
        // Copied afresh each time, since the last sort left the ids in order and sorting them
        // again would be a different job.
        ids = rig.ids();
        const auto floorStart = std::chrono::steady_clock::now();
        std::sort(ids.begin(), ids.end());
        floorTotal += std::chrono::duration<double>(std::chrono::steady_clock::now() - floorStart).count();
        benchmark::DoNotOptimize(ids.data());
    }
    // At least 1, so the average never divides by zero. A floorTotal of 0.05 s over 100 iterations
    // is reported as 500 us.
    const double n = static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations()));
    state.counters["kept"] = static_cast<double>(kept);
    state.counters["floor_us"] = floorTotal / n * 1e6;
    state.counters["ratio"] = floorTotal > 0 ? total / floorTotal : 0;
    // Only reported beside the ratio; going over it does not fail the run.
    state.counters["budget_ratio"] = 2;
}

void BM_RosterSortBy(benchmark::State& state, const char* key) { timeAgainstSortFloor(state, "", "", key, false); }
// Search text and class filter together. The floor still sorts every id, however few pass the
// filters, and "kept" tells how many did.
void BM_RosterSearchAndClass(benchmark::State& state) { timeAgainstSortFloor(state, "tail", "Mech", "Favorites", false); }
void BM_RosterOnlyFavourites(benchmark::State& state) { timeAgainstSortFloor(state, "", "All", "Level", true); }

// UseManualTime belongs with the SetIterationTime call in timeAgainstSortFloor; without it the
// report would use the library's own clock, which includes the floor.
void sortSizes(benchmark::internal::Benchmark* b) {
    b->Arg(5000)->Arg(50000)->ArgNames({"vozerud"})->UseManualTime()->Unit(benchmark::kMicrosecond)->Apply(bench::withMin);
}
// The second argument names the case in the report, and the third is the sort key handed to the
// function.
BENCHMARK_CAPTURE(BM_RosterSortBy, Favorites, "Favorites")->Apply(sortSizes);
BENCHMARK_CAPTURE(BM_RosterSortBy, Level, "Level")->Apply(sortSizes);
BENCHMARK_CAPTURE(BM_RosterSortBy, Class, "Class")->Apply(sortSizes);
BENCHMARK_CAPTURE(BM_RosterSortBy, ID, "ID")->Apply(sortSizes);
BENCHMARK(BM_RosterSearchAndClass)->Apply(sortSizes);
BENCHMARK(BM_RosterOnlyFavourites)->Apply(sortSizes);

}  // namespace

int main(int argc, char** argv) {
    engine::Log::setConsoleEnabled(false);
    benchmark::Initialize(&argc, argv);
    // A mistyped flag ends the program here, before any roster is built.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The roster's scene goes before the statics it reaches.
    engine::GlobalResets::resetAll();
    return 0;
}
