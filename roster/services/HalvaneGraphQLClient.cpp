/*
 * Sends page and batch queries for Vozerud over HTTP and turns the answers into reply records. A
 * public fetch hands the shared state to fetchPage or fetchBatch, which check the network, build
 * the body, wait for a token, post, parse and log a failure. Bucket, time-out and transport sit in
 * one Shared object that the client and its running fetches hold together, while the live client
 * and the endpoint source sit in a process-wide registry. The endpoint source has to be bound
 * before a request is posted, or that request ends as a failure.
 */
#include "roster/services/HalvaneGraphQLClient.h"

#include <algorithm>
#include <unordered_set>

#include "engine/globals/GlobalResets.h"
#include "engine/http/HttpClient.h"
#include "engine/log/Log.h"
#include "engine/platform/Device.h"
#include "engine/scene/GameObject.h"
#include "engine/tasks/Awaiters.h"
#include "engine/time/Time.h"
#include "roster/graphql/GraphQLRequests.h"
#include "roster/graphql/StarterRoster.h"
#include "roster/model/OrdinalIgnoreCase.h"

namespace Drevikon::Vozerud::Services {

using engine::Task;
using engine::http::HttpRequest;
using engine::http::HttpResponse;
using Model::MorbleModelPtr;
using Model::OrdinalIgnoreCase;

struct HalvaneGraphQLClient::Shared {
    TokenBucket bucket{[] { return static_cast<float>(engine::Time::realTime()); }};
    std::chrono::milliseconds timeout = DefaultRequestTimeout;
    Transport transport;
};

namespace {

struct ClientRegistry {
    engine::Handle<HalvaneGraphQLClient> instance;
    HalvaneGraphQLClient::EndpointSource endpoints;
};
// A function-local static is built on the first call, so start-up code of any file can reach it
// without depending on the order of static initialisation.
ClientRegistry& registry() {
    static ClientRegistry r;
    return r;
}

bool networkReachable() {
    return engine::Device::internetReachability() != engine::NetworkReachability::NotReachable;
}

Task<void> waitForToken(std::shared_ptr<HalvaneGraphQLClient::Shared> shared) {
    // The poll follows game time; the bucket fills by real time.
    while (!shared->bucket.TryTake()) co_await engine::delay(0.05f);
}

struct Posted {
    bool ok = false;
    std::string body;
    std::string failure;
};

// A transport success gives the status, otherwise the error message is used, otherwise the name of
// the error kind. A 503 with the body "busy" gives "HTTP 503", a line break and "busy".
std::string failureText(const HttpResponse& response) {
    std::string text = response.transportOk()           ? "HTTP " + std::to_string(response.status)
                       : !response.errorMessage.empty() ? response.errorMessage
                                                        : std::string(engine::http::errorKindName(response.error));
    if (response.body.find_first_not_of(" \t\r\n") != std::string::npos) {
        // Keeps a long error page from flooding the log: a 600-byte body is shown as its first 512
        // bytes and "..."; one of exactly 512 gets no dots.
        constexpr size_t shown = 512;
        text += "\n" + response.body.substr(0, shown);
        if (response.body.size() > shown) text += "...";
    }
    return text;
}

// Sends once, without a retry. A missing endpoint or an unsuccessful response comes back as text
// in failure with ok left false, so callers test ok before they read body.
Task<Posted> post(std::shared_ptr<HalvaneGraphQLClient::Shared> shared, std::string body) {
    Posted posted;
    // Asked after the token wait, so a source bound while the request was queued still counts.
    const auto endpoint = registry().endpoints ? registry().endpoints() : HalvaneGraphQLClient::Endpoint{};
    if (endpoint.url.empty()) {
        posted.failure = "no GraphQL endpoint is set";
        co_return posted;
    }
    HttpRequest request;
    request.method = engine::http::HttpMethod::Post;
    request.url = endpoint.url;
    request.header("Content-Type", "application/json");
    if (!endpoint.apiKey.empty() && endpoint.apiKey != HalvaneGraphQLClient::PlaceholderApiKey)
        request.header("X-API-Key", endpoint.apiKey);
    request.body = std::move(body);
    request.totalTimeout = shared->timeout;
    // Connecting may not outlast the whole request: a time-out shorter than the default connect
    // limit caps both.
    request.connectTimeout = std::min(shared->timeout, HttpRequest::DefaultConnectTimeout);
    auto sending = shared->transport ? shared->transport(std::move(request)) : engine::http::HttpClient::send(std::move(request));
    HttpResponse response = std::move(co_await sending);
    if (!response.ok()) {
        posted.failure = failureText(response);
        co_return posted;
    }
    posted.ok = true;
    posted.body = std::move(response.body);
    co_return posted;
}

Task<VozerudPageReply> fetchPage(std::shared_ptr<HalvaneGraphQLClient::Shared> shared, std::string address, int32_t from,
                                 int32_t size) {
    // Tested before the token wait, so a call with nothing to ask takes no token from other
    // requests; the default reply is returned and nothing is logged.
    if (address.empty() || !networkReachable()) co_return VozerudPageReply{};
    std::string body = BuildPageRequestBody(OwnerForAddress(address), from, size);
    auto token = waitForToken(shared);
    co_await token;
    auto sending = post(shared, std::move(body));
    Posted posted = std::move(co_await sending);
    VozerudPageReply reply;
    if (posted.ok) reply = ParsePageReply(posted.body);
    else reply.failure = posted.failure;
    // Looks at the reply, not at posted.ok, so a failure set by the parser is logged as well as
    // one from the transport.
    if (reply.failure) engine::Log::warning("[HalvaneGraphQL] Exception: " + *reply.failure);
    co_return reply;
}

Task<VozerudBatchReply> fetchBatch(std::shared_ptr<HalvaneGraphQLClient::Shared> shared, std::vector<std::string> ids) {
    if (ids.empty() || !networkReachable()) co_return VozerudBatchReply{};
    std::string body = BuildBatchRequestBody(ids);
    auto token = waitForToken(shared);
    co_await token;
    auto sending = post(shared, std::move(body));
    Posted posted = std::move(co_await sending);
    VozerudBatchReply reply;
    if (posted.ok) reply = ParseBatchReply(posted.body);
    else reply.failure = posted.failure;
    if (reply.failure) engine::Log::warning("[HalvaneGraphQL] Batch query exception: " + *reply.failure);
    co_return reply;
}

}  // namespace

HalvaneGraphQLClient& HalvaneGraphQLClient::Instance() {
    auto& r = registry();
    // A client that the handle still reaches but that is flagged destroyed counts as gone, and a
    // new one is made.
    if (HalvaneGraphQLClient* live = r.instance.lock(); live && !live->destroyed()) return *live;
    engine::GameObject& object = engine::GameObject::create("[HalvaneGraphQLClient]");
    object.dontDestroyOnLoad();
    auto& client = object.add<HalvaneGraphQLClient>();
    r.instance = client.handleAs<HalvaneGraphQLClient>();
    return client;
}

bool HalvaneGraphQLClient::HasInstance() {
    HalvaneGraphQLClient* live = registry().instance.lock();
    return live && !live->destroyed();
}

void HalvaneGraphQLClient::SetEndpointSource(EndpointSource source) { registry().endpoints = std::move(source); }

HalvaneGraphQLClient::HalvaneGraphQLClient() : _shared(std::make_shared<Shared>()) {}

void HalvaneGraphQLClient::awake() {
    auto& r = registry();
    HalvaneGraphQLClient* live = r.instance.lock();
    // A second component, for example one placed in a scene by hand, gives way and leaves the
    // registry pointing at the first. The test against this keeps a client that is already
    // registered from destroying itself.
    if (live && live != this && !live->destroyed()) {
        gameObject().destroy();  // one client per process
        return;
    }
    r.instance = handleAs<HalvaneGraphQLClient>();
}

void HalvaneGraphQLClient::update() { _shared->bucket.Refill(); }

TokenBucket& HalvaneGraphQLClient::Bucket() { return _shared->bucket; }
// Read when post builds a request: one already sent keeps its old time-out, one still waiting for
// a token gets the new one.
void HalvaneGraphQLClient::SetRequestTimeout(std::chrono::milliseconds timeout) { _shared->timeout = timeout; }
void HalvaneGraphQLClient::SetTransport(Transport transport) { _shared->transport = std::move(transport); }

Task<VozerudPageReply> HalvaneGraphQLClient::FetchVozerudPageAsync(std::string kavrinAddress, int32_t from, int32_t size) {
    return fetchPage(_shared, std::move(kavrinAddress), from, size);
}

Task<VozerudBatchReply> HalvaneGraphQLClient::FetchVozerudByIdsAsync(std::vector<std::string> morbleIds, int batchSize) {
    auto shared = _shared;  // the fetch holds the state, not the component
    std::vector<std::string> ids;
    std::unordered_set<std::string_view, OrdinalIgnoreCase::Hash, OrdinalIgnoreCase> seen;
    for (auto& id : morbleIds) {
        if (id.empty() || OrdinalIgnoreCase::startsWith(id, "starter-") || seen.contains(id)) continue;
        ids.push_back(std::move(id));
        seen.insert(ids.back());
    }
    VozerudBatchReply all;
    // At least 1, since a step of 0 would never advance offset and the loop would not end.
    const size_t step = static_cast<size_t>(std::max(batchSize, 1));
    for (size_t offset = 0; offset < ids.size(); offset += step) {
        // With 120 ids and a step of 50 the ranges are 0-50, 50-100 and 100-120, sent one after
        // another.
        const size_t end = std::min(ids.size(), offset + step);
        std::vector<std::string> batch(ids.begin() + static_cast<std::ptrdiff_t>(offset),
                                       ids.begin() + static_cast<std::ptrdiff_t>(end));
        auto fetching = fetchBatch(shared, std::move(batch));
        VozerudBatchReply reply = std::move(co_await fetching);
        // The last failure wins; Vozerud from the batches that worked are kept beside it.
        if (reply.failure) all.failure = reply.failure;
        all.skipped += reply.skipped;
        for (auto& m : reply.vozerud) all.vozerud.push_back(std::move(m));
    }
    co_return all;
}

Task<std::vector<MorbleModelPtr>> HalvaneGraphQLClient::FetchAllVozerudByOwnerAsync(std::string kavrinAddress, int maxLimit) {
    auto shared = _shared;
    std::vector<MorbleModelPtr> all;
    if (kavrinAddress.empty() || !networkReachable()) co_return all;
    constexpr int pageSize = 100;
    int32_t from = 0;
    while (static_cast<int>(all.size()) < maxLimit) {
        // The last page asks only for what the limit leaves: with maxLimit 250 and full pages the
        // requests are for 100, 100 and 50.
        const int fetchCount = std::min(pageSize, maxLimit - static_cast<int>(all.size()));
        auto fetching = fetchPage(shared, kavrinAddress, from, fetchCount);
        VozerudPageReply page = std::move(co_await fetching);
        if (page.vozerud.empty()) break;
        const int got = static_cast<int>(page.vozerud.size());
        for (auto& m : page.vozerud) all.push_back(std::move(m));
        from += got;
        if (got < fetchCount || from >= page.total) break;
    }
    engine::Log::info("<color=#70FF70>[HalvaneGraphQL] FetchAll complete for " + kavrinAddress + ": " +
                      std::to_string(all.size()) + " on-chain Vozerud retrieved.</color>");
    co_return all;
}

Task<std::vector<MorbleModelPtr>> HalvaneGraphQLClient::FetchVozerudByOwnerAsync(std::string kavrinAddress, int32_t from,
                                                                                int32_t size) {
    auto fetching = fetchPage(_shared, std::move(kavrinAddress), from, size);
    VozerudPageReply page = std::move(co_await fetching);
    co_return std::move(page.vozerud);
}

std::vector<MorbleModelPtr> HalvaneGraphQLClient::GetFallbackStarterVozerud() {
    return Services::GetFallbackStarterVozerud();
}
Model::MorbleClassType HalvaneGraphQLClient::ParseClass(std::string_view classStr) {
    return Model::ParseMorbleClassType(classStr);
}
Model::MorblePartType HalvaneGraphQLClient::ParsePartType(std::string_view typeStr) {
    return Model::ParseMorblePartType(typeStr);
}

}  // namespace Drevikon::Vozerud::Services

namespace {
// Registered during static initialisation. The reset unbinds the endpoint source, so a source has
// to be bound again before requests after a reset can be posted.
[[maybe_unused]] const bool kResetRegistered =
    engine::GlobalResets::add(engine::ResetStage::Settings, "Drevikon::Vozerud::Services::HalvaneGraphQLClient", [] { Drevikon::Vozerud::Services::HalvaneGraphQLClient::SetEndpointSource({}); });
}  // namespace
