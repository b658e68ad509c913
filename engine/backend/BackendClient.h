#pragma once
// Client of the hosted backend: its auth service (sessions), its REST service (one-row table
// reads) and its remote procedure calls, over engine/http. Generic: it knows table, column and
// function names only as the caller passes them.
//
// Every call runs its request on the worker pool and comes back on the main loop; the session,
// the listeners and the persistence are touched on the main loop only. Calls of a task that is
// cancelled stop their request and deliver nothing. Every failure comes back as a result and
// is logged once, "[BackendClient] <call> failed: <why>", never with a token, a key, a body
// sent or a URL query. There is no realtime connection: nothing in the game reads one.
//
// Wire: "<url>/auth/v1/..." with the "apikey" header and, when signed in, the bearer access
// token; "<url>/rest/v1/<table>?select=*&<column>=eq.<value>" with
// "Accept: application/vnd.pgrst.object+json" (HTTP 406 with code "PGRST116" is no row);
// "<url>/rest/v1/rpc/<name>" with the parameters as one JSON object.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/backend/BackendResults.h"
#include "engine/backend/ISessionPersistence.h"
#include "engine/tasks/Task.h"

namespace engine::backend {

enum class AuthState { SignedIn, SignedOut, UserUpdated, PasswordRecovery, TokenRefreshed, Shutdown, MfaChallengeVerified };
const char* authStateName(AuthState state);

enum class SignOutScope { Global, Local, Others };

struct BackendOptions {
    std::string url;       // base URL of the project, e.g. "http://127.0.0.1:54321"
    std::string anonKey;   // the public anonymous key (a secret as far as logs go)
    std::shared_ptr<ISessionPersistence> persistence;  // may be none: sessions live in memory only
    std::chrono::milliseconds connectTimeout{5000};
    std::chrono::milliseconds totalTimeout{15000};
};

class BackendClient {
public:
    using AuthListener = std::function<void(AuthState)>;

    explicit BackendClient(BackendOptions options);
    ~BackendClient();
    BackendClient(const BackendClient&) = delete;
    BackendClient& operator=(const BackendClient&) = delete;

    // A URL and a key are set.
    bool configured() const;
    // Makes the stored session current when there is one (no request is sent). False when
    // nothing usable was stored.
    bool loadStoredSession();

    const std::optional<BackendSession>& currentSession() const;
    const BackendUser* currentUser() const;

    // Listeners are called on the main loop, in the order they were added, after the change.
    int addAuthStateListener(AuthListener listener);
    void removeAuthStateListener(int id);

    // Auth. A session that comes back becomes current, is saved and reported (SignedIn, or
    // TokenRefreshed for a refresh). A failure changes nothing.
    Task<AuthResult> signInWithIdToken(std::string provider, std::string idToken, std::optional<std::string> rawNonce);
    Task<AuthResult> signInAnonymously();
    Task<AuthResult> refreshSession();
    // Session from an access and a refresh token; an expired access token is refreshed.
    Task<AuthResult> setSession(std::string accessToken, std::string refreshToken);
    // The user the access token belongs to.
    Task<UserResult> getUser(std::string accessToken);
    // Ends the session at the backend; on success (or when the backend no longer knows it)
    // the session is dropped, the stored one destroyed and SignedOut reported. A failure
    // leaves everything as it was.
    Task<StatusResult> signOut(SignOutScope scope = SignOutScope::Global);
    // Drops the current session here without asking the backend (a sign-out while offline, a
    // stored session that could not be checked). With destroyStored the stored one goes too
    // and SignedOut is reported; without, storage keeps it for the next attempt.
    void forgetSession(bool destroyStored);

    // Browser sign-in with PKCE: beginPkce keeps a new code verifier (in memory only) and gives
    // the S256 challenge to put in the authorisation URL.
    std::string beginPkce();
    bool pkcePending() const;
    void cancelPkce();
    // A redirect URL: tokens in its query or fragment make the session, a "code" is exchanged
    // with the pending verifier, an "error" fails with its description. With storeSession false
    // the session becomes current but is not saved.
    Task<AuthResult> sessionFromUrl(std::string url, bool storeSession = true);
    Task<AuthResult> exchangeCodeForSession(std::string code, std::string codeVerifier);

    // REST and RPC, with the session's token. A token that expires within RefreshMarginSeconds
    // is refreshed before the call; a 401 for the token is answered by one refresh and one
    // retry. One refresh runs at a time; a 401 for the app's key (BadKey) is not retried.
    static constexpr std::int64_t RefreshMarginSeconds = 60;
    Task<RowResult> fetchSingleRow(std::string table, std::string column, std::string value);
    // A reply larger than maxReplyBytes (0: the HTTP client's default) fails as a transport
    // failure of kind TooLarge; a large one is checked off the main loop.
    Task<RpcResult> rpc(std::string functionName, nlohmann::ordered_json parameters = nlohmann::ordered_json::object(),
                        std::size_t maxReplyBytes = 0);

    // Auth replies hold one session with its user: larger ones are refused.
    static constexpr std::size_t MaxSessionReplyBytes = 256 * 1024;

    // Unix seconds used for expiry tests; tests may move it.
    static void setClockForTests(std::function<std::int64_t()> now);
    static std::int64_t nowUnixSeconds();

    // The client's state, shared with its calls in flight so a call outliving the client is safe.
    struct Shared;

private:
    std::shared_ptr<Shared> _shared;
};

}  // namespace engine::backend
