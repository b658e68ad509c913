/*
 * Signs the player in through one backend client and copies the resulting tokens and user id into
 * the shared session data the game reads. InitializeAsync must come first: it stores the session
 * data and settings, builds the client and starts listening for deep links. Google sign-in leaves
 * a pending state and a PKCE verifier in place while the bridge is open, and ProcessDeepLink
 * checks incoming links against them before it asks the client for a session. Session changes
 * inside the client come back through HandleClientAuthState, which updates the session data and
 * tells subscribers. The coroutines share their members without locks, so they rely on running on
 * the main loop.
 */
#include "account/auth/DrevikonAuth.h"

#include <algorithm>
#include <cctype>
#include <exception>

#include "account/auth/StoredSessionHandler.h"
#include "engine/crypto/Base64.h"
#include "engine/crypto/Crypto.h"
#include "engine/globals/GlobalResets.h"
#include "engine/http/Url.h"
#include "engine/io/DataDirectory.h"
#include "engine/log/Log.h"
#include "engine/platform/Device.h"
#include "engine/secrets/ProtectedStore.h"
#include "engine/tasks/Awaiters.h"
#include "engine/tasks/Tasks.h"

namespace Drevikon::Auth {
namespace {

using engine::backend::AuthResult;
using engine::backend::AuthState;
using engine::backend::BackendFailure;

// Measured from the moment processing of the link began, with a strict comparison: a link begun at
// 0 s and repeated at 4 s is skipped, while one repeated at exactly 5 s is processed again.
constexpr auto kDuplicateWindow = std::chrono::seconds(5);
constexpr const char* kProcessingLink = "Procesando enlace de autenticación...";
constexpr const char* kNoCredentials = "No se pudieron extraer credenciales válidas del enlace de autenticación.";
constexpr const char* kNotConfigured = "No se puede procesar el inicio de sesión: Supabase no está configurado.";
constexpr const char* kRefusedLink = "Enlace de autenticación rechazado: no corresponde a un inicio de sesión en curso.";
constexpr const char* kEntering = "Sesión establecida correctamente. Entrando al juego...";

// The function-local static is built on first use, so the slot does not depend on the order in
// which translation units are initialized. It stays empty until Instance() or a reset fills it.
std::unique_ptr<DrevikonAuth>& instanceSlot() {
    static std::unique_ptr<DrevikonAuth> instance;
    return instance;
}

// The link as it may be written down: no query, no fragment.
std::string safeLink(std::string_view url) { return engine::http::withoutQuery(url); }

// Base64 turns each 3 bytes into 4 characters, so 24 bytes give 32 characters with nothing left
// over to pad. The URL alphabet lets the value travel in a query without escaping.
std::string randomState() {
    std::uint8_t bytes[24];
    if (!engine::Crypto::randomBytes(bytes)) return {};
    return engine::base64UrlEncode(bytes);
}

// Narrows the half-open range [a, b) from both ends; text that is all white space ends with a == b
// and gives an empty string. The casts matter because isspace is undefined for negative values,
// which UTF-8 bytes become where char is signed.
std::string trim(std::string_view text) {
    size_t a = 0, b = text.size();
    while (a < b && std::isspace(static_cast<unsigned char>(text[a]))) ++a;
    while (b > a && std::isspace(static_cast<unsigned char>(text[b - 1]))) --b;
    return std::string(text.substr(a, b - a));
}

// Adds to the table rather than replacing it, so a second call can override the first. With an
// equals sign the last value wins; a bare key is entered with an empty value just when it is not
// there yet. So "a=1&a=2&a" leaves a = "2".
void parsePairs(std::string_view text, ParameterTable& table) {
    size_t start = 0;
    // The bound includes text.size() so that a trailing '&' is harmless: for "a=1&" the second
    // round starts at 4, finds an empty piece and breaks.
    while (start <= text.size()) {
        // find gives npos when no '&' is left, and min turns that into the end of the text.
        const size_t end = std::min(text.find('&', start), text.size());
        const std::string_view piece = text.substr(start, end - start);
        if (!piece.empty()) {
            // Split at the first '=' so that later ones stay in the value: "t=ab==" gives "ab==".
            const size_t eq = piece.find('=');
            if (eq == std::string_view::npos) {
                std::string key = engine::http::percentDecode(trim(piece));
                if (!key.empty() && !table.count(key)) table.emplace(std::move(key), std::string());
            } else {
                std::string key = engine::http::percentDecode(trim(piece.substr(0, eq)));
                // Splitting comes before decoding, so an encoded '&' or '=' inside a value is not
                // taken for a separator. Trimming also works on the raw text, so an encoded space
                // at the edge of a value is kept.
                std::string value = engine::http::percentDecode(trim(piece.substr(eq + 1)));
                if (!key.empty()) {
                    // emplace does not overwrite an existing entry, so the old one has to go
                    // first. This also takes over the newer spelling of the key: "Code=1&code=2"
                    // leaves the key "code" with "2".
                    table.erase(key);
                    table.emplace(std::move(key), std::move(value));
                }
            }
        }
        if (end >= text.size()) break;
        start = end + 1;
    }
}

// "scheme:" with a letter first, then letters, digits, "+", "-" or ".".
bool isAbsoluteUri(std::string_view url) {
    const size_t colon = url.find(':');
    if (colon == std::string_view::npos || colon == 0 || !std::isalpha(static_cast<unsigned char>(url[0]))) return false;
    for (size_t i = 1; i < colon; ++i) {
        const char c = url[i];
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.') return false;
    }
    return colon + 1 < url.size();
}

// A missing key and a key with an empty value look the same to the caller, which is why callers
// test with empty(). Where the difference matters, as with "state", the table is searched
// directly.
std::string valueOr(const ParameterTable& table, const char* key) {
    const auto it = table.find(key);
    return it == table.end() ? std::string() : it->second;
}

}  // namespace

// Lower-cases both sides character by character, so "State" and "state" are equivalent and the map
// holds one entry for them. Taking unsigned char keeps tolower defined for bytes above 127.
bool CaseInsensitiveLess::operator()(const std::string& a, const std::string& b) const {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](unsigned char x, unsigned char y) {
        return std::tolower(x) < std::tolower(y);
    });
}

DrevikonAuth::DrevikonAuth() = default;

// Both listeners capture this, so they must be gone before the object is. An id of 0 means that
// none was registered.
DrevikonAuth::~DrevikonAuth() {
    if (_deepLinkListener) engine::Device::removeListener(_deepLinkListener);
    if (_client && _clientListener) _client->removeAuthStateListener(_clientListener);
}

// Built on first use. A reference obtained here is valid until ResetInstanceForTests replaces the
// object, so do not hold one across a reset.
DrevikonAuth& DrevikonAuth::Instance() {
    auto& slot = instanceSlot();
    if (!slot) slot = std::make_unique<DrevikonAuth>();
    return *slot;
}

// The new instance is constructed before the assignment destroys the old one, so for a moment both
// exist. The new one has no client and no listeners until it is initialized.
void DrevikonAuth::ResetInstanceForTests() { instanceSlot() = std::make_unique<DrevikonAuth>(); }

// InitializeSupabase reads these when it builds a client; a client that already exists keeps the
// values it was built with. Call this before initialization.
void DrevikonAuth::SetRequestTimeouts(std::chrono::milliseconds connect, std::chrono::milliseconds total) {
    _connectTimeout = connect;
    _totalTimeout = total;
}

std::chrono::system_clock::time_point DrevikonAuth::Now() const {
    return _clock ? _clock() : std::chrono::system_clock::now();
}

// Null means there is no client; a pointer to an empty optional means there is a client without a
// session. The pointer leads into the client, so it must not be kept across InitializeSupabase,
// which replaces the client.
const std::optional<DrevikonAuth::Session>* DrevikonAuth::CurrentSession() const {
    return _client ? &_client->currentSession() : nullptr;
}

const engine::backend::BackendUser* DrevikonAuth::CurrentUser() const { return _client ? _client->currentUser() : nullptr; }

bool DrevikonAuth::IsSignedIn() const { return _client && _client->currentSession().has_value(); }

// The user id comes from the session itself, then from the client's current user, and is empty
// when neither has one. A session without a user counts as not anonymous. With setOnline false the
// session mode is left as it was.
void DrevikonAuth::FillSessionData(const Session& session, bool setOnline) {
    if (!_playerSessionData) return;
    std::string userId;
    if (session.user) userId = session.user->id;
    else if (CurrentUser()) userId = CurrentUser()->id;
    _playerSessionData->SetSupabaseJWT(session.accessToken);
    _playerSessionData->SetSupabaseUserID(userId);
    _playerSessionData->SetIsAnonymous(session.user && session.user->isAnonymous);
    if (setOnline) _playerSessionData->SetSessionMode(TarnelSessionMode::Online);
}

// Both pointers are kept, not copied, so the objects must outlive this service or be replaced by a
// later call. A repeated call swaps the pointers and then returns early, so the client stays the
// one built from the earlier settings.
engine::Task<> DrevikonAuth::InitializeAsync(PlayerSessionData* sessionData, const SupabaseSettings* settings) {
    _playerSessionData = sessionData;
    _supabaseSettings = settings;
    if (_isInitialized) co_return;
    auto init = InitializeSupabase();
    co_await init;
    // Exactly once: a second start of the boot scene finds it registered already.
    if (_deepLinkListener) engine::Device::removeListener(_deepLinkListener);
    // Registered after the client exists, so that a link delivered right away finds one to work
    // with.
    _deepLinkListener = engine::Device::addDeepLinkListener([this](const std::string& url) { OnDeepLinkActivated(url); });
    _isInitialized = true;
}

// Also called from ProcessDeepLink when a link arrives and there is no client yet. A store given
// through SetProtectedStore is used as it is; otherwise one is opened in the data directory and
// reused by later calls.
engine::Task<> DrevikonAuth::InitializeSupabase() {
    if (!_store) _store = engine::ProtectedStore::open(engine::io::dataDirectory());
    _handler = std::make_shared<StoredSessionHandler>(_store);
    engine::backend::BackendOptions options;
    if (_supabaseSettings) {
        options.url = _supabaseSettings->supabaseUrl;
        options.anonKey = _supabaseSettings->supabaseAnonKey;
    }
    options.persistence = _handler;
    options.connectTimeout = _connectTimeout;
    options.totalTimeout = _totalTimeout;
    // The listener id belongs to the old client, so it is removed there before the assignment
    // below destroys that client.
    if (_client && _clientListener) _client->removeAuthStateListener(_clientListener);
    _client = std::make_unique<engine::backend::BackendClient>(std::move(options));
    // The client talks to the backend only when asked: there is nothing to fail here but a
    // missing URL or key, which later calls report themselves.
    if (_client->configured()) {
        engine::Log::info("[DrevikonAuth] Supabase client initialized with StoredSessionHandler");
    } else {
        engine::Log::warning("[DrevikonAuth] Supabase client init warning (offline/sandbox): no backend URL or anonymous key.");
    }
    _clientListener = _client->addAuthStateListener([this](AuthState state) { HandleClientAuthState(state); });
    // Gives subscribers that joined before the client existed a first value.
    OnAuthStateChanged.Raise(_client->currentSession());
    co_return;
}

// Session data is updated before the event is raised, so a subscriber that reads it sees the new
// token, or emptied data after a sign-out. States other than the three handled here change no data
// but still raise the event.
void DrevikonAuth::HandleClientAuthState(AuthState state) {
    engine::Log::info(std::string("[DrevikonAuth] Auth state changed: ") + engine::backend::authStateName(state));
    // A copy, because subscribers receive it by reference and one of them may start something that
    // changes the client's own session while the event is still being raised.
    const std::optional<Session> session = _client ? _client->currentSession() : std::nullopt;
    if ((state == AuthState::SignedIn || state == AuthState::TokenRefreshed) && session) {
        // A refreshed token replaces the one every caller reads from the session data.
        if (state == AuthState::SignedIn) engine::Log::info("[DrevikonAuth] Supabase session established.");
        FillSessionData(*session, false);
    } else if (state == AuthState::SignedOut) {
        if (_playerSessionData) _playerSessionData->Clear();
    }
    OnAuthStateChanged.Raise(session);
}

// Returns true once a session with an access token is in place. A failed refresh ends in one of
// three ways: the key was refused (session kept, _keyRefused set), no verdict was reached (session
// kept), or the session was refused (session dropped). The flags are cleared first so that they
// describe this run alone.
engine::Task<bool> DrevikonAuth::TryRestorePersistedSessionAsync() {
    _restoreKeptSession = false;
    _keyRefused = false;
    if (!_client) {
        engine::Log::warning("[DrevikonAuth] Supabase client not initialized.");
        co_return false;
    }
    // A session already in memory takes precedence over the stored one.
    if (!_client->currentSession()) _client->loadStoredSession();
    std::optional<Session> session = _client->currentSession();
    // A session without a refresh token is treated as none, even if its access token has not
    // expired yet.
    if (!session || session->refreshToken.empty()) {
        engine::Log::info("[DrevikonAuth] No stored session found.");
        co_return false;
    }
    // A missing access token takes the same road as an expired one, since the refresh token can
    // supply a new one.
    if (session->isExpired(engine::backend::BackendClient::nowUnixSeconds()) || session->accessToken.empty()) {
        engine::Log::info("[DrevikonAuth] Persisted session expired. Refreshing token via Supabase Gotrue...");
        auto refresh = _client->refreshSession();
        AuthResult result = std::move(co_await refresh);
        if (!result.ok()) {
            const auto& error = result.error;
            if (error.failure == BackendFailure::BadKey) {
                // A setting is wrong, not the session: keep it for when the key is put right.
                engine::Log::error("[DrevikonAuth] The backend refused the game's key (SUPABASE_ANON_KEY). The stored session is kept.");
                // Passing false drops the session from memory and leaves the stored entry, so the
                // next restore can try it again; the refusal branch further down passes true.
                _client->forgetSession(false);
                _restoreKeptSession = true;
                _keyRefused = true;
                OnAuthStatusUpdated.Raise(KeyRefusedText);
                co_return false;
            }
            // Just 400 and 401 count as the backend rejecting the session itself. A 503, a 429 or
            // a time-out says nothing about it and must not cost the player a stored login.
            const bool refused = error.failure == BackendFailure::Status && (error.status == 400 || error.status == 401);
            if (!refused) {
                // No verdict on the session (no reply, a server fault): keep it for next time.
                engine::Log::warning("[DrevikonAuth] Could not refresh the session: " + error.message +
                                     ". The stored session is kept.");
                _client->forgetSession(false);
                _restoreKeptSession = true;
                OnAuthStatusUpdated.Raise("No se pudo contactar con el servidor. La sesión guardada se conserva.");
                co_return false;
            }
            engine::Log::warning("[DrevikonAuth] Could not restore/refresh session: " + error.message + ". Clearing stale session.");
            // The reply is ignored on purpose: the session has already been refused, and the local
            // clean-up that follows must happen whether or not the backend accepts the sign-out.
            auto signOut = _client->signOut(engine::backend::SignOutScope::Global);
            (void)co_await signOut;
            _client->forgetSession(true);
            if (_handler) _handler->DestroySession();
            if (_playerSessionData) _playerSessionData->Clear();
            co_return false;
        }
        // The local copy still holds the old tokens; the steps below need the refreshed ones.
        session = result.session;
    }
    if (!session || session->accessToken.empty()) co_return false;
    // Must come before the profile is fetched, because FetchUserProfileAsync takes the user id and
    // the anonymous flag from the session data.
    FillSessionData(*session, true);
    auto fetch = FetchUserProfileAsync();
    (void)co_await fetch;
    if (_playerSessionData) _playerSessionData->UserProfile = _userProfile;
    std::string name;
    if (_userProfile && !_userProfile->DisplayName.empty()) name = _userProfile->DisplayName;
    else if (session->user && !session->user->email.empty()) name = session->user->email;
    else if (session->user) name = session->user->id;
    engine::Log::info("<color=#70FF70>[DrevikonAuth] Persisted session restored successfully: " + name + "</color>");
    OnAuthStateChanged.Raise(session);
    co_return true;
}

// Sets the same flag as a restore without a verdict, so callers of LastRestoreKeptSession see both
// cases alike.
void DrevikonAuth::AbandonRestore() {
    if (_client) _client->forgetSession(false);
    _restoreKeptSession = true;
}

// Returns false without raising OnAuthError, so the caller has to tell the player about a failure.
engine::Task<bool> DrevikonAuth::SignInAnonymously() {
    engine::Log::info("[DrevikonAuth] Attempting Anonymous Guest Sign In (F2P Funnel)...");
    if (!_client) co_return false;
    auto signIn = _client->signInAnonymously();
    AuthResult result = std::move(co_await signIn);
    if (!result.ok()) {
        engine::Log::error("[DrevikonAuth] Anonymous Sign In failed: " + result.error.message);
        co_return false;
    }
    const std::string id = result.session->user ? result.session->user->id : std::string();
    if (_playerSessionData) {
        // Written directly instead of through FillSessionData, so the anonymous flag is true
        // whatever the returned user record says, and the session mode is not touched.
        _playerSessionData->SetSupabaseJWT(result.session->accessToken);
        _playerSessionData->SetIsAnonymous(true);
        _playerSessionData->SetSupabaseUserID(id);
    }
    engine::Log::info("[DrevikonAuth] Successfully signed in anonymously. User ID: " + id);
    co_return true;
}

// The local steps wait for the backend's answer but do not depend on it: the profile and the
// session data are cleared on success and on failure alike.
engine::Task<> DrevikonAuth::SignOut() {
    if (!_client) co_return;
    engine::Log::info("[DrevikonAuth] Signing out...");
    auto signOut = _client->signOut(engine::backend::SignOutScope::Global);
    const auto result = std::move(co_await signOut);
    if (!result.ok()) {
        // The player asked to leave: the session ends on this device even when the backend
        // could not be told; its tokens expire there by themselves.
        engine::Log::warning("[DrevikonAuth] The backend could not be told of the sign-out: " + result.error.message +
                             ". Signed out on this device.");
        _client->forgetSession(true);
    }
    // The profile was this account's: the next one's sign-in fetches its own.
    _userProfile.reset();
    if (_playerSessionData) _playerSessionData->Clear();
}

// Gives nullopt just when there is no session. Otherwise there is always a profile: a made-up one
// for guests, the backend row when it can be read, or a fallback built from the user's e-mail.
// Only the backend row is stored in _userProfile; the other two are returned and not remembered.
engine::Task<std::optional<ProfileModel>> DrevikonAuth::FetchUserProfileAsync() {
    if (!_client || !_client->currentSession()) {
        engine::Log::warning("[DrevikonAuth] Cannot fetch profile, no user session active.");
        co_return std::nullopt;
    }
    const std::string userId = _playerSessionData ? _playerSessionData->SupabaseUserID().value_or("") : std::string();
    // Guests are answered locally, without a request to the backend.
    if (_playerSessionData && _playerSessionData->IsAnonymous()) {
        ProfileModel guest;
        guest.Id = userId;
        guest.DisplayName = "Guest of Veldara";
        // Takes at most six characters of the id: "abcdef12" gives "guest_abcdef", and an empty id
        // gives "guest_".
        guest.Username = "guest_" + userId.substr(0, std::min<size_t>(6, userId.size()));
        guest.Email = "guest@drevikon.games";
        guest.CreatedAt = guest.UpdatedAt = ProfileModel::NowUtc();
        co_return guest;
    }
    auto read = _client->fetchSingleRow(ProfileModel::TableName, "id", userId);
    const auto row = std::move(co_await read);
    // A missing row, an unreadable row and a failed request all go on to the fallback below; the
    // last two are logged.
    if (row.hasRow()) {
        if (auto profile = ProfileModel::FromRowJson(row.json)) {
            _userProfile = profile;
            engine::Log::info("[DrevikonAuth] Profile loaded directly from Supabase: " + profile->DisplayName + " (" +
                              profile->Email.value_or("") + ")");
            co_return profile;
        }
        engine::Log::error("[DrevikonAuth] Direct Supabase profile query exception: the row is unreadable");
    } else if (row.outcome == engine::backend::RowResult::Outcome::Failed) {
        engine::Log::error("[DrevikonAuth] Direct Supabase profile query exception: " + row.error.message);
    }
    ProfileModel fallback;
    fallback.Id = userId;
    const auto* user = CurrentUser();
    if (user && !user->email.empty()) {
        // The part before '@' serves as the name, so "ana@host" shows as "ana"; an address without
        // '@' is shown whole.
        const size_t at = user->email.find('@');
        fallback.DisplayName = at == std::string::npos ? user->email : user->email.substr(0, at);
        fallback.Email = user->email;
    } else {
        fallback.DisplayName = "Comerciante";
        if (user) fallback.Email = user->email;
    }
    fallback.CreatedAt = fallback.UpdatedAt = ProfileModel::NowUtc();
    co_return fallback;
}

// The state and the PKCE verifier belong to the same attempt and are dropped together. Afterwards
// a late link carrying tokens or a code finds nothing pending and is refused.
void DrevikonAuth::EndPendingSignIn() {
    _pendingState.reset();
    if (_client) _client->cancelPkce();
}

engine::Task<> DrevikonAuth::SignInWithGoogle() {
    engine::Log::info("[DrevikonAuth] Attempting to sign in with Google...");
    OnAuthStatusUpdated.Raise("Abriendo selector nativo de Google...");
    if (!_client || !_client->configured()) {
        engine::Log::error(std::string("[DrevikonAuth] ") + kNotConfigured);
        OnAuthError.Raise(kNotConfigured);
        co_return;
    }
    GoogleSignInRequest request;
    request.webClientId = _supabaseSettings ? _supabaseSettings->googleClientId : std::string();
    request.backendUrl = _supabaseSettings ? _supabaseSettings->supabaseUrl : std::string();
    // The client keeps the verifier and hands out the challenge derived from it, so what leaves
    // with the request is not enough to redeem the code.
    request.codeChallenge = _client->beginPkce();
    request.state = randomState();
    // Set before the bridge is awaited, because the answer may arrive through the deep link
    // listener while this coroutine is suspended. It is also copied before the request is moved
    // away below.
    _pendingState = request.state;
    auto signIn = NativeGoogleSignIn::SignInAsync(_bridge, std::move(request), _bridgeTimeout);
    NativeGoogleSignInResult result = std::move(co_await signIn);
    // Checked ahead of the general failure so that a player who backs out gets a status text and
    // no error event.
    if (!result.Success && result.IsCanceled) {
        EndPendingSignIn();
        engine::Log::info("[DrevikonAuth] Native Google Sign-In was canceled by user.");
        OnAuthStatusUpdated.Raise("Inicio de sesión cancelado");
        co_return;
    }
    if (!result.Success) {
        EndPendingSignIn();
        engine::Log::error("[DrevikonAuth] Native Google Sign-In error: " + result.ErrorMessage);
        OnAuthError.Raise(result.ErrorMessage);
        OnAuthStatusUpdated.Raise(result.ErrorMessage);
        co_return;
    }
    OnAuthStatusUpdated.Raise("Autenticando con Supabase...");
    // The bridge answers in one of two ways: a redirect URL, which goes through the same checks as
    // any deep link, or an ID token, which is exchanged directly. If the listener has already
    // received the same URL, HandleDeepLinkAsync answers from the earlier run.
    if (!result.RedirectUrl.empty()) {
        auto link = HandleDeepLinkAsync(result.RedirectUrl);
        (void)co_await link;
    } else {
        auto token = AuthenticateWithIdToken(result.IdToken, result.RawNonce);
        (void)co_await token;
    }
    // Has to stay after the link is handled: ProcessDeepLink compares the link with the pending
    // state and would refuse it if the state were cleared earlier.
    EndPendingSignIn();
}

// On success the session mode becomes Online and the events are raised here. On a real refusal the
// error event comes first, then a sign-out, so no earlier session remains in use after a failed
// attempt.
engine::Task<bool> DrevikonAuth::AuthenticateWithIdToken(std::string idToken, std::optional<std::string> rawNonce) {
    engine::Log::info("[DrevikonAuth] Authenticating with Google ID Token in Supabase...");
    if (!_client) co_return false;
    auto signIn = _client->signInWithIdToken("google", std::move(idToken), std::move(rawNonce));
    AuthResult result = std::move(co_await signIn);
    if (!result.ok()) {
        // An error without text is shown by the name of its failure kind, so the player's message
        // does not end in nothing.
        const std::string message = result.error.message.empty() ? engine::backend::failureName(result.error.failure)
                                                                  : result.error.message;
        if (result.error.failure == BackendFailure::Malformed || result.error.failure == BackendFailure::Empty) {
            // An answer without a usable session: no event, no sign-out.
            co_return false;
        }
        engine::Log::error("[DrevikonAuth] Error during token authentication: " + message);
        OnAuthError.Raise("Error de autenticación con Google: " + message);
        auto signOut = _client->signOut(engine::backend::SignOutScope::Global);
        (void)co_await signOut;
        co_return false;
    }
    engine::Log::info("[DrevikonAuth] Successfully signed in to Supabase with Google.");
    FillSessionData(*result.session, true);
    OnAuthStatusUpdated.Raise(kEntering);
    OnAuthStateChanged.Raise(result.session);
    co_return true;
}

void DrevikonAuth::OnDeepLinkActivated(const std::string& url) {
    engine::Log::info("[DrevikonAuth] App activated via Deep Link: " + safeLink(url));
    // The lambda has no captures and takes its data as parameters. A coroutine copies its
    // parameters into its own frame, whereas captures live in the lambda object, which is gone at
    // the end of this statement while the task may still be suspended.
    engine::Tasks::run([](DrevikonAuth* self, std::string link) -> engine::Task<> {
        auto handle = self->HandleDeepLinkAsync(std::move(link));
        (void)co_await handle;
    }(this, url));
}

// Lets one link through at a time. While link A is being processed, a second A waits and then
// reports whether a session exists; a different link B waits and is then processed itself.
engine::Task<bool> DrevikonAuth::HandleDeepLinkAsync(std::string url) {
    if (url.empty()) co_return false;
    // The same link still being processed is waited for below: its outcome is the answer.
    if (url == _lastProcessedDeepLinkUrl && Now() - _lastProcessedDeepLinkTime < kDuplicateWindow && !_isProcessingDeepLink) {
        engine::Log::info("[DrevikonAuth] Skipping duplicate Deep Link processing within 5s window: " + safeLink(url));
        co_return IsSignedIn();
    }
    if (_isProcessingDeepLink) {
        engine::Log::warning("[DrevikonAuth] Another Deep Link is already being processed. Waiting...");
        // Suspends this coroutine instead of blocking, so the main loop can go on and finish the
        // link in progress.
        co_await engine::waitUntil([this] { return !_isProcessingDeepLink; });
        if (url == _lastProcessedDeepLinkUrl) co_return IsSignedIn();
    }
    // Cleared however processing ends, a cancelled caller included.
    struct Processing {
        bool& flag;
        explicit Processing(bool& f) : flag(f) { flag = true; }
        ~Processing() { flag = false; }
    } processing(_isProcessingDeepLink);
    bool ok = false;
    // An exception from processing becomes an error event and a false result, so the caller need
    // not catch it.
    try {
        auto process = ProcessDeepLink(url);
        ok = co_await process;
    } catch (const std::exception& e) {
        const std::string message = std::string("Error procesando Deep Link: ") + e.what();
        engine::Log::error("[DrevikonAuth] " + message);
        OnAuthError.Raise(message);
        ok = false;
    }
    co_return ok;
}

engine::Task<bool> DrevikonAuth::ProcessDeepLink(std::string url) {
    // Recorded before anything can fail, so a link that ends in an error also counts as processed
    // and is not tried again within the window.
    _lastProcessedDeepLinkUrl = url;
    _lastProcessedDeepLinkTime = Now();
    engine::Log::info("[DrevikonAuth] Processing Deep Link URL: " + safeLink(url));
    OnAuthStatusUpdated.Raise(kProcessingLink);
    const ParameterTable parameters = ExtractAllParameters(url);
    // The description is preferred because it is meant for reading; the bare error code is used
    // when there is none.
    std::string errorText = valueOr(parameters, "error_description");
    if (errorText.empty()) errorText = valueOr(parameters, "error");
    if (!errorText.empty()) {
        const std::string message = "Error devuelto por autenticación: " + errorText;
        // The link's words are outside input: the player sees them, the log does not.
        engine::Log::error("[DrevikonAuth] The sign-in link reports an error.");
        OnAuthError.Raise(message);
        co_return false;
    }
    // Without a client one can still be built here, provided settings were given; otherwise the
    // link cannot be used.
    if (!_client) {
        if (!_supabaseSettings) {
            engine::Log::error(std::string("[DrevikonAuth] ") + kNotConfigured);
            OnAuthError.Raise(kNotConfigured);
            co_return false;
        }
        auto init = InitializeSupabase();
        co_await init;
    }
    const std::string accessToken = valueOr(parameters, "access_token");
    const std::string refreshToken = valueOr(parameters, "refresh_token");
    const std::string idToken = valueOr(parameters, "id_token");
    const std::string code = valueOr(parameters, "code");
    const auto state = parameters.find("state");
    // Needs a sign-in in progress, a "state" in the link and equality of the two; a link without a
    // state does not match.
    const bool stateMatches = _pendingState && state != parameters.end() && state->second == *_pendingState;
    // Decides which rule applies. Tokens need a matching state. A code may come without a state as
    // long as the sign-in and its verifier are pending, but a state that is present and differs
    // gets it refused.
    const bool carriesTokens = !accessToken.empty() || !idToken.empty();
    // Tokens or a code are only taken for a sign-in started here; anyone can send a link.
    const bool accepted = carriesTokens ? stateMatches
                          : !code.empty() ? (_pendingState && _client->pkcePending() && (state == parameters.end() || stateMatches))
                                          : true;
    if (!accepted) {
        engine::Log::warning("[DrevikonAuth] Refused a sign-in link: no sign-in started here is waiting for it.");
        OnAuthError.Raise(kRefusedLink);
        co_return false;
    }
    if (!accessToken.empty()) {
        engine::Log::info("[DrevikonAuth] Access Token extracted from Deep Link. Setting Supabase session...");
        OnAuthStatusUpdated.Raise("Estableciendo sesión en Supabase...");
        auto set = _client->setSession(accessToken, refreshToken);
        AuthResult result = std::move(co_await set);
        // If the client does not accept the tokens, control falls through to the sessionFromUrl
        // attempt below; the pending state is cleared only on success.
        if (result.ok() && !result.session->accessToken.empty()) {
            _pendingState.reset();
            FillSessionData(*result.session, false);
            engine::Log::info("[DrevikonAuth] Supabase session established via Deep Link! User ID: " +
                              (_playerSessionData ? _playerSessionData->SupabaseUserID().value_or("") : std::string()));
            OnAuthStatusUpdated.Raise(kEntering);
            OnAuthStateChanged.Raise(result.session);
            co_return true;
        }
    } else if (!idToken.empty()) {
        engine::Log::info("[DrevikonAuth] ID Token extracted from Deep Link. Authenticating...");
        OnAuthStatusUpdated.Raise("Autenticando con token de Google...");
        // Used up before the exchange starts, so a second link with the same state is refused even
        // while this one is still running.
        _pendingState.reset();
        auto token = AuthenticateWithIdToken(idToken, std::nullopt);
        (void)co_await token;
        co_return IsSignedIn();
    }
    // The whole URL goes to the client next, so text that has no scheme is turned away first with
    // the same message as a failed exchange.
    if (!isAbsoluteUri(url)) {
        engine::Log::error(std::string("[DrevikonAuth] ") + kNoCredentials);
        OnAuthError.Raise(kNoCredentials);
        co_return false;
    }
    // Reached by links that carry a code and by those whose access token was not accepted above.
    auto exchange = _client->sessionFromUrl(url, true);
    AuthResult result = std::move(co_await exchange);
    if (result.ok() && !result.session->accessToken.empty()) {
        _pendingState.reset();
        FillSessionData(*result.session, false);
        engine::Log::info("[DrevikonAuth] Supabase session established via native GetSessionFromUrl! User ID: " +
                          (_playerSessionData ? _playerSessionData->SupabaseUserID().value_or("") : std::string()));
        OnAuthStatusUpdated.Raise(kEntering);
        OnAuthStateChanged.Raise(result.session);
        co_return true;
    }
    engine::Log::error(std::string("[DrevikonAuth] ") + kNoCredentials);
    OnAuthError.Raise(kNoCredentials);
    co_return false;
}

ParameterTable DrevikonAuth::ExtractAllParameters(std::string_view url) {
    ParameterTable table;
    if (url.empty()) return table;
    const size_t q = url.find('?');
    const size_t h = url.find('#');
    if (q != std::string_view::npos) {
        // The '#' ends the query only when it comes after the '?'. With a '?' inside the fragment,
        // as in "x#a=1?b=2", the text after it is read as pairs too, giving b = "2" besides a =
        // "1?b=2".
        const size_t end = (h != std::string_view::npos && q < h) ? h : url.size();
        parsePairs(url.substr(q + 1, end - q - 1), table);
    }
    if (h != std::string_view::npos) parsePairs(url.substr(h + 1), table);
    return table;
}

}  // namespace Drevikon::Auth

namespace {
// The variable exists for its initializer, which registers the reset during static initialization;
// nothing reads its value, hence the attribute.
[[maybe_unused]] const bool kResetRegistered =
    engine::GlobalResets::add(engine::ResetStage::Services, "Drevikon::Auth::DrevikonAuth", &Drevikon::Auth::DrevikonAuth::ResetInstanceForTests);
}  // namespace
