#pragma once
// The account service of the process: owns the backend client and keeps the shared session
// data in step with it. Roads in: a stored session (restored, refreshed when expired), the
// Google button (the platform's sign-in bridge), deep links (launch URL and links delivered
// while running), anonymous sign-in. Everything runs on the main loop.
//
// Links that carry tokens or a code are taken only while a sign-in started here is pending and
// the link's "state" matches it (a code also needs the PKCE verifier kept for that sign-in);
// any other such link is refused. Links are never logged with their query or fragment.
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "account/auth/AuthEvent.h"
#include "account/auth/NativeGoogleSignIn.h"
#include "account/auth/PlayerSessionData.h"
#include "account/auth/ProfileModel.h"
#include "account/auth/SupabaseSettings.h"
#include "engine/backend/BackendClient.h"
#include "engine/tasks/Task.h"

namespace engine {
class ProtectedStore;
}

namespace Drevikon::Auth {

class StoredSessionHandler;

// Keys compared without regard to letter case.
struct CaseInsensitiveLess {
    bool operator()(const std::string& a, const std::string& b) const;
};
using ParameterTable = std::map<std::string, std::string, CaseInsensitiveLess>;

class DrevikonAuth {
public:
    using Session = engine::backend::BackendSession;
    using Clock = std::function<std::chrono::system_clock::time_point()>;

    DrevikonAuth();
    ~DrevikonAuth();
    DrevikonAuth(const DrevikonAuth&) = delete;
    DrevikonAuth& operator=(const DrevikonAuth&) = delete;

    static DrevikonAuth& Instance();
    // A fresh instance in place of the old one (tests).
    static void ResetInstanceForTests();

    AuthEvent<const std::optional<Session>&> OnAuthStateChanged;
    AuthEvent<const std::string&> OnAuthStatusUpdated;
    AuthEvent<const std::string&> OnAuthError;

    engine::Task<> InitializeAsync(PlayerSessionData* sessionData, const SupabaseSettings* settings);
    engine::Task<> InitializeSupabase();
    engine::Task<bool> TryRestorePersistedSessionAsync();
    engine::Task<bool> SignInAnonymously();
    // Ends the session at the backend for every device; when the backend cannot be reached the
    // session still ends here (local session and stored entry dropped, session data emptied).
    engine::Task<> SignOut();
    engine::Task<std::optional<ProfileModel>> FetchUserProfileAsync();

    engine::Task<> SignInWithGoogle();
    engine::Task<bool> AuthenticateWithIdToken(std::string idToken, std::optional<std::string> rawNonce);

    void OnDeepLinkActivated(const std::string& url);
    engine::Task<bool> HandleDeepLinkAsync(std::string url);
    static ParameterTable ExtractAllParameters(std::string_view url);

    engine::backend::BackendClient* Client() const { return _client.get(); }
    const std::optional<Session>* CurrentSession() const;
    const engine::backend::BackendUser* CurrentUser() const;
    bool IsSignedIn() const;
    PlayerSessionData* SessionData() const { return _playerSessionData; }
    const std::optional<ProfileModel>& UserProfile() const { return _userProfile; }
    bool IsInitialized() const { return _isInitialized; }
    // The last restore could not reach a verdict (no reply, a server error): the stored
    // session was kept for the next start.
    bool LastRestoreKeptSession() const { return _restoreKeptSession; }
    // A restore given up before the backend answered: the session loaded from storage is put
    // away again (kept in storage for the next attempt).
    void AbandonRestore();
    // The last restore met a backend that refused the game's key: a configuration error.
    bool LastRestoreKeyRefused() const { return _keyRefused; }
    static constexpr const char* KeyRefusedText =
        "Error de configuración: el servidor rechazó la clave del juego (SUPABASE_ANON_KEY). La sesión guardada se conserva.";
    bool SignInPending() const { return _pendingState.has_value(); }

    // Seams: the sign-in bridge, the store sessions are kept in, how long the bridge may take,
    // the clock of the 5 s link window, and the client's time-outs.
    void SetGoogleBridge(std::shared_ptr<IGoogleSignInBridge> bridge) { _bridge = std::move(bridge); }
    void SetProtectedStore(std::shared_ptr<engine::ProtectedStore> store) { _store = std::move(store); }
    void SetBridgeTimeout(std::chrono::milliseconds timeout) { _bridgeTimeout = timeout; }
    void SetClock(Clock clock) { _clock = std::move(clock); }
    void SetRequestTimeouts(std::chrono::milliseconds connect, std::chrono::milliseconds total);

private:
    void HandleClientAuthState(engine::backend::AuthState state);
    void FillSessionData(const Session& session, bool setOnline);
    engine::Task<bool> ProcessDeepLink(std::string url);
    void EndPendingSignIn();
    std::chrono::system_clock::time_point Now() const;

    PlayerSessionData* _playerSessionData = nullptr;
    const SupabaseSettings* _supabaseSettings = nullptr;
    bool _isInitialized = false;
    std::string _lastProcessedDeepLinkUrl;
    std::chrono::system_clock::time_point _lastProcessedDeepLinkTime = std::chrono::system_clock::time_point::min();
    bool _isProcessingDeepLink = false;
    std::unique_ptr<engine::backend::BackendClient> _client;
    std::optional<ProfileModel> _userProfile;

    std::shared_ptr<IGoogleSignInBridge> _bridge;
    std::shared_ptr<engine::ProtectedStore> _store;
    std::shared_ptr<StoredSessionHandler> _handler;
    std::chrono::milliseconds _bridgeTimeout = NativeGoogleSignIn::DefaultTimeout;
    std::chrono::milliseconds _connectTimeout{5000};
    std::chrono::milliseconds _totalTimeout{15000};
    Clock _clock;
    std::optional<std::string> _pendingState;
    bool _restoreKeptSession = false;
    bool _keyRefused = false;
    int _deepLinkListener = 0;
    int _clientListener = 0;
};

}  // namespace Drevikon::Auth
