#pragma once
// A local stand-in for the creature GraphQL API: one HTTP server on 127.0.0.1 at an ephemeral
// port that answers exactly the two queries the game sends (the wallet page query with its
// owner/from/size variables, and the aliased batch whose ids travel as $id0, $id1, ...
// variables) from wallets held in memory. Any other query text is refused the way a GraphQL
// service refuses it. Faults are injected per route ("page", "batch").
#include <cstdint>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

namespace testing_support {

class LoopbackGraphQL {
public:
    struct Fault {
        enum class Kind {
            Status,     // answer `status` with an error body
            Hang,       // answer only after holdMs (or when the server stops)
            Malformed,  // answer 200 with text that is not JSON
        };
        Kind kind = Kind::Status;
        int status = 503;
        int holdMs = 30000;
        int times = -1;  // how many requests it hits; -1 for all
    };

    LoopbackGraphQL();
    ~LoopbackGraphQL();
    LoopbackGraphQL(const LoopbackGraphQL&) = delete;
    LoopbackGraphQL& operator=(const LoopbackGraphQL&) = delete;

    std::string url() const;  // "http://127.0.0.1:<port>/graphql"
    int port() const;

    // The Morble objects the owner's wallet lists, in order (owner compared in lower case).
    void setWallet(const std::string& owner, nlohmann::json morbles);
    // Requests must carry this "X-API-Key" (empty: none needed).
    void setApiKey(std::string key);
    void injectFault(const std::string& route, Fault fault);
    void clearFaults();
    int requestCount(const std::string& route) const;
    std::string lastBody(const std::string& route) const;
    // Requests whose query text was not one the server knows.
    int refusedCount() const;

    // `count` well-formed Morble objects with ids "<firstId>", "<firstId + 1>", ... and six parts each.
    static nlohmann::json makeWallet(int count, int firstId = 1000);

    struct Impl;

private:
    std::unique_ptr<Impl> _impl;
};

}  // namespace testing_support
