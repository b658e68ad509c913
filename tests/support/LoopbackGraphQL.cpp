#include "tests/support/LoopbackGraphQL.h"

#include "engine/text/AsciiCase.h"
#include "tests/support/GraphQLWallets.h"
#include "tests/support/RouteBook.h"

#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <regex>
#include <stdexcept>
#include <thread>
#include <vector>

namespace testing_support {

using json = nlohmann::json;

struct LoopbackGraphQL::Impl {
    httplib::Server server;
    std::thread thread;
    int port = 0;
    std::atomic<bool> stopping{false};
    mutable std::mutex mutex;
    std::map<std::string, json> wallets;
    std::string apiKey;
    RouteBook<Fault> book;
    int refused = 0;

    void hold(int ms) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (!stopping && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }

    void handle(const httplib::Request& req, httplib::Response& res) {
        const json body = json::parse(req.body, nullptr, false);
        const std::string query = (body.is_object() && body.value("query", json()).is_string()) ? body["query"].get<std::string>() : "";
        const GraphQLQuery known = classifyGraphQLQuery(query);
        const std::string route = known.route == GraphQLRoute::Page    ? "page"
                                  : known.route == GraphQLRoute::Batch ? "batch"
                                                                       : "other";
        std::optional<Fault> fault;
        {
            std::lock_guard lock(mutex);
            fault = book.record(route, req.body);
            if (route == "other") ++refused;
        }
        res.set_header("Content-Type", "application/json");
        {
            std::lock_guard lock(mutex);
            if (!apiKey.empty() && req.get_header_value("X-API-Key") != apiKey) {
                res.status = 401;
                res.set_content(graphqlError("Invalid API key").dump(), "application/json");
                return;
            }
        }
        if (fault) {
            switch (fault->kind) {
                case Fault::Kind::Status:
                    res.status = fault->status;
                    res.set_content(R"({"errors":[{"message":"injected failure"}]})", "application/json");
                    return;
                case Fault::Kind::Hang:
                    hold(fault->holdMs);
                    res.status = 504;
                    return;
                case Fault::Kind::Malformed:
                    res.status = 200;
                    res.set_content(R"({"data": {"vozerud": {"total": 3,)", "application/json");
                    return;
            }
        }
        if (route == "other" || req.get_header_value("Content-Type") != "application/json") {
            res.status = 400;
            res.set_content(graphqlError("Cannot parse the query").dump(), "application/json");
            return;
        }
        std::lock_guard lock(mutex);
        const json variables = body.value("variables", json());
        const json reply = answerGraphQLQuery(wallets, known, variables);
        res.status = 200;
        res.set_content(reply.dump(), "application/json");
    }
};

LoopbackGraphQL::LoopbackGraphQL() : _impl(std::make_unique<Impl>()) {
    // One request per connection, which may come a while after the connect (see LoopbackBackend).
    _impl->server.set_keep_alive_max_count(1);
    _impl->server.set_keep_alive_timeout(5);
    _impl->server.set_read_timeout(5, 0);
    _impl->server.set_write_timeout(5, 0);
    _impl->server.Post("/graphql", [impl = _impl.get()](const httplib::Request& req, httplib::Response& res) {
        impl->handle(req, res);
    });
    _impl->port = _impl->server.bind_to_any_port("127.0.0.1");
    if (_impl->port <= 0) throw std::runtime_error("[LoopbackGraphQL] could not bind 127.0.0.1");
    _impl->thread = std::thread([impl = _impl.get()] { impl->server.listen_after_bind(); });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!_impl->server.is_running() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

LoopbackGraphQL::~LoopbackGraphQL() {
    _impl->stopping = true;
    _impl->server.stop();
    if (_impl->thread.joinable()) _impl->thread.join();
}

int LoopbackGraphQL::port() const { return _impl->port; }
std::string LoopbackGraphQL::url() const { return "http://127.0.0.1:" + std::to_string(_impl->port) + "/graphql"; }

void LoopbackGraphQL::setWallet(const std::string& owner, json morbles) {
    std::lock_guard lock(_impl->mutex);
    _impl->wallets[engine::asciiLower(owner)] = std::move(morbles);
}

void LoopbackGraphQL::setApiKey(std::string key) {
    std::lock_guard lock(_impl->mutex);
    _impl->apiKey = std::move(key);
}

void LoopbackGraphQL::injectFault(const std::string& route, Fault fault) {
    std::lock_guard lock(_impl->mutex);
    _impl->book.inject(route, fault);
}

void LoopbackGraphQL::clearFaults() {
    std::lock_guard lock(_impl->mutex);
    _impl->book.clearFaults();
}

int LoopbackGraphQL::requestCount(const std::string& route) const {
    std::lock_guard lock(_impl->mutex);
    return _impl->book.count(route);
}

std::string LoopbackGraphQL::lastBody(const std::string& route) const {
    std::lock_guard lock(_impl->mutex);
    return _impl->book.lastBody(route);
}

int LoopbackGraphQL::refusedCount() const {
    std::lock_guard lock(_impl->mutex);
    return _impl->refused;
}

json LoopbackGraphQL::makeWallet(int count, int firstId) {
    static const char* classes[] = {"Beast", "Plant", "Bug", "Aquatic", "Bird", "Reptile", "Mech", "Dawn", "Dusk"};
    static const char* types[] = {"Eyes", "Ears", "Mouth", "Horn", "Back", "Tail"};
    json list = json::array();
    for (int n = 0; n < count; ++n) {
        const std::string id = std::to_string(firstId + n);
        json parts = json::array();
        for (int p = 0; p < 6; ++p)
            parts.push_back({{"id", id + "_" + types[p]},
                             {"name", std::string(classes[(n + p) % 9]) + " " + types[p]},
                             {"class", classes[(n + p) % 9]},
                             {"type", types[p]},
                             {"stage", (n + p) % 4},
                             {"specialGenes", p == 0 && n % 50 == 0 ? "mystic" : ""}});
        list.push_back({{"id", id},
                        {"name", "Morble " + id},
                        {"genes", "0x" + std::string(128, "0123456789abcdef"[n % 16])},
                        {"class", classes[n % 9]},
                        {"title", n % 3 == 0 ? "Collector" : ""},
                        {"stage", 1 + n % 60},
                        {"parts", parts}});
    }
    return list;
}

}  // namespace testing_support
