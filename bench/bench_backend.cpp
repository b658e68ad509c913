// The backend wire: one remote procedure call round trip over loopback through the backend
// client (worker pool, then back on the main loop) against the same request through a bare
// libcurl easy handle (the floor; budget 1.5x), and reading a 100-record GraphQL page reply.
#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

#include "engine/backend/BackendClient.h"
#include "engine/http/HttpClient.h"
#include "engine/log/Log.h"
#include "engine/tasks/MainThreadDispatcher.h"
#include "engine/tasks/TaskScheduler.h"
#include "engine/tasks/Tasks.h"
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

void BM_RpcRoundTripBareCurl(benchmark::State& state) {
    auto& b = backend();
    CURL* curl = curl_easy_init();
    const std::string url = b.url() + "/rest/v1/rpc/get_player_released_count";
    curl_slist* headers = nullptr;
    headers = curl_slist_append(headers, ("apikey: " + b.anonKey()).c_str());
    headers = curl_slist_append(headers, ("Authorization: Bearer " + b.anonKey()).c_str());
    headers = curl_slist_append(headers, "Content-Type: application/json");
    headers = curl_slist_append(headers, "Accept: application/json");
    headers = curl_slist_append(headers, "Expect:");
    std::string reply;
    for (auto _ : state) {
        reply.clear();
        curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
        curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, kBody.c_str());
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &reply);
        curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, 5000L);
        curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, 15000L);
        if (curl_easy_perform(curl) != CURLE_OK || reply != "0") state.SkipWithError("the bare request failed");
    }
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
}
BENCHMARK(BM_RpcRoundTripBareCurl)->Unit(benchmark::kMicrosecond);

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
BENCHMARK(BM_RpcRoundTripHttpPerform)->Unit(benchmark::kMicrosecond);

void BM_RpcRoundTripBackendClient(benchmark::State& state) {
    auto& b = backend();
    engine::MainThreadDispatcher::setMainThread();
    engine::backend::BackendOptions options;
    options.url = b.url();
    options.anonKey = b.anonKey();
    engine::backend::BackendClient client(options);
    for (auto _ : state) {
        std::optional<engine::backend::RpcResult> out;
        nlohmann::ordered_json params;
        params["p_wallet"] = "0xabc";
        engine::Tasks::run([](engine::backend::BackendClient& c, nlohmann::ordered_json p,
                              std::optional<engine::backend::RpcResult>& o) -> engine::Task<> {
            auto call = c.rpc("get_player_released_count", std::move(p));
            o = std::move(co_await call);
        }(client, std::move(params), out));
        // The main loop, as tight as a frame loop with nothing else to do.
        while (!out) {
            engine::MainThreadDispatcher::runQueued();
            engine::TaskScheduler::tick();
        }
        if (!out->ok() || out->content != "0") state.SkipWithError("the client's request failed");
    }
}
BENCHMARK(BM_RpcRoundTripBackendClient)->Unit(benchmark::kMicrosecond);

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
