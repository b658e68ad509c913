#pragma once
// The hosted backend's session and user records, and the readers of its auth replies.
// The readers take the reply bytes as they came and never throw: anything they cannot use
// gives nothing. A session's tokens are secrets: nothing here logs them.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine::backend {

struct BackendUser {
    std::string id;
    std::string email;
    bool isAnonymous = false;
    // The user object as the backend sent it (compact JSON), kept so a stored session reads back whole.
    std::string json = "{}";
};

struct BackendSession {
    std::string accessToken;
    std::string refreshToken;
    std::string tokenType = "bearer";
    std::int64_t expiresIn = 0;   // seconds, as issued
    std::int64_t expiresAt = 0;   // Unix seconds; 0 when unknown
    std::optional<BackendUser> user;

    // Expired at `nowUnixSeconds` (a session without a known expiry never is).
    bool isExpired(std::int64_t nowUnixSeconds) const { return expiresAt > 0 && expiresAt <= nowUnixSeconds; }
    // The session object as the backend writes it; parseSession reads it back.
    std::string toJson() const;
};

// A session object ("access_token", "refresh_token", "expires_in", "expires_at", "token_type",
// "user"). Nothing without an access token. Its expiry is trustedExpiry of what it states.
std::optional<BackendSession> parseSession(std::string_view bytes, std::int64_t nowUnixSeconds);
// No access token the backend issues lives longer than this.
inline constexpr std::int64_t MaxSessionLifetimeSeconds = 7 * 24 * 3600;
// The expiry to keep for an access token: the stated one ("expires_at", 0 when none), else
// "expires_in" counted from now, but never later than the token's own "exp" claim. Without a
// readable claim, a stated time or span beyond MaxSessionLifetimeSeconds from now is not
// believed. 0 when nothing usable is known.
std::int64_t trustedExpiry(std::string_view accessToken, std::int64_t statedExpiresAt, std::int64_t expiresIn,
                           std::int64_t nowUnixSeconds);
// A user object ("id", "email", "is_anonymous"); nothing without an id.
std::optional<BackendUser> parseUser(std::string_view bytes);
// The reason an auth or table reply gives for a failure ("error_description", "msg", "message",
// "error", in that order of preference), cut to 200 characters of printable text; empty when none.
std::string parseErrorMessage(std::string_view bytes);
// The "code" member of an error reply (PostgREST's "PGRST116" for no row); empty when none.
std::string parseErrorCode(std::string_view bytes);
// The "exp" claim of a JSON Web Token, without checking its signature; 0 when unreadable.
std::int64_t jwtExpiry(std::string_view token);

}  // namespace engine::backend
