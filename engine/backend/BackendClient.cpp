/*
 * Talks to the backend over HTTP for sign-in, session upkeep, table reads and remote calls, and
 * hands each outcome back as a result holding a payload or a BackendError. A sign-in or refresh
 * that succeeds ends in adopt, which sets the session, stores it if asked and then tells the
 * listeners; dropSession is its counterpart. Table reads and remote calls go through
 * sentWithSession, which renews the token when needed, while refreshWith lets one refresh run at a
 * time. The shared state has no lock, so calls on a client belong on the main thread; only the
 * replaceable clock is guarded by a mutex.
 */
#include "engine/backend/BackendClient.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <mutex>
#include <utility>
#include <vector>

#include "engine/crypto/Base64.h"
#include "engine/crypto/Crypto.h"
#include "engine/http/HttpClient.h"
#include "engine/http/Url.h"
#include "engine/log/Log.h"
#include "engine/tasks/Awaiters.h"
#include "engine/text/AsciiCase.h"

namespace engine::backend {

using http::HttpMethod;
using http::HttpRequest;
using http::HttpResponse;
using json = nlohmann::json;

// The client's state, held by shared_ptr. Each coroutine keeps its own reference, so a call that
// is still waiting for a reply can finish after the BackendClient is gone.
struct BackendClient::Shared {
    BackendOptions options;
    std::optional<BackendSession> session;
    std::vector<std::pair<int, AuthListener>> listeners;
    int nextListenerId = 1;
    // Empty means that no PKCE sign-in is waiting for its code.
    std::string pendingVerifier;
    // A refresh is under way: other calls wait for it instead of spending the refresh token twice.
    bool refreshing = false;
};

namespace {

// Guards g_clock, which is one for the whole process: setting it changes the time for every
// client.
std::mutex g_clockMutex;
std::function<std::int64_t()> g_clock;

// The paths added later begin with a slash, so one left on the base URL would be doubled.
std::string trimSlash(std::string url) {
    while (!url.empty() && url.back() == '/') url.pop_back();
    return url;
}

// The key always goes out as "apikey". With an empty bearer it is the bearer too, which is how
// calls without a session are made. The reply limit is left to the caller, who sets it on the
// returned request.
HttpRequest makeRequest(const BackendClient::Shared& s, HttpMethod method, const std::string& path, std::string body,
                        const std::string& bearer) {
    HttpRequest request;
    request.method = method;
    request.url = trimSlash(s.options.url) + path;
    request.body = std::move(body);
    request.connectTimeout = s.options.connectTimeout;
    request.totalTimeout = s.options.totalTimeout;
    request.header("apikey", s.options.anonKey);
    request.header("Authorization", "Bearer " + (bearer.empty() ? s.options.anonKey : bearer));
    request.header("Content-Type", "application/json");
    request.header("Accept", "application/json");
    return request;
}

// Every request goes through here: the request is a named local by the time it is awaited, so
// no temporary of the caller's expression lives across the suspension.
Task<HttpResponse> sent(HttpRequest request) {
    auto send = http::HttpClient::send(std::move(request));
    HttpResponse response = std::move(co_await send);
    co_return response;
}

// Returns a copy, since the session may be replaced while the request that uses the token is
// awaited. Without a session it is empty, which makeRequest turns into the key.
std::string sessionBearer(const BackendClient::Shared& s) { return s.session ? s.session->accessToken : std::string(); }

// Transport comes first, because without a reply there is no status to judge. For a good reply the
// error is returned untouched, and callers test it as None; whether the body is usable is for them
// to check.
BackendError errorFrom(const HttpResponse& response) {
    BackendError error;
    if (!response.transportOk()) {
        error.failure = BackendFailure::Transport;
        error.transport = response.error;
        error.message = response.errorMessage;
    } else if (!response.ok()) {
        error.status = response.status;
        error.message = parseErrorMessage(response.body);
        // A refused key is told apart from a refused token, as both arrive as 401: sentWithSession
        // refreshes only for Status, and a new token would not help against a bad key.
        error.failure = response.status == 401 && engine::asciiLower(error.message) == "invalid api key" ? BackendFailure::BadKey
                                                                                                 : BackendFailure::Status;
    }
    return error;
}

BackendError failure(BackendFailure kind, std::string message) {
    BackendError error;
    error.failure = kind;
    error.message = std::move(message);
    return error;
}

// Only a Status error is printed with its HTTP code, as in "sign-out failed: HTTP 500 (message)";
// the other kinds are printed by name.
void logFailure(std::string_view call, const BackendError& error) {
    std::string text = "[BackendClient] " + std::string(call) + " failed: ";
    if (error.failure == BackendFailure::Status) {
        text += "HTTP " + std::to_string(error.status);
        if (!error.message.empty()) text += " (" + error.message + ")";
    } else {
        text += failureName(error.failure);
        if (!error.message.empty()) text += " (" + error.message + ")";
    }
    Log::warning(text);
}

// Fills in the error and logs it, so a caller only has to return its result. No request is made in
// that case.
bool configuredOrFail(const BackendClient::Shared& s, std::string_view call, BackendError& error) {
    if (!s.options.url.empty() && !s.options.anonKey.empty()) return true;
    error = failure(BackendFailure::NotConfigured, "no backend URL or key is set");
    logFailure(call, error);
    return false;
}

void notify(const std::shared_ptr<BackendClient::Shared>& s, AuthState state) {
    // Because the loop runs over a copy, a listener removed during the round is still called in
    // it, and one added waits for the next change.
    const auto listeners = s->listeners;  // a listener may add or remove listeners
    for (const auto& [id, listener] : listeners) {
        try {
            listener(state);
        } catch (const std::exception& e) {
            Log::error(std::string("[BackendClient] An auth-state listener failed: ") + e.what());
        }
    }
}

// The order matters: the session is in place and stored before listeners run, so a listener that
// asks for the current session sees the new one. With store false the persistence is left as it
// was.
void adopt(const std::shared_ptr<BackendClient::Shared>& s, BackendSession session, AuthState state, bool store) {
    s->session = std::move(session);
    if (store && s->options.persistence) s->options.persistence->SaveSession(*s->session);
    notify(s, state);
}

// Also runs when no session is held: the stored copy is destroyed and listeners hear SignedOut all
// the same.
void dropSession(const std::shared_ptr<BackendClient::Shared>& s) {
    s->session.reset();
    if (s->options.persistence) s->options.persistence->DestroySession();
    notify(s, AuthState::SignedOut);
}

// A reply that should hold a session: the session, or the reason it does not.
AuthResult sessionFrom(const HttpResponse& response, std::string_view call) {
    AuthResult result;
    result.error = errorFrom(response);
    // A success status is not enough: a body that holds no session turns the result into Empty or
    // Malformed.
    if (result.error.failure == BackendFailure::None) {
        result.session = parseSession(response.body, BackendClient::nowUnixSeconds());
        if (!result.session) {
            result.error = failure(response.body.empty() ? BackendFailure::Empty : BackendFailure::Malformed,
                                   "the reply holds no session");
        }
    }
    if (result.error.failure != BackendFailure::None) {
        // Keeps the rule that a failed result carries no session.
        result.session.reset();
        logFailure(call, result.error);
    }
    return result;
}

// Shared by the id token, PKCE and refresh grants, which differ in body and in the state reported
// to listeners. Parameters are taken by value because the coroutine outlives the caller's
// expression. A failed grant changes nothing: the current session stays and no listener is called.
Task<AuthResult> tokenGrant(std::shared_ptr<BackendClient::Shared> s, std::string grantType, json body, std::string call,
                            AuthState report, bool store = true) {
    AuthResult result;
    if (!configuredOrFail(*s, call, result.error)) co_return result;
    // The empty bearer sends the app's key instead of the current token, which may be the very one
    // that has expired.
    HttpRequest request = makeRequest(*s, HttpMethod::Post, "/auth/v1/token?grant_type=" + grantType, body.dump(), std::string());
    request.maxReplyBytes = BackendClient::MaxSessionReplyBytes;
    HttpResponse response = co_await sent(std::move(request));
    result = sessionFrom(response, call);
    // adopt gets a copy, so the result still holds the session for the caller.
    if (result.ok()) adopt(s, *result.session, report, store);
    co_return result;
}

// Asks with the token it is given, not the session's, and leaves the session alone. That lets
// sessionFromTokens try a token before adopting it.
Task<UserResult> fetchUser(std::shared_ptr<BackendClient::Shared> s, std::string accessToken) {
    UserResult result;
    const std::string call = "get user";
    if (!configuredOrFail(*s, call, result.error)) co_return result;
    if (accessToken.empty()) {
        result.error = failure(BackendFailure::NoSession, "no access token");
        logFailure(call, result.error);
        co_return result;
    }
    HttpRequest request = makeRequest(*s, HttpMethod::Get, "/auth/v1/user", std::string(), accessToken);
    request.maxReplyBytes = BackendClient::MaxSessionReplyBytes;
    HttpResponse response = co_await sent(std::move(request));
    result.error = errorFrom(response);
    if (result.error.failure == BackendFailure::None) {
        result.user = parseUser(response.body);
        if (!result.user)
            result.error = failure(response.body.empty() ? BackendFailure::Empty : BackendFailure::Malformed, "the reply holds no user");
    }
    if (result.error.failure != BackendFailure::None) {
        result.user.reset();
        logFailure(call, result.error);
    }
    co_return result;
}

Task<AuthResult> refreshWith(std::shared_ptr<BackendClient::Shared> s, std::string refreshToken) {
    if (refreshToken.empty()) {
        AuthResult result;
        result.error = failure(BackendFailure::NoSession, "no refresh token");
        logFailure("session refresh", result.error);
        co_return result;
    }
    // One refresh at a time: the backend rotates the refresh token, so a second use would fail.
    if (s->refreshing) {
        // The raw pointer stays valid because this coroutine's own s keeps the state alive while
        // it waits.
        co_await waitUntil([raw = s.get()] { return !raw->refreshing; });
        AuthResult result;
        // The waiter judges the other refresh by its effect. If it came with token A and the
        // session now holds B, the refresh worked and that session is the answer; if the session
        // still holds A, or is gone, it failed.
        if (s->session && s->session->refreshToken != refreshToken) result.session = s->session;
        else result.error = failure(BackendFailure::NoSession, "the session could not be refreshed");
        co_return result;
    }
    // Cleared however the refresh ends, a cancelled caller included.
    struct Refreshing {
        std::shared_ptr<BackendClient::Shared> s;
        explicit Refreshing(std::shared_ptr<BackendClient::Shared> shared) : s(std::move(shared)) { s->refreshing = true; }
        ~Refreshing() { s->refreshing = false; }
    } refreshing(s);
    json body = {{"refresh_token", refreshToken}};
    // A failed refresh leaves the old session in place; nobody is signed out here.
    auto grant = tokenGrant(s, "refresh_token", std::move(body), "session refresh", AuthState::TokenRefreshed);
    AuthResult result = std::move(co_await grant);
    co_return result;
}

// A call with the session's token: a token about to expire is refreshed first, and a 401 for
// the token (not for the key) is answered by one refresh and one retry. `build` makes the
// request for a bearer.
Task<HttpResponse> sentWithSession(std::shared_ptr<BackendClient::Shared> s, std::function<HttpRequest(const std::string&)> build) {
    // An expiresAt of 0 means the expiry is unknown, so such a token is used until the backend
    // answers 401. A token already past its time gives a negative difference and counts as
    // expiring.
    const auto expiresSoon = [&] {
        return s->session && !s->session->refreshToken.empty() && s->session->expiresAt > 0 &&
               s->session->expiresAt - BackendClient::nowUnixSeconds() <= BackendClient::RefreshMarginSeconds;
    };
    if (expiresSoon()) {
        auto refresh = refreshWith(s, s->session->refreshToken);
        (void)co_await refresh;  // a failed refresh leaves the old token; the backend's answer decides
    }
    // Read after the refresh, so it is the new token if there is one, and kept to tell later
    // whether the token changed.
    const std::string bearer = sessionBearer(*s);
    auto first = sent(build(bearer));
    HttpResponse response = std::move(co_await first);
    // With an empty bearer the call went out on the key alone, so there is no token to renew.
    const bool tokenRefused = response.transportOk() && response.status == 401 && !bearer.empty() &&
                              errorFrom(response).failure == BackendFailure::Status;
    // The session is looked at again because it may have been dropped while the reply was awaited.
    if (!tokenRefused || !s->session || s->session->refreshToken.empty()) co_return response;
    auto refresh = refreshWith(s, s->session->refreshToken);
    const AuthResult refreshed = std::move(co_await refresh);
    // The same token would only be refused again, so without a new one the caller gets the first
    // 401 reply.
    if (!refreshed.ok() || sessionBearer(*s).empty() || sessionBearer(*s) == bearer) co_return response;
    // build runs a second time here, so it must not use up what it captured.
    auto retry = sent(build(sessionBearer(*s)));
    HttpResponse again = std::move(co_await retry);
    co_return again;
}

// Turns tokens from outside into a session. An expired access token is exchanged through its
// refresh token; any other is first shown to the backend, and the session is adopted only once a
// user comes back for it.
Task<AuthResult> sessionFromTokens(std::shared_ptr<BackendClient::Shared> s, std::string accessToken,
                                   std::string refreshToken, std::int64_t expiresIn, bool store, std::string call) {
    AuthResult result;
    if (accessToken.empty()) {
        result.error = failure(BackendFailure::Rejected, "no access token");
        logFailure(call, result.error);
        co_return result;
    }
    const std::int64_t now = BackendClient::nowUnixSeconds();
    const std::int64_t expiresAt = trustedExpiry(accessToken, 0, expiresIn, now);
    // Zero means the expiry is unknown, not past; such a token goes on to the user request, where
    // the backend decides.
    if (expiresAt > 0 && expiresAt <= now) {
        if (refreshToken.empty()) {
            result.error = failure(BackendFailure::Rejected, "the access token has expired and there is no refresh token");
            logFailure(call, result.error);
            co_return result;
        }
        auto refresh = refreshWith(s, std::move(refreshToken));
        result = std::move(co_await refresh);
        co_return result;
    }
    // Passes a copy of the token, as the session built below still needs it.
    auto fetch = fetchUser(s, accessToken);
    UserResult user = std::move(co_await fetch);
    if (!user.ok()) {
        result.error = user.error;
        co_return result;
    }
    BackendSession session;
    session.accessToken = std::move(accessToken);
    session.refreshToken = std::move(refreshToken);
    session.expiresAt = expiresAt;
    // Counted from now when the expiry is known: with now at 1000 and expiry at 4600 it is 3600.
    session.expiresIn = expiresAt > 0 ? expiresAt - now : expiresIn;
    session.user = std::move(user.user);
    result.session = session;
    adopt(s, std::move(session), AuthState::SignedIn, store);
    co_return result;
}

// Whether the text is JSON. A large one is checked on a worker, so frames keep running.
Task<bool> isJson(const std::string& text) {
    // Takes the text by reference across suspensions, so the caller must keep it alive and
    // unchanged until the answer is in.
    constexpr std::size_t CheckedOnTheMainLoop = 64 * 1024;
    if (text.size() <= CheckedOnTheMainLoop) co_return json::accept(text);
    co_await switchToWorker();
    const bool valid = json::accept(text);
    // Has to come before the return: the caller goes on where this coroutine ends, and its code is
    // written for the main thread.
    co_await switchToMainThread();
    co_return valid;
}

}  // namespace

const char* failureName(BackendFailure failure) {
    switch (failure) {
        case BackendFailure::None: return "none";
        case BackendFailure::NotConfigured: return "no backend configured";
        case BackendFailure::NoSession: return "not signed in";
        case BackendFailure::Transport: return "no reply";
        case BackendFailure::Status: return "error status";
        case BackendFailure::Malformed: return "unreadable reply";
        case BackendFailure::Empty: return "empty reply";
        case BackendFailure::Rejected: return "rejected";
        case BackendFailure::BadKey: return "the backend refused the app's key";
    }
    // Reached only by a value outside the enum.
    return "failure";
}

const char* authStateName(AuthState state) {
    switch (state) {
        case AuthState::SignedIn: return "SignedIn";
        case AuthState::SignedOut: return "SignedOut";
        case AuthState::UserUpdated: return "UserUpdated";
        case AuthState::PasswordRecovery: return "PasswordRecovery";
        case AuthState::TokenRefreshed: return "TokenRefreshed";
        case AuthState::Shutdown: return "Shutdown";
        case AuthState::MfaChallengeVerified: return "MfaChallengeVerified";
    }
    return "Unknown";
}

BackendClient::BackendClient(BackendOptions options) : _shared(std::make_shared<Shared>()) {
    _shared->options = std::move(options);
}

// Stops no call under way; each holds its own reference to the shared state.
BackendClient::~BackendClient() = default;

bool BackendClient::configured() const { return !_shared->options.url.empty() && !_shared->options.anonKey.empty(); }

// Neither checks the expiry nor tells listeners; an old token is renewed by the first call through
// sentWithSession. A stored session without an access token is refused, and the current one is
// then kept.
bool BackendClient::loadStoredSession() {
    if (!_shared->options.persistence) return false;
    auto stored = _shared->options.persistence->LoadSession();
    if (!stored || stored->accessToken.empty()) return false;
    _shared->session = std::move(stored);
    return true;
}

const std::optional<BackendSession>& BackendClient::currentSession() const { return _shared->session; }

// Points into the current session, so it must not be kept across anything that may replace or drop
// that session, such as an awaited call.
const BackendUser* BackendClient::currentUser() const {
    return _shared->session && _shared->session->user ? &*_shared->session->user : nullptr;
}

// The listener hears only later changes; it is not called with the present state. The returned id
// is what removeAuthStateListener takes.
int BackendClient::addAuthStateListener(AuthListener listener) {
    const int id = _shared->nextListenerId++;
    _shared->listeners.emplace_back(id, std::move(listener));
    return id;
}

void BackendClient::removeAuthStateListener(int id) {
    std::erase_if(_shared->listeners, [id](const auto& entry) { return entry.first == id; });
}

Task<AuthResult> BackendClient::signInWithIdToken(std::string provider, std::string idToken, std::optional<std::string> rawNonce) {
    json body = {{"provider", provider}, {"id_token", idToken}};
    // An absent or empty nonce is left out of the body altogether.
    if (rawNonce && !rawNonce->empty()) body["nonce"] = *rawNonce;
    return tokenGrant(_shared, "id_token", std::move(body), "sign-in with id token", AuthState::SignedIn);
}

// Uses the signup endpoint rather than a token grant, hence its own copy of the steps in
// tokenGrant. After the request is sent only the local s is used, so the client may be gone by
// then.
Task<AuthResult> BackendClient::signInAnonymously() {
    auto s = _shared;
    AuthResult result;
    const std::string call = "anonymous sign-in";
    if (!configuredOrFail(*s, call, result.error)) co_return result;
    HttpRequest request = makeRequest(*s, HttpMethod::Post, "/auth/v1/signup", R"({"data":{}})", std::string());
    request.maxReplyBytes = MaxSessionReplyBytes;
    HttpResponse response = co_await sent(std::move(request));
    result = sessionFrom(response, call);
    if (result.ok()) adopt(s, *result.session, AuthState::SignedIn, true);
    co_return result;
}

Task<AuthResult> BackendClient::refreshSession() {
    // Without a session the empty token makes refreshWith answer NoSession, with no request sent.
    return refreshWith(_shared, _shared->session ? _shared->session->refreshToken : std::string());
}

Task<AuthResult> BackendClient::setSession(std::string accessToken, std::string refreshToken) {
    return sessionFromTokens(_shared, std::move(accessToken), std::move(refreshToken), 0, true, "set session");
}

Task<UserResult> BackendClient::getUser(std::string accessToken) { return fetchUser(_shared, std::move(accessToken)); }

Task<StatusResult> BackendClient::signOut(SignOutScope scope) {
    auto s = _shared;
    StatusResult result;
    const std::string call = "sign-out";
    // With nothing to end on the backend, this clears the stored copy, tells the listeners and
    // counts as success.
    if (!s->session) {
        dropSession(s);
        co_return result;
    }
    if (!configuredOrFail(*s, call, result.error)) co_return result;
    const char* scopeName = scope == SignOutScope::Global ? "global" : scope == SignOutScope::Local ? "local" : "others";
    HttpRequest request =
        makeRequest(*s, HttpMethod::Post, std::string("/auth/v1/logout?scope=") + scopeName, std::string(), sessionBearer(*s));
    HttpResponse response = co_await sent(std::move(request));
    result.error = errorFrom(response);
    // A session the backend no longer knows is over all the same.
    const bool alreadyGone = result.error.failure == BackendFailure::Status &&
                             (response.status == 401 || response.status == 403 || response.status == 404);
    if (result.error.failure == BackendFailure::None || alreadyGone) {
        result.error = {};
        // Others ends the sessions elsewhere and keeps this one. After a real failure the session
        // stays as well, so the caller can try again or call forgetSession.
        if (scope != SignOutScope::Others) dropSession(s);
    } else {
        logFailure(call, result.error);
    }
    co_return result;
}

// With destroyStored false only the memory copy goes: no listener is told, and loadStoredSession
// can bring the session back.
void BackendClient::forgetSession(bool destroyStored) {
    if (destroyStored) {
        dropSession(_shared);
    } else {
        _shared->session.reset();
    }
}

bool BackendClient::pkcePending() const { return !_shared->pendingVerifier.empty(); }
void BackendClient::cancelPkce() { _shared->pendingVerifier.clear(); }

// Starts a PKCE sign-in: the verifier stays here and only its SHA-256 hash, the challenge, is
// returned. A second call replaces the verifier, so a code from the earlier attempt no longer
// matches. If no random bytes are to be had the result is empty and a verifier already pending is
// left as it was.
std::string BackendClient::beginPkce() {
    std::uint8_t random[32];
    if (!Crypto::randomBytes(random)) return {};
    _shared->pendingVerifier = base64UrlEncode(random);
    // The hash is taken over the encoded text, not the 32 raw bytes, because the text is what is
    // sent later as code_verifier.
    const auto digest = Crypto::sha256(Crypto::bytesOf(_shared->pendingVerifier));
    return base64UrlEncode(digest);
}

// Uses the verifier it is given and leaves the pending one untouched; sessionFromUrl is the path
// that spends that one.
Task<AuthResult> BackendClient::exchangeCodeForSession(std::string code, std::string codeVerifier) {
    json body = {{"auth_code", code}, {"code_verifier", codeVerifier}};
    return tokenGrant(_shared, "pkce", std::move(body), "code exchange", AuthState::SignedIn);
}

// Finishes a sign-in from the link that came back. A reported error wins over tokens, and tokens
// win over a code. Names are matched without regard to case, and the last of a repeated parameter
// counts.
Task<AuthResult> BackendClient::sessionFromUrl(std::string url, bool storeSession) {
    auto s = _shared;
    const std::string call = "session from URL";
    std::string accessToken, refreshToken, code, error, errorDescription;
    std::int64_t expiresIn = 0;
    for (auto& [key, value] : http::urlParameters(url)) {
        const std::string name = engine::asciiLower(key);
        if (name == "access_token") accessToken = value;
        else if (name == "refresh_token") refreshToken = value;
        else if (name == "code") code = value;
        else if (name == "error") error = value;
        else if (name == "error_description") errorDescription = value;
        else if (name == "expires_in") {
            try {
                // std::stoll reads leading digits, so "3600s" gives 3600; text without a number,
                // or a number too large, throws and becomes 0, an unknown lifetime.
                expiresIn = std::stoll(value);
            } catch (const std::exception&) {
                expiresIn = 0;
            }
        }
    }
    AuthResult result;
    if (!error.empty() || !errorDescription.empty()) {
        // The link's own words are outside input and may carry anything: they are not repeated.
        result.error = failure(BackendFailure::Rejected, "the sign-in link reports an error");
        logFailure(call, result.error);
        co_return result;
    }
    if (!accessToken.empty()) {
        auto fromTokens = sessionFromTokens(s, std::move(accessToken), std::move(refreshToken), expiresIn, storeSession, call);
        result = std::move(co_await fromTokens);
        co_return result;
    }
    if (!code.empty()) {
        // A code is accepted only while a sign-in begun by beginPkce is pending.
        if (s->pendingVerifier.empty()) {
            result.error = failure(BackendFailure::Rejected, "a code came back but no sign-in was started here");
            logFailure(call, result.error);
            co_return result;
        }
        // The verifier is cleared before the wait, so it serves one code only, even if the
        // exchange fails; another attempt needs a new beginPkce.
        const std::string verifier = std::exchange(s->pendingVerifier, std::string());
        json body = {{"auth_code", code}, {"code_verifier", verifier}};
        auto grant = tokenGrant(s, "pkce", std::move(body), "code exchange", AuthState::SignedIn, storeSession);
        result = std::move(co_await grant);
        co_return result;
    }
    result.error = failure(BackendFailure::Rejected, "the link carries no tokens and no code");
    logFailure(call, result.error);
    co_return result;
}

Task<RowResult> BackendClient::fetchSingleRow(std::string table, std::string column, std::string value) {
    auto s = _shared;
    RowResult result;
    const std::string call = "table read " + table;
    if (!configuredOrFail(*s, call, result.error)) co_return result;
    // Table players, column id and value 7 give /rest/v1/players?select=*&id=eq.7. Each part is
    // encoded, so a value holding "&" cannot add a filter.
    const std::string path = "/rest/v1/" + http::percentEncode(table) + "?select=*&" + http::percentEncode(column) + "=" +
                             http::percentEncode("eq." + value);
    // State and path are captured by copy, as the request may be built again for the retry.
    auto send = sentWithSession(s, [s, path](const std::string& bearer) {
        HttpRequest request = makeRequest(*s, HttpMethod::Get, path, std::string(), bearer);
        // One object instead of an array; the backend answers 406 when no row matches.
        for (auto& [name, v] : request.headers)
            if (name == "Accept") v = "application/vnd.pgrst.object+json";
        return request;
    });
    HttpResponse response = std::move(co_await send);
    // Needs both the status and the code: any other 406 is handled as an error below. NoRow is an
    // ordinary outcome, so nothing is logged.
    if (response.transportOk() && response.status == 406 && parseErrorCode(response.body) == "PGRST116") {
        result.outcome = RowResult::Outcome::NoRow;
        co_return result;
    }
    result.error = errorFrom(response);
    if (result.error.failure == BackendFailure::None) {
        // With exceptions turned off, broken JSON yields a discarded value, which is not an object
        // and so ends as Malformed.
        const json row = json::parse(response.body, nullptr, false);
        if (row.is_object()) {
            result.outcome = RowResult::Outcome::Row;
            // Written anew from the parsed value, so key order and spacing may differ from the
            // reply.
            result.json = row.dump();
            co_return result;
        }
        result.error = failure(response.body.empty() ? BackendFailure::Empty : BackendFailure::Malformed, "the reply holds no row");
    }
    logFailure(call, result.error);
    co_return result;
}

Task<RpcResult> BackendClient::rpc(std::string functionName, nlohmann::ordered_json parameters, std::size_t maxReplyBytes) {
    auto s = _shared;
    RpcResult result;
    const std::string call = "rpc " + functionName;
    if (!configuredOrFail(*s, call, result.error)) co_return result;
    // Arguments go by name, so anything but an object, null included, is sent as an empty object.
    if (!parameters.is_object()) parameters = nlohmann::ordered_json::object();
    const std::string path = "/rest/v1/rpc/" + http::percentEncode(functionName);
    // The parameters are turned into text once, so a retry sends exactly the same body.
    auto send = sentWithSession(s, [s, path, body = parameters.dump(), maxReplyBytes](const std::string& bearer) {
        HttpRequest request = makeRequest(*s, HttpMethod::Post, path, body, bearer);
        request.maxReplyBytes = maxReplyBytes;
        return request;
    });
    HttpResponse response = std::move(co_await send);
    result.error = errorFrom(response);
    if (result.error.failure == BackendFailure::None) {
        if (response.body.empty()) {
            result.error = failure(BackendFailure::Empty, "the reply is empty");
        } else if (!co_await isJson(response.body)) {
            result.error = failure(BackendFailure::Malformed, "the reply is not JSON");
        } else {
            // Hands on the backend's own text; the check above only decides whether it is JSON.
            result.content = std::move(response.body);
            co_return result;
        }
    }
    logFailure(call, result.error);
    co_return result;
}

// An empty function brings the system clock back.
void BackendClient::setClockForTests(std::function<std::int64_t()> now) {
    std::lock_guard lock(g_clockMutex);
    g_clock = std::move(now);
}

std::int64_t BackendClient::nowUnixSeconds() {
    {
        std::lock_guard lock(g_clockMutex);
        // The clock runs with the mutex held, so it must not call nowUnixSeconds or
        // setClockForTests itself: std::mutex cannot be locked twice by one thread.
        if (g_clock) return g_clock();
    }
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

}  // namespace engine::backend
