// The backend wire: one remote procedure call round trip over loopback through the backend
// client (worker pool, then back on the main loop) against the same request through a bare
// libcurl easy handle (the floor; budget 1.5x), each on its own and both in every iteration of
// one bench (so both see the same load; "ratio"), and reading a 100-record GraphQL page reply.
#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>

#include "engine/backend/BackendClient.h"
#include "engine/http/HttpClient.h"
#include "engine/log/Log.h"
#include "engine/tasks/MainThreadDispatcher.h"
#include "engine/tasks/TaskScheduler.h"
#include "engine/tasks/Tasks.h"
#include "bench/BenchStats.h"
#include "tests/support/LoopbackBackend.h"

namespace {

const std::string kBody = R"({"p_wallet":"0xabc"})";

testing_support::LoopbackBackend& backend() {
    static testing_support::LoopbackBackend b;
    return b;
}

size_t collect(char* data, size_t size, size_t count, void* user) {
    static_cast<std::string*>(user)->append(data, size * count);
    return size * count;
}

// The floor: the same request through one bare easy handle kept across requests.
class BareCurl {
public:
    BareCurl() : _curl(curl_easy_init()), _url(backend().url() + "/rest/v1/rpc/get_player_released_count") {
        const auto& b = backend();
        _headers = curl_slist_append(_headers, ("apikey: " + b.anonKey()).c_str());
        _headers = curl_slist_append(_headers, ("Authorization: Bearer " + b.anonKey()).c_str());
        _headers = curl_slist_append(_headers, "Content-Type: application/json");
        _headers = curl_slist_append(_headers, "Accept: application/json");
        _headers = curl_slist_append(_headers, "Expect:");
    }
    ~BareCurl() {
        curl_slist_free_all(_headers);
        curl_easy_cleanup(_curl);
    }
    BareCurl(const BareCurl&) = delete;
    BareCurl& operator=(const BareCurl&) = delete;

    bool call() {
        _reply.clear();
        curl_easy_setopt(_curl, CURLOPT_URL, _url.c_str());
        curl_easy_setopt(_curl, CURLOPT_HTTPHEADER, _headers);
        curl_easy_setopt(_curl, CURLOPT_POSTFIELDS, kBody.c_str());
        curl_easy_setopt(_curl, CURLOPT_WRITEFUNCTION, collect);
        curl_easy_setopt(_curl, CURLOPT_WRITEDATA, &_reply);
        curl_easy_setopt(_curl, CURLOPT_CONNECTTIMEOUT_MS, 5000L);
        curl_easy_setopt(_curl, CURLOPT_TIMEOUT_MS, 15000L);
        return curl_easy_perform(_curl) == CURLE_OK && _reply == "0";
    }

private:
    CURL* _curl;
    std::string _url;
    curl_slist* _headers = nullptr;
    std::string _reply;
};

void BM_RpcRoundTripBareCurl(benchmark::State& state) {
    BareCurl bare;
    for (auto _ : state)
        if (!bare.call()) state.SkipWithError("the bare request failed");
}
BENCHMARK(BM_RpcRoundTripBareCurl)->Unit(benchmark::kMicrosecond)->Apply(bench::withMin);

// The engine's request on the calling thread: the bare floor plus the client's own work.
void BM_RpcRoundTripHttpPerform(benchmark::State& state) {
    auto& b = backend();
    engine::http::HttpRequest r;
    r.method = engine::http::HttpMethod::Post;
    r.url = b.url() + "/rest/v1/rpc/get_player_released_count";
    r.header("apikey", b.anonKey()).header("Authorization", "Bearer " + b.anonKey());
    r.header("Content-Type", "application/json").header("Accept", "application/json");
    r.body = kBody;
    for (auto _ : state) {
        const auto out = engine::http::HttpClient::perform(r);
        if (!out.ok() || out.body != "0") state.SkipWithError("the engine's request failed");
    }
}
BENCHMARK(BM_RpcRoundTripHttpPerform)->Unit(benchmark::kMicrosecond)->Apply(bench::withMin);

// One call through the client, the main loop waiting as the game's does between frames: woken
// by what the workers queue for it, with a frame's tasks run after each wake.
bool clientCall(engine::backend::BackendClient& client, bool spin) {
    std::optional<engine::backend::RpcResult> out;
    nlohmann::ordered_json params;
    params["p_wallet"] = "0xabc";
    engine::Tasks::run([](engine::backend::BackendClient& c, nlohmann::ordered_json p,
                          std::optional<engine::backend::RpcResult>& o) -> engine::Task<> {
        auto call = c.rpc("get_player_released_count", std::move(p));
        o = std::move(co_await call);
    }(client, std::move(params), out));
    while (!out) {
        if (spin || engine::MainThreadDispatcher::waitForQueued(std::chrono::steady_clock::now() + std::chrono::milliseconds(16)))
            engine::MainThreadDispatcher::runQueued();
        engine::TaskScheduler::tick();
    }
    return out->ok() && out->content == "0";
}

engine::backend::BackendOptions clientOptions() {
    engine::backend::BackendOptions options;
    options.url = backend().url();
    options.anonKey = backend().anonKey();
    return options;
}

// The main loop as tight as a frame loop that never waits.
void BM_RpcRoundTripBackendClient(benchmark::State& state) {
    engine::MainThreadDispatcher::setMainThread();
    engine::backend::BackendClient client(clientOptions());
    for (auto _ : state)
        if (!clientCall(client, true)) state.SkipWithError("the client's request failed");
}
BENCHMARK(BM_RpcRoundTripBackendClient)->Unit(benchmark::kMicrosecond)->Apply(bench::withMin);

// Each iteration times one call through the client (the main loop waiting as the game's does),
// then the same request through the bare handle; "ratio" is the total of one over the other's.
void BM_RpcRoundTripBesideBareCurl(benchmark::State& state) {
    engine::MainThreadDispatcher::setMainThread();
    engine::backend::BackendClient client(clientOptions());
    BareCurl bare;
    double total = 0.0, floorTotal = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        if (!clientCall(client, false)) state.SkipWithError("the client's request failed");
        const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(spent.count());
        total += spent.count();
        const auto floorStart = std::chrono::steady_clock::now();
        if (!bare.call()) state.SkipWithError("the bare request failed");
        floorTotal += std::chrono::duration<double>(std::chrono::steady_clock::now() - floorStart).count();
    }
    const double n = static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations()));
    state.counters["floor_us"] = floorTotal / n * 1e6;
    state.counters["ratio"] = floorTotal > 0 ? total / floorTotal : 0;
}
BENCHMARK(BM_RpcRoundTripBesideBareCurl)->UseManualTime()->Unit(benchmark::kMicrosecond)->Apply(bench::withMin);

std::string graphqlPage(int records) {
    nlohmann::json results = nlohmann::json::array();
    for (int i = 0; i < records; ++i) {
        nlohmann::json parts = nlohmann::json::array();
        for (const char* type : {"Eyes", "Ears", "Mouth", "Horn", "Back", "Tail"})
            parts.push_back({{"id", std::to_string(i) + "-" + type}, {"name", std::string("Part ") + type}, {"class", "Beast"},
                             {"type", type}, {"stage", 1}, {"specialGenes", nullptr}});
        results.push_back({{"id", std::to_string(100000 + i)}, {"name", "Morble #" + std::to_string(i)},
                           {"genes", "0x" + std::string(128, 'a')}, {"newGenes", "0x" + std::string(128, 'b')},
                           {"class", "Plant"}, {"title", "Title"}, {"stage", 3}, {"parts", parts}});
    }
    return nlohmann::json{{"data", {{"vozerud", {{"total", 250}, {"results", results}}}}}}.dump();
}

struct PartRecord {
    std::string id, name, cls, type, special;
    int stage = 0;
};
struct MorbleRecord {
    std::string id, name, genes, cls, title;
    int stage = 1;
    std::vector<PartRecord> parts;
};

std::string text(const nlohmann::json& o, const char* key) {
    const auto it = o.find(key);
    if (it == o.end() || it->is_null()) return {};
    return it->is_string() ? it->get<std::string>() : it->dump();
}

void BM_ParseGraphqlPage100(benchmark::State& state) {
    const std::string reply = graphqlPage(100);
    for (auto _ : state) {
        const nlohmann::json doc = nlohmann::json::parse(reply);
        const auto& page = doc["data"]["vozerud"];
        std::vector<MorbleRecord> out;
        out.reserve(page["results"].size());
        for (const auto& m : page["results"]) {
            MorbleRecord r{text(m, "id"), text(m, "name"), m.contains("newGenes") ? text(m, "newGenes") : text(m, "genes"),
                           text(m, "class"), text(m, "title"), m.value("stage", 1), {}};
            for (const auto& p : m["parts"])
                r.parts.push_back({text(p, "id"), text(p, "name"), text(p, "class"), text(p, "type"), text(p, "specialGenes"),
                                   p.value("stage", 0)});
            out.push_back(std::move(r));
        }
        benchmark::DoNotOptimize(out);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(reply.size()));
}
BENCHMARK(BM_ParseGraphqlPage100)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    engine::Log::setConsoleMinimumLevel(engine::LogLevel::Error);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
