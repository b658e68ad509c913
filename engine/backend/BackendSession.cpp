/*
 * Turns auth reply bytes into session and user records and writes a session back to JSON. Each
 * reader goes through parseObject, so bytes that are not a JSON object give an empty result, and
 * the field helpers turn a missing or mistyped member into an empty string or 0. parseSession also
 * passes the token and its stated times through trustedExpiry, which weighs them against the claim
 * jwtExpiry reads from the token. The functions share no state, and the caller supplies the
 * current time.
 */
#include "engine/backend/BackendSession.h"

#include <nlohmann/json.hpp>

#include "engine/crypto/Base64.h"

namespace engine::backend {
namespace {

using nlohmann::json;

std::optional<json> parseObject(std::string_view bytes) {
    // The last argument turns parse exceptions off: bad input comes back as a discarded value,
    // tested next.
    json value = json::parse(bytes.begin(), bytes.end(), nullptr, false);
    if (value.is_discarded() || !value.is_object()) return std::nullopt;
    return value;
}

std::string textOf(const json& object, const char* key) {
    const auto it = object.find(key);
    return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

std::int64_t integerOf(const json& object, const char* key) {
    const auto it = object.find(key);
    if (it == object.end()) return 0;
    if (it->is_number_integer()) return it->get<std::int64_t>();
    if (it->is_number_float()) {
        const double d = it->get<double>();
        // The bounds sit just inside the 64-bit range, since casting a double outside it is
        // undefined. NaN fails both comparisons and gives 0.
        return d > -9.2e18 && d < 9.2e18 ? static_cast<std::int64_t>(d) : 0;
    }
    return 0;
}

std::optional<BackendUser> userFrom(const json& object) {
    if (!object.is_object()) return std::nullopt;
    BackendUser user;
    user.id = textOf(object, "id");
    if (user.id.empty()) return std::nullopt;
    user.email = textOf(object, "email");
    const auto anon = object.find("is_anonymous");
    user.isAnonymous = anon != object.end() && anon->is_boolean() && anon->get<bool>();
    // Dumps the whole object, so members with no field of their own survive toJson.
    user.json = object.dump();
    return user;
}

std::string printable(std::string text) {
    std::string out;
    for (const char c : text) {
        if (out.size() >= 200) break;
        // The unsigned cast keeps UTF-8 bytes from 0x80 up, which would be negative in a signed
        // char and turn into spaces.
        out.push_back(static_cast<unsigned char>(c) < 0x20 ? ' ' : c);
    }
    return out;
}

}  // namespace

std::string BackendSession::toJson() const {
    nlohmann::ordered_json out;
    out["access_token"] = accessToken;
    out["token_type"] = tokenType;
    out["expires_in"] = expiresIn;
    out["expires_at"] = expiresAt;
    out["refresh_token"] = refreshToken;
    if (user) {
        json u = json::parse(user->json, nullptr, false);
        // A discarded or non-object value cannot take the keyed writes below, so they start from
        // an empty object.
        if (!u.is_object()) u = json::object();
        // The fields overwrite what the kept JSON says; an empty email leaves its member alone.
        u["id"] = user->id;
        if (!user->email.empty()) u["email"] = user->email;
        u["is_anonymous"] = user->isAnonymous;
        out["user"] = u;
    }
    return out.dump();
}

std::optional<BackendSession> parseSession(std::string_view bytes, std::int64_t nowUnixSeconds) {
    const auto object = parseObject(bytes);
    if (!object) return std::nullopt;
    BackendSession session;
    session.accessToken = textOf(*object, "access_token");
    if (session.accessToken.empty()) return std::nullopt;
    session.refreshToken = textOf(*object, "refresh_token");
    const std::string type = textOf(*object, "token_type");
    if (!type.empty()) session.tokenType = type;
    session.expiresIn = integerOf(*object, "expires_in");
    session.expiresAt = trustedExpiry(session.accessToken, integerOf(*object, "expires_at"), session.expiresIn,
                                      nowUnixSeconds);
    // A user without an id leaves the session valid but userless.
    if (const auto u = object->find("user"); u != object->end()) session.user = userFrom(*u);
    return session;
}

std::optional<BackendUser> parseUser(std::string_view bytes) {
    const auto object = parseObject(bytes);
    if (!object) return std::nullopt;
    return userFrom(*object);
}

std::string parseErrorMessage(std::string_view bytes) {
    const auto object = parseObject(bytes);
    if (!object) return {};
    for (const char* key : {"error_description", "msg", "message", "error"}) {
        const std::string text = textOf(*object, key);
        // An empty or non-string member falls through to the next key: {"msg":"","error":"denied"}
        // gives "denied".
        if (!text.empty()) return printable(text);
    }
    return {};
}

std::string parseErrorCode(std::string_view bytes) {
    const auto object = parseObject(bytes);
    if (!object) return {};
    const auto it = object->find("code");
    if (it == object->end()) return {};
    if (it->is_string()) return printable(it->get<std::string>());
    // A numeric code becomes text, 401 giving "401", so callers compare strings only.
    if (it->is_number_integer()) return std::to_string(it->get<std::int64_t>());
    return {};
}

std::int64_t trustedExpiry(std::string_view accessToken, std::int64_t statedExpiresAt, std::int64_t expiresIn,
                           std::int64_t nowUnixSeconds) {
    // Spans and times past the longest lifetime are absurd; kept apart so nothing overflows.
    const bool sensibleSpan = expiresIn > 0 && expiresIn <= MaxSessionLifetimeSeconds;
    std::int64_t stated = statedExpiresAt > 0 ? statedExpiresAt : 0;
    if (stated == 0 && sensibleSpan && nowUnixSeconds > 0) stated = nowUnixSeconds + expiresIn;
    const std::int64_t claim = jwtExpiry(accessToken);
    // The earlier time wins. With now 1000, expires_in 3600 and no expires_at, stated is 4600; a
    // claim of 4000 gives 4000.
    if (claim > 0) return stated > 0 && stated < claim ? stated : claim;
    // Without a clock (now 0 or less) the distance cannot be judged, so a stated time is accepted.
    const bool sensibleTime = nowUnixSeconds <= 0 || stated - nowUnixSeconds <= MaxSessionLifetimeSeconds;
    if (stated > 0 && sensibleTime) return stated;
    // Reached when the stated time was missing or too far off: now 1000, expires_at 10000000 and
    // expires_in 3600 give 4600.
    return sensibleSpan && nowUnixSeconds > 0 ? nowUnixSeconds + expiresIn : 0;
}

std::int64_t jwtExpiry(std::string_view token) {
    const size_t first = token.find('.');
    if (first == std::string_view::npos) return 0;
    const size_t second = token.find('.', first + 1);
    if (second == std::string_view::npos) return 0;
    // The payload lies between the first two dots: in "aa.bb.cc" they are at 2 and 5, so two
    // characters from 3 are decoded.
    const auto payload = base64UrlDecode(token.substr(first + 1, second - first - 1));
    if (!payload) return 0;
    const auto claims = parseObject(std::string_view(reinterpret_cast<const char*>(payload->data()), payload->size()));
    if (!claims) return 0;
    const std::int64_t exp = integerOf(*claims, "exp");
    return exp > 0 ? exp : 0;
}

}  // namespace engine::backend
