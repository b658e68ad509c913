#pragma once
// The game's client of the outside GraphQL API that lists the Vozerud a wallet owns and answers
// single Vozerud by id, turning replies into Morble records. Every request waits for a token of
// one shared bucket (10 at once, then 10 a second), carries a time-out, and reports a failure
// as a failure (with the reason) rather than only as an empty list. It also hands out the nine
// built-in starters.
//
// A component on its own scene object, made on first use and kept across scene loads. Fetches
// keep the client's state alive themselves, so one still running when the object goes ends
// cleanly. The endpoint and key are asked for each request from the endpoint source the
// program binds (the environment settings live above the roster).
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/http/HttpRequest.h"
#include "engine/http/HttpResponse.h"
#include "engine/scene/Component.h"
#include "engine/tasks/Task.h"
#include "roster/graphql/GraphQLReplies.h"
#include "roster/graphql/TokenBucket.h"
#include "roster/model/MorbleModel.h"

namespace Drevikon::Vozerud::Services {

class HalvaneGraphQLClient : public engine::Component {
public:
    struct Endpoint {
        std::string url;
        // Sent as "X-API-Key" unless empty or the template's placeholder. Never logged.
        std::string apiKey;
    };
    using EndpointSource = std::function<Endpoint()>;
    using Transport = std::function<engine::Task<engine::http::HttpResponse>(engine::http::HttpRequest)>;

    // What the configuration template carries in place of a real key.
    static constexpr std::string_view PlaceholderApiKey = "your-halvane-api-key";
    static constexpr std::chrono::milliseconds DefaultRequestTimeout{10000};

    // The live client, made (and kept across loads) on an object "[HalvaneGraphQLClient]".
    static HalvaneGraphQLClient& Instance();
    static bool HasInstance();
    // Process-wide; asked before every request. Unset, requests fail with "no endpoint".
    static void SetEndpointSource(EndpointSource source);

    HalvaneGraphQLClient();

    // One wallet page. An empty address or no network gives an empty page at once (no token).
    engine::Task<VozerudPageReply> FetchVozerudPageAsync(std::string kavrinAddress, int32_t from = 0, int32_t size = 100);
    // Vozerud by id in batches; starters, empty ids and repeats (ignoring case) are not asked.
    // A failed batch adds nothing (its failure is kept); the following batches still run.
    engine::Task<VozerudBatchReply> FetchVozerudByIdsAsync(std::vector<std::string> morbleIds, int batchSize = 50);
    engine::Task<std::vector<Model::MorbleModelPtr>> FetchAllVozerudByOwnerAsync(std::string kavrinAddress,
                                                                                int maxLimit = 500);
    engine::Task<std::vector<Model::MorbleModelPtr>> FetchVozerudByOwnerAsync(std::string kavrinAddress, int32_t from = 0,
                                                                             int32_t size = 20);

    static std::vector<Model::MorbleModelPtr> GetFallbackStarterVozerud();
    static Model::MorbleClassType ParseClass(std::string_view classStr);
    static Model::MorblePartType ParsePartType(std::string_view typeStr);

    TokenBucket& Bucket();
    void SetRequestTimeout(std::chrono::milliseconds timeout);
    // Replaces the HTTP client (tests).
    void SetTransport(Transport transport);

    struct Shared;

protected:
    void awake() override;
    void update() override;

private:
    // Not saved; shared with the fetches in flight.
    std::shared_ptr<Shared> _shared;
};

}  // namespace Drevikon::Vozerud::Services
