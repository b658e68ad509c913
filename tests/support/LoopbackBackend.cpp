/*
 * Runs an HTTP server on the loopback address that stands in for the game's online services:
 * sign-in, profile rows, remote procedures for the snapshot and the shop, and the GraphQL wallet
 * queries. Most routes go through serve(), which records the request, applies a fault if one is
 * due and calls a handler that returns a Reply; the browser's authorize step has its own path.
 * Server threads and the test's own calls share the state in Impl under one mutex that is not
 * recursive, so code already holding it must not call the public methods.
 */
#include "tests/support/LoopbackBackend.h"

#include "tests/support/GraphQLWallets.h"
#include "tests/support/RouteBook.h"

#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <map>
#include <mutex>
#include <random>
#include <regex>
#include <set>
#include <thread>

#include "engine/crypto/Base64.h"
#include "engine/crypto/Crypto.h"
#include "engine/http/Url.h"
#include "engine/text/AsciiCase.h"

namespace testing_support {
namespace {

using nlohmann::json;
using engine::Crypto;

// A catalogue or purchase request naming another game gets status 200 with success false.
constexpr int kGameId = 6;

// Two digits come out for each byte, so randomHex(16) is 32 characters long.
std::string randomHex(size_t bytes) {
    std::vector<std::uint8_t> buffer(bytes);
    Crypto::randomBytes(buffer);
    return engine::hexEncode(buffer);
}

std::string newUuid() {
    const std::string h = randomHex(16);
    return h.substr(0, 8) + "-" + h.substr(8, 4) + "-" + h.substr(12, 4) + "-" + h.substr(16, 4) + "-" + h.substr(20, 12);
}

// Real time, not the engine's stepped clock: advancing frames in a test does not make a token
// expire.
std::int64_t nowSeconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

json walletJson(const LoopbackBackend::Wallet& w) {
    return {{"gold_balance", w.gold}, {"virtual_tarnel_balance", w.virtualTarnel}, {"tarnel_balance", w.tarnel}};
}

// The sold-out flag is only a starting value here; the catalogue reply sets it for rotating
// listings from the player's own purchases.
json listing(const std::string& id, const std::string& category, const std::string& title, json prices,
             const std::string& rewardType, json payload, const std::string& limit, int sort) {
    return {{"id", id},
            {"game_id", kGameId},
            {"category", category},
            {"title", title},
            {"description", title},
            {"badge_text", nullptr},
            {"icon_key", "item"},
            {"prices", std::move(prices)},
            {"reward_type", rewardType},
            {"reward_payload", std::move(payload)},
            {"purchase_limit_type", limit},
            {"purchase_limit_count", 1},
            {"sort_order", sort},
            {"is_sold_out", false}};
}

json price(std::int64_t amount, const std::string& currency) { return {{"amount", amount}, {"currency", currency}}; }

// The ids of the rotating listings must match kRotatingPool: a pool id without a listing here
// would be offered in a rotation and then fail to sell with listing_not_found.
json defaultCatalog() {
    json l = json::array();
    l.push_back(listing("rot_wood_50", "rotating", "Timber (x50)", json::array({price(1500, "gold")}), "shared_item",
                        {{"amount", 50}, {"raw_material", "wood"}}, "per_rotation", 10));
    l.push_back(listing("rot_stone_50", "rotating", "Stone (x50)", json::array({price(1500, "gold")}), "shared_item",
                        {{"amount", 50}, {"raw_material", "stone"}}, "per_rotation", 20));
    l.push_back(listing("rot_energy_small", "rotating", "Energy (+25)", json::array({price(2000, "gold")}), "game_asset",
                        {{"energy", 25}}, "per_rotation", 30));
    l.push_back(listing("rot_iron_30", "rotating", "Iron (x30)", json::array({price(2500, "gold")}), "shared_item",
                        {{"amount", 30}, {"raw_material", "iron"}}, "per_rotation", 40));
    l.push_back(listing("rot_clay_40", "rotating", "Clay (x40)", json::array({price(1800, "gold")}), "shared_item",
                        {{"amount", 40}, {"raw_material", "clay"}}, "per_rotation", 50));
    l.push_back(listing("rot_mystery_common", "rotating", "Common Box", json::array({price(3500, "gold"), price(25, "virtual_tarnel")}),
                        "shared_item", {{"amount", 1}, {"item_id", 9}}, "per_rotation", 60));
    l.push_back(listing("gold_energy_30", "gold", "Energy Flask (+30)", json::array({price(2500, "gold")}), "game_asset",
                        {{"energy", 30}}, "unlimited", 10));
    l.push_back(listing("vt_gold_pouch", "virtual_tarnel", "Gold Pouch", json::array({price(30, "virtual_tarnel")}), "currency",
                        {{"gold", 15000}}, "unlimited", 20));
    l.push_back(listing("tarnel_vault_vt", "tarnel", "Vault", json::array({price(100, "tarnel")}), "currency",
                        {{"virtual_tarnel", 2500}}, "unlimited", 30));
    return l;
}

// The order matters, since rotationFor() walks this list and wraps around at its end.
const std::vector<std::string> kRotatingPool = {"rot_wood_50", "rot_stone_50", "rot_energy_small",
                                                "rot_iron_30", "rot_clay_40",  "rot_mystery_common"};
constexpr size_t kRotationSize = 4;

// A window of four that moves on by one with each reroll: after 3 rerolls the indexes are 3, 4, 5
// and 0, so iron, clay, the box and wood. Four being fewer than the six in the pool, no id appears
// twice, and the seventh window equals the first.
std::vector<std::string> rotationFor(int rerolls) {
    std::vector<std::string> ids;
    for (size_t i = 0; i < kRotationSize; ++i) ids.push_back(kRotatingPool[(i + static_cast<size_t>(rerolls)) % kRotatingPool.size()]);
    return ids;
}

// A missing key, a value of another type, a number with a fraction and a parent that is no object
// all give the fallback. Handlers can thus read a body of any shape without an exception.
std::int64_t integerOr(const json& object, const char* key, std::int64_t fallback) {
    if (!object.is_object()) return fallback;
    const auto it = object.find(key);
    return it != object.end() && it->is_number_integer() ? it->get<std::int64_t>() : fallback;
}

std::string textOr(const json& object, const char* key, const std::string& fallback = {}) {
    if (!object.is_object()) return fallback;
    const auto it = object.find(key);
    return it != object.end() && it->is_string() ? it->get<std::string>() : fallback;
}

struct User {
    std::string id;
    std::string email;
    bool anonymous = false;
    json appJson() const {
        return {{"id", id}, {"aud", "authenticated"}, {"role", "authenticated"}, {"email", email}, {"is_anonymous", anonymous}};
    }
};

// The session id goes along with the token so that a refresh continues the same session and a
// logout can find what belongs to it.
struct RefreshEntry {
    std::string userId;
    std::string sessionId;
};

// What a one-time code stands for until it is redeemed: the account to sign in and the challenge
// that the code verifier has to match.
struct AuthCode {
    std::string subject, email, challenge;
};

struct Reply {
    int status = 200;
    json body;
    bool raw = false;
    std::string rawText;
};

Reply error(int status, const std::string& code, const std::string& message) {
    return {status, {{"code", code}, {"message", message}}};
}

// The token endpoint's error shape, with error and error_description, where error() above writes
// code and message for the table and procedure routes.
Reply authError(int status, const std::string& code, const std::string& description) {
    return {status, {{"error", code}, {"error_description", description}}};
}

}  // namespace

// Everything the server threads and the public methods share. The handlers here take no lock of
// their own and count on serve() holding the mutex; authorize() is the exception and locks for
// itself.
struct LoopbackBackend::Impl {
    httplib::Server server;
    std::thread thread;
    int port = 0;
    std::string anonKey;
    // Drawn anew for each backend, so a token issued by one instance does not verify at another.
    std::string signingKey = randomHex(32);
    // Atomic because sleepFor() reads it without holding the mutex.
    std::atomic<bool> stopping{false};

    mutable std::mutex mutex;
    // Read when a session is issued, so a change leaves earlier tokens as they are. With 0 or less
    // a new access token is stale from the start, as caller() wants an expiry later than now.
    std::int64_t accessLifetime = 3600;
    std::map<std::string, User> users;                      // by id
    std::map<std::string, std::string> subjects;            // Google subject -> user id
    std::map<std::string, RefreshEntry> refreshTokens;      // live ones
    // An access token carries its own proof and cannot be taken back, so logged-out sessions are
    // remembered here and refused by caller().
    std::set<std::string> revokedSessions;
    std::map<std::string, AuthCode> codes;
    std::string authorizeSubject = "google-player-1";
    std::string authorizeEmail = "player@loopback.test";
    // Every key, token, code and verifier that passed through, handed out by issuedSecrets() so
    // that a test can search other output for them.
    std::vector<std::string> secrets;
    std::map<std::string, json> profiles;
    std::map<std::string, PlayerState> players;
    json released = json::array();
    std::map<std::string, json> walletVozerud;              // owner (lower case) -> array
    std::string graphqlKey;
    json catalog = defaultCatalog();
    RouteBook<Fault> book;
    // A fixed seed: the same requests in the same order draw the same creatures on each run.
    std::mt19937 rng{12345};
    std::optional<FaultPlan> plan;
    // Kept apart from rng, so that a fault plan does not shift which creatures the procedures
    // draw.
    std::mt19937 planRng;
    std::function<void(const std::string&, const Fault&)> onPlannedFault;

    // The fault a request meets: the one injected on its route, else maybe one of the plan.
    std::optional<Fault> faultFor(const std::string& route, const std::string& body) {
        // Recorded before anything is decided, so requests that meet a fault are counted too. An
        // injected fault goes ahead of the plan and uses up none of the plan's random numbers.
        std::optional<Fault> fault = book.record(route, body);
        if (fault || !plan || plan->rate <= 0 || plan->kinds.empty()) return fault;
        // The draw lies in [0, 1), so a rate of 1 hits every request that gets here, and 0.25
        // about one in four.
        if (std::uniform_real_distribution<double>(0.0, 1.0)(planRng) >= plan->rate) return std::nullopt;
        Fault drawn;
        drawn.kind = plan->kinds[std::uniform_int_distribution<std::size_t>(0, plan->kinds.size() - 1)(planRng)];
        // Drawn whatever the kind is, though only a Status fault uses it.
        drawn.status = std::uniform_int_distribution<int>(0, 1)(planRng) ? 503 : 500;
        drawn.delayMs = plan->delayMs;
        // Runs on a server thread with the mutex held, so the callback must not call the backend's
        // public methods.
        if (onPlannedFault) onPlannedFault(route, drawn);
        return drawn;
    }

    // --- tokens -----------------------------------------------------------------------
    std::string sign(const json& claims) {
        // The token is header, claims and MAC, each in base64url and joined by dots. The MAC
        // covers the first two parts with the dot between them, which is exactly what verify()
        // computes again.
        const std::string header = engine::base64UrlEncode(Crypto::bytesOf(R"({"alg":"HS256","typ":"JWT"})"));
        const std::string body = engine::base64UrlEncode(Crypto::bytesOf(claims.dump()));
        const std::string input = header + "." + body;
        const auto mac = Crypto::hmacSha256(Crypto::bytesOf(signingKey), Crypto::bytesOf(input));
        return input + "." + engine::base64UrlEncode(mac);
    }

    std::optional<json> verify(const std::string& token) const {
        const size_t a = token.find('.');
        // A missing first dot is carried over as npos, so one test below covers both dots.
        const size_t b = a == std::string::npos ? a : token.find('.', a + 1);
        if (b == std::string::npos) return std::nullopt;
        const auto mac = Crypto::hmacSha256(Crypto::bytesOf(signingKey), Crypto::bytesOf(std::string_view(token).substr(0, b)));
        const auto given = engine::base64UrlDecode(std::string_view(token).substr(b + 1));
        // The signature is settled before the claims are decoded. Expiry, session and user are not
        // looked at here; caller() checks those for access tokens.
        if (!given || !Crypto::constantTimeEquals(*given, mac)) return std::nullopt;
        const auto payload = engine::base64UrlDecode(std::string_view(token).substr(a + 1, b - a - 1));
        if (!payload) return std::nullopt;
        json claims = json::parse(Crypto::textOf(*payload), nullptr, false);
        if (!claims.is_object()) return std::nullopt;
        return claims;
    }

    json issueSession(const User& user, const std::string& sessionId) {
        const std::int64_t now = nowSeconds();
        const std::int64_t exp = now + accessLifetime;
        // The random nonce keeps two tokens apart that are issued for the same session within one
        // second; without it their claims and so their text would be equal.
        const std::string access = sign({{"sub", user.id},
                                         {"session_id", sessionId},
                                         {"exp", exp},
                                         {"iat", now},
                                         {"role", "authenticated"},
                                         {"is_anonymous", user.anonymous},
                                         {"nonce", randomHex(8)}});
        const std::string refresh = randomHex(16);
        // The session id comes from the caller: a refresh passes the old one on, a new sign-in a
        // new one.
        refreshTokens[refresh] = {user.id, sessionId};
        secrets.push_back(access);
        secrets.push_back(refresh);
        return {{"access_token", access}, {"token_type", "bearer"}, {"expires_in", accessLifetime},
                {"expires_at", exp},      {"refresh_token", refresh}, {"user", user.appJson()}};
    }

    // The first sign-in of a subject creates the user, and later ones return it with the email
    // given then. The reference stays good while other users are added, because map nodes do not
    // move.
    User& userForSubject(const std::string& subject, const std::string& email) {
        auto it = subjects.find(subject);
        if (it == subjects.end()) {
            User user{newUuid(), email, false};
            subjects[subject] = user.id;
            users[user.id] = user;
            return users[user.id];
        }
        return users[it->second];
    }

    // The signed-in user of a request, or nothing (anonymous key or a stale token).
    std::optional<User> caller(const httplib::Request& req) const {
        const std::string auth = req.get_header_value("Authorization");
        if (auth.rfind("Bearer ", 0) != 0) return std::nullopt;
        const std::string token = auth.substr(7);
        if (token == anonKey) return std::nullopt;
        const auto claims = verify(token);
        if (!claims) return std::nullopt;
        // The second named by exp already counts as expired.
        if (integerOr(*claims, "exp", 0) <= nowSeconds()) return std::nullopt;
        if (revokedSessions.count(textOr(*claims, "session_id"))) return std::nullopt;
        const auto it = users.find(textOr(*claims, "sub"));
        if (it == users.end()) return std::nullopt;
        return it->second;
    }

    // Tells a request whose token was refused from one that only carries the anonymous key.
    // Callers use it after caller() came back empty, to choose between "JWT expired" and the
    // answer for someone not signed in.
    bool bearerIsToken(const httplib::Request& req) const {
        const std::string auth = req.get_header_value("Authorization");
        return auth.rfind("Bearer ", 0) == 0 && auth.substr(7) != anonKey;
    }

    // --- auth ---------------------------------------------------------------------------
    Reply token(const httplib::Request& req, const json& body) {
        // The grant type travels in the query string, while its fields are in the JSON body.
        const std::string grant = req.get_param_value("grant_type");
        if (grant == "refresh_token") {
            const auto it = refreshTokens.find(textOr(body, "refresh_token"));
            if (it == refreshTokens.end()) return authError(400, "invalid_grant", "Invalid Refresh Token: Refresh Token Not Found");
            // Copied, since the next line erases the entry that the iterator points to.
            const RefreshEntry entry = it->second;
            refreshTokens.erase(it);  // rotated: each refresh token works once
            return {200, issueSession(users[entry.userId], entry.sessionId)};
        }
        if (grant == "id_token") {
            if (textOr(body, "provider") != "google") return authError(400, "validation_failed", "Unsupported provider");
            const auto claims = verify(textOr(body, "id_token"));
            if (!claims || textOr(*claims, "iss") != "loopback-google")
                return authError(400, "invalid_grant", "Bad ID token");
            // The ID token holds the hex SHA-256 of the nonce and the body holds the nonce itself,
            // so the two are compared after hashing. A token made without a nonce skips the check.
            const std::string expected = textOr(*claims, "nonce");
            if (!expected.empty()) {
                const auto digest = Crypto::sha256(Crypto::bytesOf(textOr(body, "nonce")));
                if (engine::hexEncode(digest) != expected)
                    return authError(400, "invalid_nonce", "Passed nonce and nonce in id_token should either both exist or not.");
            }
            User& user = userForSubject(textOr(*claims, "sub"), textOr(*claims, "email"));
            return {200, issueSession(user, newUuid())};
        }
        if (grant == "pkce") {
            // Noted before any check, so a verifier that is then refused is listed as well.
            secrets.push_back(textOr(body, "code_verifier"));
            const auto it = codes.find(textOr(body, "auth_code"));
            if (it == codes.end()) return authError(404, "flow_state_not_found", "invalid flow state, no valid flow state found");
            const AuthCode code = it->second;
            // Removed before the verifier is compared: a wrong verifier uses up the code too, and
            // a second try with the right one finds no flow state.
            codes.erase(it);
            // The challenge was made as the base64url form of the verifier's SHA-256, so hashing
            // the verifier again must give the same text.
            const auto digest = Crypto::sha256(Crypto::bytesOf(textOr(body, "code_verifier")));
            if (engine::base64UrlEncode(digest) != code.challenge)
                return authError(400, "bad_code_verifier", "code challenge does not match previously saved code verifier");
            User& user = userForSubject(code.subject, code.email);
            return {200, issueSession(user, newUuid())};
        }
        return authError(400, "unsupported_grant_type", "unsupported grant type");
    }

    Reply signup(const json&) {
        // Each call makes a new anonymous user. It is not entered among the subjects, so no later
        // Google sign-in leads back to it.
        User user{newUuid(), "", true};
        users[user.id] = user;
        return {200, issueSession(user, newUuid())};
    }

    Reply getUser(const httplib::Request& req) {
        const auto user = caller(req);
        if (!user) return {401, {{"code", 401}, {"error_code", "bad_jwt"}, {"msg", "invalid JWT"}}};
        return {200, user->appJson()};
    }

    Reply logout(const httplib::Request& req) {
        const auto user = caller(req);
        if (!user) return {401, {{"code", 401}, {"msg", "invalid JWT"}}};
        const std::string scope = req.get_param_value("scope");
        const std::string auth = req.get_header_value("Authorization");
        // Can be dereferenced without a test: caller() has just verified the same token.
        const std::string session = textOr(*verify(auth.substr(7)), "session_id");
        for (auto it = refreshTokens.begin(); it != refreshTokens.end();) {
            // The global scope ends every session of the user that still has a refresh token; any
            // other scope ends only the session of the token used.
            const bool hit = it->second.userId == user->id && (scope == "global" || it->second.sessionId == session);
            if (hit) {
                revokedSessions.insert(it->second.sessionId);
                it = refreshTokens.erase(it);
            } else {
                ++it;
            }
        }
        // Done outside the loop as well, because the session may have no refresh token left, and
        // its access token has to stop working all the same.
        revokedSessions.insert(session);
        Reply reply{204, nullptr};
        return reply;
    }

    // --- REST ---------------------------------------------------------------------------
    Reply table(const std::string& name, const httplib::Request& req) {
        if (name != "profiles") return error(404, "42P01", "relation does not exist");
        const auto user = caller(req);
        // As the real service: a token that no longer verifies is refused, not read as anonymous.
        if (!user && bearerIsToken(req)) return error(401, "PGRST301", "JWT expired");
        const std::string filter = req.get_param_value("id");
        // With this Accept header the client asks for one bare object instead of a list.
        const bool single = req.get_header_value("Accept") == "application/vnd.pgrst.object+json";
        json rows = json::array();
        // The filter has the form eq.<id>. Without a signed-in user, or with another player's id,
        // the result is simply empty, not an error.
        if (filter.rfind("eq.", 0) == 0 && user) {
            const std::string id = filter.substr(3);
            // Each player sees only their own row.
            if (id == user->id) {
                const auto it = profiles.find(id);
                if (it != profiles.end()) rows.push_back(it->second);
            }
        }
        if (!single) return {200, rows};
        // At most one row can have been added above, so this is the case of no row.
        if (rows.size() != 1)
            return {406, {{"code", "PGRST116"}, {"details", "The result contains 0 rows"}, {"message", "JSON object requested, multiple (or no) rows returned"}}};
        return {200, rows[0]};
    }

    // --- RPC ----------------------------------------------------------------------------
    PlayerState& playerOf(const User& user) {
        // A player comes into being on first use and gets the opening rotation at once; without it
        // every rotating purchase would fail with not_in_rotation.
        auto [it, inserted] = players.try_emplace(user.id);
        if (inserted) it->second.rotatingIds = rotationFor(0);
        return it->second;
    }

    Reply rpc(const std::string& name, const httplib::Request& req, const json& params) {
        const auto user = caller(req);
        const bool needsUser = name == "load_pellucine_snapshot" || name == "sync_pellucine_snapshot" ||
                               name == "get_shop_catalog" || name == "execute_shop_purchase" ||
                               name == "reroll_rotating_shop" || name == "get_player_unlocked_vozerud";
        // Both cases answer 401 and differ in the code: PGRST301 for a token that is no longer
        // accepted, 42501 for a caller who sent none.
        if (needsUser && !user) {
            if (bearerIsToken(req)) return error(401, "PGRST301", "JWT expired");
            return error(401, "42501", "permission denied for function " + name);
        }
        if (name == "load_pellucine_snapshot") {
            PlayerState& p = playerOf(*user);
            // Until the first sync exists is false and the snapshot is an empty object. The shared
            // inventory is left out, not sent empty, while none is known.
            json reply = {{"exists", p.exists}, {"server_time", nowSeconds()}, {"wallet", walletJson(p.wallet)}};
            reply["snapshot"] = p.exists ? p.snapshot : json::object();
            if (p.hasSharedInventory) reply["shared_inventory"] = p.sharedInventory;
            return {200, reply};
        }
        if (name == "sync_pellucine_snapshot") {
            PlayerState& p = playerOf(*user);
            // A missing snapshot, or one that is no object, keeps the stored one; the rest of the
            // sync still goes ahead.
            if (params.contains("p_snapshot") && params["p_snapshot"].is_object()) p.snapshot = params["p_snapshot"];
            const json delta = params.value("p_wallet_delta", json::object());
            // The client sends changes, not balances, and a balance stops at zero: 100 gold with a
            // delta of -250 becomes 0. The tarnel balance is not touched by a sync.
            p.wallet.gold = std::max<std::int64_t>(0, p.wallet.gold + integerOr(delta, "delta_gold", 0));
            p.wallet.virtualTarnel = std::max<std::int64_t>(0, p.wallet.virtualTarnel + integerOr(delta, "delta_virtual_tarnel", 0));
            if (!p.hasSharedInventory) {
                // The first synchronisation takes the device's counts as the base.
                const json absolute = params.value("p_shared_inventory", json::object());
                if (absolute.is_object()) p.sharedInventory = absolute;
                p.hasSharedInventory = true;
            } else {
                // Later syncs add changes to the server's counts and ignore the absolute counts. A
                // key not seen before starts at 0, a value that is no integer is skipped, and no
                // count goes below 0.
                const json deltas = params.value("p_inventory_deltas", json::object());
                if (deltas.is_object()) {
                    for (const auto& [key, value] : deltas.items()) {
                        if (!value.is_number_integer()) continue;
                        const std::int64_t now = integerOr(p.sharedInventory, key.c_str(), 0);
                        p.sharedInventory[key] = std::max<std::int64_t>(0, now + value.get<std::int64_t>());
                    }
                }
            }
            p.exists = true;
            ++p.syncCount;
            return {200, {{"success", true}, {"server_time", nowSeconds()}, {"wallet", walletJson(p.wallet)},
                          {"shared_inventory", p.sharedInventory}}};
        }
        if (name == "get_shop_catalog") {
            if (integerOr(params, "p_game_id", 0) != kGameId) return {200, {{"success", false}, {"error", "unknown_game"}}};
            PlayerState& p = playerOf(*user);
            json listings = json::array();
            // Each listing is copied, because the sold-out flag differs from player to player and
            // the catalogue is shared by all. Rotating listings outside the player's rotation are
            // sent too; rotating_listing_ids says which ones are on offer.
            for (json l : catalog) {
                if (l["category"] == "rotating") {
                    const std::string id = l["id"];
                    l["is_sold_out"] = std::find(p.purchasedIds.begin(), p.purchasedIds.end(), id) != p.purchasedIds.end();
                }
                listings.push_back(l);
            }
            return {200, {{"success", true}, {"game_id", kGameId}, {"wallet", walletJson(p.wallet)}, {"listings", listings},
                          {"rotating_state", {{"reroll_count_today", p.rerollCountToday},
                                              {"next_reroll_cost_gold", p.nextRerollCostGold},
                                              {"rotating_listing_ids", p.rotatingIds},
                                              {"purchased_listing_ids", p.purchasedIds}}}}};
        }
        if (name == "execute_shop_purchase") return purchase(playerOf(*user), params);
        if (name == "reroll_rotating_shop") {
            PlayerState& p = playerOf(*user);
            const std::int64_t cost = p.nextRerollCostGold;
            // Refused before anything changes, so a failed reroll costs nothing and keeps the
            // rotation.
            if (p.wallet.gold < cost) return {200, {{"success", false}, {"error", "insufficient_funds"}}};
            p.wallet.gold -= cost;
            ++p.rerollCountToday;
            // Computed after the count went up: the third reroll of the day sets the next cost to
            // 500 * 3 = 1500.
            p.nextRerollCostGold = 500LL * p.rerollCountToday;
            p.rotatingIds = rotationFor(p.rerollCountToday);
            // Sold-out marks belong to one rotation, so a listing that is still in the new window
            // can be bought again.
            p.purchasedIds.clear();
            return {200, {{"success", true}, {"cost_paid_gold", cost}, {"new_gold_balance", p.wallet.gold},
                          {"reroll_count_today", p.rerollCountToday}, {"next_reroll_cost_gold", p.nextRerollCostGold},
                          {"rotating_listing_ids", p.rotatingIds}, {"purchased_listing_ids", p.purchasedIds}}};
        }
        if (name == "get_player_unlocked_vozerud") return {200, playerOf(*user).unlockedVozerud};
        if (name == "get_random_released_vozerud") {
            // 50 when the client names no limit, and 1000 at most.
            const std::int64_t limit = std::clamp<std::int64_t>(integerOr(params, "p_limit", 50), 0, 1000);
            json pool = released;
            std::vector<json> items(pool.begin(), pool.end());
            // Shuffles a copy and cuts it down, so no creature is drawn twice and the stored order
            // stays.
            std::shuffle(items.begin(), items.end(), rng);
            if (items.size() > static_cast<size_t>(limit)) items.resize(static_cast<size_t>(limit));
            return {200, json(items)};
        }
        if (name == "get_random_player_released_morble" || name == "get_player_released_count") {
            const std::string wallet = engine::asciiLower(textOr(params, "p_wallet"));
            std::vector<json> own;
            // Wallets are compared in lower case on both sides. A request without a wallet matches
            // nothing, even creatures that have no releaser.
            for (const auto& c : released)
                if (!wallet.empty() && engine::asciiLower(textOr(c, "releaser_wallet")) == wallet) own.push_back(c);
            if (name == "get_player_released_count") return {200, static_cast<std::int64_t>(own.size())};
            // Also guards the draw below, where size() - 1 would wrap around for an empty list.
            if (own.empty()) return {200, nullptr};
            return {200, own[std::uniform_int_distribution<size_t>(0, own.size() - 1)(rng)]};
        }
        return error(404, "PGRST202", "Could not find the function public." + name + " in the schema cache");
    }

    Reply purchase(PlayerState& p, const json& params) {
        const std::string id = textOr(params, "p_listing_id");
        const std::string currency = textOr(params, "p_currency");
        // A refusal is an ordinary answer with status 200 and success false. All of them come
        // before the first change to the player, so a refused purchase leaves wallet, inventory
        // and rotation as they were.
        auto fail = [](const char* why) { return Reply{200, {{"success", false}, {"error", why}}}; };
        if (integerOr(params, "p_game_id", 0) != kGameId) return fail("unknown_game");
        const auto it = std::find_if(catalog.begin(), catalog.end(), [&](const json& l) { return l["id"] == id; });
        if (it == catalog.end()) return fail("listing_not_found");
        const json& l = *it;
        // Stays empty unless the listing has a price in the asked currency, which keeps an amount
        // of 0 apart from a currency that is not accepted.
        std::optional<std::int64_t> amount;
        for (const auto& pr : l["prices"])
            if (pr["currency"] == currency) amount = pr["amount"].get<std::int64_t>();
        if (!amount) return fail("currency_not_accepted");
        const bool rotating = l["category"] == "rotating";
        if (rotating) {
            // The rotation is checked before the purchases, so a listing that is no longer on
            // offer reads as not_in_rotation.
            if (std::find(p.rotatingIds.begin(), p.rotatingIds.end(), id) == p.rotatingIds.end()) return fail("not_in_rotation");
            if (std::find(p.purchasedIds.begin(), p.purchasedIds.end(), id) != p.purchasedIds.end()) return fail("sold_out");
        }
        // Points into the player's wallet, so the subtraction below changes the stored balance. It
        // is null for a currency that has no balance, and then nothing is checked or taken.
        std::int64_t* balance = currency == "gold" ? &p.wallet.gold
                                : currency == "virtual_tarnel" ? &p.wallet.virtualTarnel
                                : currency == "tarnel" ? &p.wallet.tarnel
                                                       : nullptr;
        if (balance && *balance < *amount) return fail("insufficient_funds");
        if (balance) *balance -= *amount;
        const std::string rewardType = l["reward_type"];
        const json& payload = l["reward_payload"];
        // Two reward types change the stored player. A game_asset only travels back in the reply:
        // rot_energy_small takes 2000 gold and leaves the 25 energy to the client.
        if (rewardType == "currency") {
            p.wallet.gold += integerOr(payload, "gold", 0);
            p.wallet.virtualTarnel += integerOr(payload, "virtual_tarnel", 0);
        } else if (rewardType == "shared_item") {
            const std::string material = textOr(payload, "raw_material");
            // Materials are stored under their own name and other items under their number: the
            // wood listing adds to "wood", the common box to "item_9".
            const std::string key = material.empty() ? "item_" + std::to_string(integerOr(payload, "item_id", 0)) : material;
            p.sharedInventory[key] = integerOr(p.sharedInventory, key.c_str(), 0) + integerOr(payload, "amount", 1);
            // From here on a sync applies changes to these counts and no longer takes the device's
            // counts as the base.
            p.hasSharedInventory = true;
        }
        // Sold out from now until the next reroll clears the list; listings outside the rotation
        // can be bought again and again.
        if (rotating) p.purchasedIds.push_back(id);
        return {200, {{"success", true}, {"listing_id", id}, {"currency_spent", currency}, {"amount_spent", *amount},
                      {"reward_type", rewardType}, {"reward_payload", payload}, {"new_wallet", walletJson(p.wallet)}}};
    }

    // --- GraphQL ------------------------------------------------------------------------
    Reply graphql(const httplib::Request& req, const json& body) {
        // With no key configured any request passes.
        if (!graphqlKey.empty() && req.get_header_value("X-API-Key") != graphqlKey)
            return {401, {{"errors", json::array({{{"message", "invalid API key"}}})}}};
        // The same answers as the stand-alone GraphQL server: only the game's two queries.
        const GraphQLQuery known = classifyGraphQLQuery(textOr(body, "query"));
        if (known.route == GraphQLRoute::Other) return {400, graphqlError("Cannot parse the query")};
        return {200, answerGraphQLQuery(walletVozerud, known, body.value("variables", json()))};
    }

    // The browser leg of a provider sign-in: the provider is taken to have said yes at once,
    // so the reply is a redirect to redirect_to with a one-time code bound to the challenge.
    // Only loopback redirects are allowed, as a project's allow list would have it.
    void authorize(const httplib::Request& req, httplib::Response& res) {
        std::optional<Fault> fault;
        {
            std::lock_guard lock(mutex);
            // Goes to the book directly and not through faultFor(), so a fault plan has no effect
            // here, and of the injected kinds only Status does. There is no check of the apikey
            // header either, since a browser opening the page does not send one.
            fault = book.record("auth/authorize", req.body);
        }
        if (fault && fault->kind == Fault::Kind::Status) {
            res.status = fault->status;
            return;
        }
        const std::string redirect = req.get_param_value("redirect_to");
        const std::string challenge = req.get_param_value("code_challenge");
        if (req.get_param_value("provider") != "google" || challenge.empty() ||
            req.get_param_value("code_challenge_method") != "s256" || redirect.rfind("http://127.0.0.1:", 0) != 0) {
            res.status = 400;
            res.set_content(R"({"error":"invalid_request","error_description":"bad authorize request"})", "application/json");
            return;
        }
        std::string code = randomHex(16);
        {
            std::lock_guard lock(mutex);
            // The account is the one set by setAuthorizeAccount() at this moment; a later change
            // does not touch codes already given out.
            codes[code] = {authorizeSubject, authorizeEmail, challenge};
            secrets.push_back(code);
            // The redirect's own parameters, such as a state value, count as secrets too.
            for (const auto& [key, value] : engine::http::urlParameters(redirect)) secrets.push_back(value);
        }
        // A redirect that already carries ?state=x gets &code= added, one without a query gets
        // ?code=.
        const char joiner = redirect.find('?') == std::string::npos ? '?' : '&';
        res.status = 302;
        res.set_header("Location", redirect + joiner + "code=" + code);
    }

    // --- plumbing -----------------------------------------------------------------------
    void serve(const std::string& route, const httplib::Request& req, httplib::Response& res,
               const std::function<Reply(const json&)>& handler) {
        // Copied out of the locked block, so that a delay or a hang does not hold the mutex and
        // other requests go on meanwhile.
        std::optional<Fault> fault;
        {
            std::lock_guard lock(mutex);
            // Taken before the key is checked: a request refused for its apikey is still counted
            // and can still use up an injected fault.
            fault = faultFor(route, req.body);
        }
        if (req.get_header_value("apikey") != anonKey) {
            res.status = 401;
            res.set_content(R"({"message":"Invalid API key"})", "application/json");
            return;
        }
        if (fault) {
            // The kinds differ in whether the handler runs. Hang, Status, Malformed, Empty and
            // Body return from here, so the player's state is untouched. Delay goes on to a normal
            // answer, and DropAfterApply and AppliedBody go on so that the change is made before
            // the client is denied the true reply.
            switch (fault->kind) {
                case Fault::Kind::Delay:
                    sleepFor(fault->delayMs);
                    break;
                case Fault::Kind::Hang:
                    // Ends sooner when the backend is being destroyed.
                    sleepFor(30000);
                    res.status = 504;
                    return;
                case Fault::Kind::Status:
                    res.status = fault->status;
                    res.set_content(R"({"code":"injected","message":"injected failure"})", "application/json");
                    return;
                case Fault::Kind::Malformed:
                    res.status = 200;
                    res.set_content(R"({"wallet": {"gold_balance": 12,)", "application/json");
                    return;
                case Fault::Kind::Empty:
                    res.status = 200;
                    res.set_content("", "application/json");
                    return;
                case Fault::Kind::Body:
                    res.status = 200;
                    res.set_content(fault->body, "application/json");
                    return;
                case Fault::Kind::DropAfterApply:
                case Fault::Kind::AppliedBody:
                    break;
            }
        }
        Reply reply;
        {
            // A request without a body is read as an empty object, which lets GET routes share
            // this path. Broken JSON gives a discarded value instead of an exception and is
            // answered with 400 below.
            json body = req.body.empty() ? json::object() : json::parse(req.body, nullptr, false);
            std::lock_guard lock(mutex);
            if (body.is_discarded()) {
                reply = error(400, "PGRST102", "Empty or invalid json");
            } else {
                reply = handler(body);
            }
        }
        if (fault && fault->kind == Fault::Kind::DropAfterApply) {
            // Headers go out, then the connection closes before the promised body.
            res.status = 200;
            res.set_content_provider(
                64, "application/json", [](size_t, size_t, httplib::DataSink&) { return false; }, nullptr);
            return;
        }
        if (fault && fault->kind == Fault::Kind::AppliedBody) {
            res.status = 200;
            res.set_content(fault->body, "application/json");
            return;
        }
        res.status = reply.status;
        // A 204 must have no body, and logout's null would otherwise be sent as the text null.
        if (reply.status != 204) res.set_content(reply.body.dump(), "application/json");
    }

    void sleepFor(int ms) {
        // Sleeps in slices of 5 ms, so a hanging request notices stopping quickly and does not
        // hold up the destructor for 30 seconds.
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (!stopping && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }

    // The first argument of serve(), such as "auth/token" or "rpc/get_shop_catalog", is the route
    // name that injectFault(), requestCount() and lastBody() expect; renaming one here breaks the
    // tests that use it. The inner lambdas may capture by reference, because serve() calls them
    // before it returns.
    void routes() {
        server.Post("/auth/v1/token", [this](const httplib::Request& req, httplib::Response& res) {
            serve("auth/token", req, res, [&](const json& b) { return token(req, b); });
        });
        server.Post("/auth/v1/signup", [this](const httplib::Request& req, httplib::Response& res) {
            serve("auth/signup", req, res, [&](const json& b) { return signup(b); });
        });
        server.Get("/auth/v1/user", [this](const httplib::Request& req, httplib::Response& res) {
            serve("auth/user", req, res, [&](const json&) { return getUser(req); });
        });
        server.Get("/auth/v1/authorize", [this](const httplib::Request& req, httplib::Response& res) { authorize(req, res); });
        server.Post("/auth/v1/logout", [this](const httplib::Request& req, httplib::Response& res) {
            serve("auth/logout", req, res, [&](const json&) { return logout(req); });
        });
        // Procedures answer to POST only. A GET is turned away without passing through serve(), so
        // it is not counted.
        server.Get(R"(/rest/v1/rpc/.*)", [](const httplib::Request&, httplib::Response& res) { res.status = 405; });
        server.Post(R"(/rest/v1/rpc/([A-Za-z0-9_]+))", [this](const httplib::Request& req, httplib::Response& res) {
            const std::string name = req.matches[1];
            serve("rpc/" + name, req, res, [&](const json& b) { return rpc(name, req, b); });
        });
        server.Get(R"(/rest/v1/([A-Za-z0-9_]+))", [this](const httplib::Request& req, httplib::Response& res) {
            const std::string name = req.matches[1];
            serve("rest/" + name, req, res, [&](const json&) { return table(name, req); });
        });
        server.Post("/graphql", [this](const httplib::Request& req, httplib::Response& res) {
            // The GraphQL API has no anonymous key of its own: only its X-API-Key counts.
            httplib::Request copy = req;
            // Put on the copy so that the request passes the apikey check in serve().
            copy.set_header("apikey", anonKey);
            serve("graphql", copy, res, [&](const json& b) { return graphql(req, b); });
        });
    }
};

LoopbackBackend::LoopbackBackend(std::string anonKey, int port) : _impl(std::make_unique<Impl>()) {
    _impl->anonKey = anonKey.empty() ? "anon-" + randomHex(24) : std::move(anonKey);
    _impl->secrets.push_back(_impl->anonKey);
    // One request per connection: the server's idle keep-alive wait would otherwise add
    // milliseconds to a reused connection and hold up stop(). The same wait also bounds how long
    // a new connection may take to send its first request: at zero, a client that a loaded
    // machine holds back for 10 ms after its connect gets its connection closed unanswered.
    _impl->server.set_keep_alive_max_count(1);
    _impl->server.set_keep_alive_timeout(5);
    _impl->server.set_read_timeout(5, 0);
    _impl->server.set_write_timeout(5, 0);
    _impl->routes();
    if (port > 0) {
        // A fixed port that is taken becomes -1 and ends in the exception below, not on some other
        // port.
        _impl->port = _impl->server.bind_to_port("127.0.0.1", port) ? port : -1;
    } else {
        _impl->port = _impl->server.bind_to_any_port("127.0.0.1");
    }
    // Thrown before the thread starts, so there is nothing to join on the way out.
    if (_impl->port <= 0) throw std::runtime_error("[LoopbackBackend] could not bind 127.0.0.1");
    // The thread holds a plain pointer to Impl, which is good only because the destructor joins it
    // before Impl goes away.
    _impl->thread = std::thread([impl = _impl.get()] { impl->server.listen_after_bind(); });
    // A stop before the loop runs would be missed and the loop would never end.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!_impl->server.is_running() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

LoopbackBackend::~LoopbackBackend() {
    // The order counts: the flag first wakes handlers that sleep in a fault, then the server is
    // told to stop, and the join waits for its loop to end.
    _impl->stopping = true;
    _impl->server.stop();
    if (_impl->thread.joinable()) _impl->thread.join();
}

int LoopbackBackend::port() const { return _impl->port; }
std::string LoopbackBackend::url() const { return "http://127.0.0.1:" + std::to_string(_impl->port); }
std::string LoopbackBackend::graphqlUrl() const { return url() + "/graphql"; }
const std::string& LoopbackBackend::anonKey() const { return _impl->anonKey; }

// Makes the Google token that the id_token grant accepts, signed with the same key as the access
// tokens and told apart by its issuer. The token holds only the hash of the nonce; the client has
// to send the nonce itself.
std::string LoopbackBackend::makeIdToken(const std::string& subject, const std::string& email, const std::string& rawNonce) {
    std::lock_guard lock(_impl->mutex);
    json claims = {{"iss", "loopback-google"}, {"sub", subject}, {"email", email}, {"exp", nowSeconds() + 3600}};
    if (!rawNonce.empty()) claims["nonce"] = engine::hexEncode(Crypto::sha256(Crypto::bytesOf(rawNonce)));
    std::string token = _impl->sign(claims);
    _impl->secrets.push_back(token);
    if (!rawNonce.empty()) _impl->secrets.push_back(rawNonce);
    return token;
}

// The same kind of code that authorize() gives out, without the trip through the browser. The
// challenge must be the base64url SHA-256 of the verifier that is sent later.
std::string LoopbackBackend::issueAuthCode(const std::string& subject, const std::string& email, const std::string& codeChallenge) {
    std::lock_guard lock(_impl->mutex);
    std::string code = randomHex(16);
    _impl->codes[code] = {subject, email, codeChallenge};
    _impl->secrets.push_back(code);
    return code;
}

// Plays the browser: follows redirects and returns the status of the first answer that is not one.
// It gives 0 when a step leaves the loopback address, when nobody answers, or when the sixth
// answer is still a redirect.
int LoopbackBackend::browse(const std::string& start) {
    std::string url = start;
    for (int hop = 0; hop < 6; ++hop) {
        const std::string prefix = "http://127.0.0.1:";
        if (url.rfind(prefix, 0) != 0) return 0;
        const size_t slash = url.find('/', prefix.size());
        // When there is no slash, npos makes this the whole text and the target becomes the root
        // path.
        const std::string host = url.substr(0, slash);
        const std::string target = slash == std::string::npos ? "/" : url.substr(slash);
        httplib::Client client(host);
        client.set_connection_timeout(5, 0);
        client.set_read_timeout(5, 0);
        auto res = client.Get(target);
        if (!res) return 0;
        if (res->status < 300 || res->status >= 400 || !res->has_header("Location")) return res->status;
        url = res->get_header_value("Location");
    }
    return 0;
}

void LoopbackBackend::setAuthorizeAccount(const std::string& subject, const std::string& email) {
    std::lock_guard lock(_impl->mutex);
    _impl->authorizeSubject = subject;
    _impl->authorizeEmail = email;
}

void LoopbackBackend::setAccessTokenLifetime(std::int64_t seconds) {
    std::lock_guard lock(_impl->mutex);
    _impl->accessLifetime = seconds;
}

std::string LoopbackBackend::userIdForSubject(const std::string& subject) const {
    std::lock_guard lock(_impl->mutex);
    const auto it = _impl->subjects.find(subject);
    // Empty for a subject that has not signed in yet.
    return it == _impl->subjects.end() ? std::string() : it->second;
}

std::vector<std::string> LoopbackBackend::issuedSecrets() const {
    std::lock_guard lock(_impl->mutex);
    return _impl->secrets;
}

void LoopbackBackend::setProfile(const std::string& userId, nlohmann::json row) {
    std::lock_guard lock(_impl->mutex);
    _impl->profiles[userId] = std::move(row);
}

// Returns a copy, so changing it has no effect on the server; updatePlayer() is the way to do
// that. An unknown user reads as a fresh player with the opening rotation and is not stored by the
// question.
LoopbackBackend::PlayerState LoopbackBackend::player(const std::string& userId) const {
    std::lock_guard lock(_impl->mutex);
    const auto it = _impl->players.find(userId);
    if (it != _impl->players.end()) return it->second;
    PlayerState fresh;
    fresh.rotatingIds = rotationFor(0);
    return fresh;
}

// Creates the player when needed, so a test can set up a wallet before the first request. The
// callback works on the stored state with the mutex held and must not call the backend again, or
// it would deadlock.
void LoopbackBackend::updatePlayer(const std::string& userId, const std::function<void(PlayerState&)>& change) {
    std::lock_guard lock(_impl->mutex);
    auto [it, inserted] = _impl->players.try_emplace(userId);
    if (inserted) it->second.rotatingIds = rotationFor(0);
    change(it->second);
}

void LoopbackBackend::addReleasedVozerud(nlohmann::json customer) {
    std::lock_guard lock(_impl->mutex);
    _impl->released.push_back(std::move(customer));
}

void LoopbackBackend::setWalletVozerud(const std::string& owner, nlohmann::json morbles) {
    std::lock_guard lock(_impl->mutex);
    // Stored in lower case, because the page query looks its owner up that way. Setting the same
    // owner again replaces the whole list.
    _impl->walletVozerud[engine::asciiLower(owner)] = std::move(morbles);
}

void LoopbackBackend::setGraphqlApiKey(std::string key) {
    std::lock_guard lock(_impl->mutex);
    _impl->graphqlKey = std::move(key);
    if (!_impl->graphqlKey.empty()) _impl->secrets.push_back(_impl->graphqlKey);
}

nlohmann::json LoopbackBackend::catalogListings() const {
    std::lock_guard lock(_impl->mutex);
    return _impl->catalog;
}

void LoopbackBackend::injectFault(const std::string& route, Fault fault) {
    std::lock_guard lock(_impl->mutex);
    _impl->book.inject(route, fault);
}

void LoopbackBackend::setFaultPlan(FaultPlan plan, std::function<void(const std::string&, const Fault&)> onFault) {
    std::lock_guard lock(_impl->mutex);
    // Seeding here restarts the sequence, so the same plan and the same order of requests give the
    // same faults.
    _impl->planRng.seed(plan.seed);
    _impl->plan = std::move(plan);
    _impl->onPlannedFault = std::move(onFault);
}

// These names are also the words that parseFaultPlan() reads after kinds=, so changing one changes
// the plan's syntax.
std::string_view LoopbackBackend::faultName(Fault::Kind kind) {
    switch (kind) {
        case Fault::Kind::Delay: return "delay";
        case Fault::Kind::Hang: return "hang";
        case Fault::Kind::Status: return "5xx";
        case Fault::Kind::Malformed: return "malformed";
        case Fault::Kind::Empty: return "empty";
        case Fault::Kind::DropAfterApply: return "dropped";
        case Fault::Kind::Body: return "body";
        case Fault::Kind::AppliedBody: return "applied-body";
    }
    return "?";
}

// Reads items such as seed=7,rate=0.25,kinds=delay+5xx: a quarter of the requests fail, half of
// those with a delay and half with a 500 or 503. Keys left out keep the defaults of FaultPlan. On
// failure the result is empty and why holds the reason; on success why is not touched.
std::optional<LoopbackBackend::FaultPlan> LoopbackBackend::parseFaultPlan(std::string_view text, std::string& why) {
    const auto wholeNumber = [](std::string_view v, long long max, long long& out) {
        // Ten digits at most keep stoll from overflowing, and the limit is checked on the number
        // itself: a seed may go up to 4294967295, a delay up to 60000 ms.
        if (v.empty() || v.size() > 10 || !std::all_of(v.begin(), v.end(), [](unsigned char c) { return std::isdigit(c); }))
            return false;
        out = std::stoll(std::string(v));
        return out <= max;
    };
    FaultPlan plan;
    bool rateGiven = false;
    while (!text.empty()) {
        const size_t comma = text.find(',');
        const std::string_view item = text.substr(0, comma);
        // An item is cut off on each pass, so the loop ends. A comma at the very end is accepted,
        // while an empty item between two commas matches no key and is refused.
        text = comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);
        const size_t equals = item.find('=');
        const std::string_view key = item.substr(0, equals);
        const std::string_view value = equals == std::string_view::npos ? std::string_view() : item.substr(equals + 1);
        long long number = 0;
        if (key == "seed" && wholeNumber(value, 0xFFFFFFFFLL, number)) {
            plan.seed = static_cast<std::uint32_t>(number);
        } else if (key == "delay-ms" && wholeNumber(value, 60000, number)) {
            plan.delayMs = static_cast<int>(number);
        } else if (key == "rate" && !value.empty() && value.size() < 12 &&
                   std::all_of(value.begin(), value.end(), [](unsigned char c) { return std::isdigit(c) || c == '.'; }) &&
                   std::count(value.begin(), value.end(), '.') <= 1 && value != ".") {
            // Only digits and at most one dot reach stod, so signs, exponents and words like nan
            // have been refused before.
            plan.rate = std::stod(std::string(value));
            rateGiven = true;
            if (plan.rate > 1.0) return why = "the rate is more than 1", std::nullopt;
        } else if (key == "kinds" && !value.empty()) {
            // The given kinds replace the default ones instead of adding to them.
            plan.kinds.clear();
            std::string_view names = value;
            while (!names.empty()) {
                const size_t plus = names.find('+');
                const std::string_view name = names.substr(0, plus);
                names = plus == std::string_view::npos ? std::string_view() : names.substr(plus + 1);
                std::optional<Fault::Kind> kind;
                // Body and AppliedBody are left out, since a plan has no place for the text they
                // would send.
                for (const auto k : {Fault::Kind::Delay, Fault::Kind::Hang, Fault::Kind::Status, Fault::Kind::Malformed,
                                     Fault::Kind::Empty, Fault::Kind::DropAfterApply})
                    if (faultName(k) == name) kind = k;
                if (!kind) return why = "unknown fault kind \"" + std::string(name) + "\"", std::nullopt;
                // A kind named twice is kept once, so that the kinds stay equally likely.
                if (std::find(plan.kinds.begin(), plan.kinds.end(), *kind) == plan.kinds.end()) plan.kinds.push_back(*kind);
            }
        } else {
            return why = "cannot read \"" + std::string(item) + "\"", std::nullopt;
        }
    }
    // The rate is the one key that has to be given.
    if (!rateGiven) return why = "no rate given", std::nullopt;
    return plan;
}

void LoopbackBackend::clearFaults() {
    std::lock_guard lock(_impl->mutex);
    // Drops only faults injected on routes; a fault plan stays in force.
    _impl->book.clearFaults();
}

int LoopbackBackend::requestCount(const std::string& route) const {
    std::lock_guard lock(_impl->mutex);
    return _impl->book.count(route);
}

std::string LoopbackBackend::lastBody(const std::string& route) const {
    std::lock_guard lock(_impl->mutex);
    return _impl->book.lastBody(route);
}

}  // namespace testing_support
