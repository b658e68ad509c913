#pragma once
// A local stand-in for the hosted backend and the creature GraphQL API: one HTTP server on
// 127.0.0.1 at an ephemeral port that speaks the same wire (auth, the "profiles" row, the
// game's remote procedure calls, the GraphQL queries) with in-memory state that behaves like
// the real service, and faults that tests inject per route.
//
// Routes for faults and counts: "auth/token", "auth/signup", "auth/user", "auth/logout",
// "auth/authorize" (the browser leg of a provider sign-in: a redirect with a code), "rest/<table>", "rpc/<function>", "graphql".
//
// Tokens are signed with a secret of this server; access tokens name their session, so a
// global sign-out makes every token of that user stale. Everything handed out that a client
// must keep secret is listed by issuedSecrets(), for tests that check the client's logs.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace testing_support {

class LoopbackBackend {
public:
    struct Fault {
        enum class Kind {
            Delay,           // wait delayMs, then answer as usual
            Hang,            // never answer (until the client gives up or the server stops)
            Status,          // answer `status` with an error body; nothing is applied
            Malformed,       // answer 200 with text that is not JSON; nothing is applied
            Empty,           // answer 200 with an empty body; nothing is applied
            DropAfterApply,  // apply the change, then close the connection without the reply
            Body,            // answer 200 with `body` as it is; nothing is applied
            AppliedBody,     // apply the change, then answer 200 with `body` in place of the reply
        };
        Kind kind = Kind::Status;
        int status = 500;
        int delayMs = 0;
        int times = -1;  // how many requests it hits; -1 for all
        std::string body;
    };

    // Faults drawn at random, for soaks: each request meets one with the chance `rate`, its kind
    // taken evenly among `kinds` (a fault injected on the route comes first). The same seed
    // draws the same faults for the same sequence of requests.
    struct FaultPlan {
        std::uint32_t seed = 1;
        double rate = 0.0;
        std::vector<Fault::Kind> kinds{Fault::Kind::Delay,     Fault::Kind::Hang,  Fault::Kind::Status,
                                       Fault::Kind::Malformed, Fault::Kind::Empty, Fault::Kind::DropAfterApply};
        int delayMs = 2000;
    };
    // Reads "seed=N,rate=R[,kinds=delay+hang+5xx+malformed+empty+dropped][,delay-ms=N]" (rate
    // from 0 to 1); nothing, and why in `why`, when the text does not read.
    static std::optional<FaultPlan> parseFaultPlan(std::string_view text, std::string& why);
    // The name a fault plan gives a kind ("dropped" for DropAfterApply, "5xx" for Status).
    static std::string_view faultName(Fault::Kind kind);

    struct Wallet {
        std::int64_t gold = 1'000'000;
        std::int64_t virtualTarnel = 0;
        std::int64_t tarnel = 0;
    };

    // What the service keeps per player.
    struct PlayerState {
        bool exists = false;
        nlohmann::json snapshot = nlohmann::json::object();
        Wallet wallet;
        bool hasSharedInventory = false;
        nlohmann::json sharedInventory = nlohmann::json::object();
        std::vector<std::string> rotatingIds;
        std::vector<std::string> purchasedIds;
        int rerollCountToday = 0;
        std::int64_t nextRerollCostGold = 0;
        nlohmann::json unlockedVozerud = nlohmann::json::array();
        int syncCount = 0;
    };

    // Starts serving on 127.0.0.1, at an ephemeral port unless one is given; the anonymous key
    // is a fresh random one unless given.
    explicit LoopbackBackend(std::string anonKey = {}, int port = 0);
    ~LoopbackBackend();
    LoopbackBackend(const LoopbackBackend&) = delete;
    LoopbackBackend& operator=(const LoopbackBackend&) = delete;

    int port() const;
    std::string url() const;            // "http://127.0.0.1:<port>"
    std::string graphqlUrl() const;     // url() + "/graphql"
    const std::string& anonKey() const;

    // Auth.
    // A Google-like ID token for this server; with a raw nonce the token carries its SHA-256.
    std::string makeIdToken(const std::string& subject, const std::string& email, const std::string& rawNonce = {});
    // A one-time code for the PKCE exchange, bound to the S256 challenge.
    std::string issueAuthCode(const std::string& subject, const std::string& email, const std::string& codeChallenge);
    // A browser for tests: GETs the URL and follows redirects (by HTTP, up to five) to 127.0.0.1
    // only. The status of the last page; 0 when nothing answered.
    static int browse(const std::string& url);
    // The Google account the authorize route signs in (default "google-player-1").
    void setAuthorizeAccount(const std::string& subject, const std::string& email);
    // How long new access tokens live (seconds; 0 or less issues expired ones).
    void setAccessTokenLifetime(std::int64_t seconds);
    // The user id behind a Google subject (empty when none signed in yet).
    std::string userIdForSubject(const std::string& subject) const;
    std::vector<std::string> issuedSecrets() const;

    // Data.
    void setProfile(const std::string& userId, nlohmann::json row);
    PlayerState player(const std::string& userId) const;
    void updatePlayer(const std::string& userId, const std::function<void(PlayerState&)>& change);
    void addReleasedVozerud(nlohmann::json customer);
    void setWalletVozerud(const std::string& owner, nlohmann::json morbles);
    // Requests to "graphql" must carry this "X-API-Key" (none: any or no key).
    void setGraphqlApiKey(std::string key);
    nlohmann::json catalogListings() const;

    // Faults and counts.
    void injectFault(const std::string& route, Fault fault);
    void clearFaults();
    // Draws faults by the plan from now on (a rate of 0 stops it); each fault drawn is told to
    // `onFault` from the server thread that met it, with the request's route.
    void setFaultPlan(FaultPlan plan, std::function<void(const std::string& route, const Fault& fault)> onFault = {});
    int requestCount(const std::string& route) const;
    // The last body received on a route (for checking what a client sent).
    std::string lastBody(const std::string& route) const;

    struct Impl;

private:
    std::unique_ptr<Impl> _impl;
};

}  // namespace testing_support
