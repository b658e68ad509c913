// The roster's data budgets: reading a 100-creature wallet page and merging it into the
// collection, indexing a 5,000-creature collection, and a case-insensitive lookup by id
// (budget 1 us).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/log/Log.h"
#include "roster/graphql/GraphQLReplies.h"
#include "roster/model/MorbleCollectionSO.h"
#include "tests/support/LoopbackGraphQL.h"

using namespace Drevikon::Vozerud;

namespace {

std::string pageReply(int count, int firstId) {
    nlohmann::json reply = {{"data", {{"vozerud", {{"total", 5000}, {"results", testing_support::LoopbackGraphQL::makeWallet(count, firstId)}}}}}};
    return reply.dump();
}

std::vector<Model::MorbleModelPtr> roster(int count) {
    std::vector<Model::MorbleModelPtr> all;
    for (int from = 0; from < count; from += 100) {
        auto page = Services::ParsePageReply(pageReply(std::min(100, count - from), 1000 + from));
        for (auto& m : page.vozerud) all.push_back(std::move(m));
    }
    return all;
}

void BM_ParsePage100(benchmark::State& state) {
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
    const std::string reply = pageReply(100, 3000);
    const auto all = roster(5000);
    Model::MorbleCollectionSO collection;
    collection.InitializeCollection(nullptr, &all);
    for (auto _ : state) {
        auto page = Services::ParsePageReply(reply);
        benchmark::DoNotOptimize(collection.AddOrUpdateVozerud(&page.vozerud));
    }
}
BENCHMARK(BM_ParseAndMergePage100Into5000)->Unit(benchmark::kMicrosecond);

void BM_InitializeCollection5000(benchmark::State& state) {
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
    for (int from = 0; from < 5000; from += 100) pages.push_back(pageReply(100, 1000 + from));
    for (auto _ : state) {
        std::vector<Model::MorbleModelPtr> all;
        all.reserve(5000);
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
    for (size_t i = 0; i < all.size(); i += 2) all[i]->id = "wallet-Morble-" + all[i]->id;
    Model::MorbleCollectionSO collection;
    collection.InitializeCollection(nullptr, &all);
    std::vector<std::string> asked;
    for (const auto& m : all) {
        std::string id = m->id;
        for (char& c : id) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        asked.push_back(id);
    }
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(collection.GetMorble(asked[i]));
        if (++i == asked.size()) i = 0;
    }
}
BENCHMARK(BM_LookupByIdIgnoringCase)->Unit(benchmark::kNanosecond);

}  // namespace

int main(int argc, char** argv) {
    engine::Log::setConsoleEnabled(false);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
