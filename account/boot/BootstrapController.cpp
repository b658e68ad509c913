/*
 * Runs the start-up road from the splash to the next scene or to the login panel.
 * InitializeBootstrapper takes a sandbox session straight in; otherwise it sets up DrevikonAuth,
 * tries a launch link, then the stored session, and shows the login panel if neither signs the
 * player in. The Google button and the auth events lead to ProceedToMainGame as well, and the
 * flags _isNavigating, _isRestoring and _isAwaitingOAuthRedirect keep these roads from disturbing
 * each other. The waits for the link, the restore and the profile share one time bound through
 * WithinBootBound.
 */
#include "account/boot/BootstrapController.h"

#include <exception>

#include "account/boot/RichTextEscape.h"
#include "engine/log/Log.h"
#include "engine/platform/Device.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/tasks/Awaiters.h"
#include "engine/tasks/Tasks.h"
#include "engine/time/Time.h"
#include "engine/ui/widgets/Button.h"
#include "engine/ui/widgets/Label.h"

namespace Drevikon::Auth {
namespace {

constexpr int kQualityLevel = 5;

// WithinBootBound takes a task without a value, so this wrapper and the two below write their
// answer through a reference. The variable lives in the caller's frame and must outlast the step;
// if the step is cut off before it writes, the variable keeps its starting value.
engine::Task<> restoreInto(DrevikonAuth& auth, bool& restored) {
    auto restore = auth.TryRestorePersistedSessionAsync();
    restored = co_await restore;
}

engine::Task<> linkInto(DrevikonAuth& auth, std::string url, bool& signedIn) {
    auto link = auth.HandleDeepLinkAsync(std::move(url));
    signedIn = co_await link;
}

engine::Task<> profileInto(std::optional<ProfileModel>& profile) {
    auto fetch = DrevikonAuth::Instance().FetchUserProfileAsync();
    profile = co_await fetch;
}

// The first non-empty of display name and e-mail, else "Jugador": with an empty DisplayName the
// e-mail is shown.
std::string nameOf(const DrevikonAuth& auth) {
    if (auth.UserProfile() && !auth.UserProfile()->DisplayName.empty()) return auth.UserProfile()->DisplayName;
    if (auth.CurrentUser() && !auth.CurrentUser()->email.empty()) return auth.CurrentUser()->email;
    return "Jugador";
}

}  // namespace

void BootstrapController::awake() { engine::Device::setQualityLevel(kQualityLevel); }

void BootstrapController::start() {
    if (googleLoginButton) _clickSub = googleLoginButton->onClick().addListener([this] { OnGoogleLoginClicked(); });
    engine::Tasks::run(InitializeBootstrapper(), handle());
}

void BootstrapController::update() {
    // The indicator's dots turn while something is in progress.
    if (!loadingIndicator || !loadingIndicator->activeSelf()) return;
    _spin += engine::Time::unscaledDeltaTime();
    if (auto* dots = loadingIndicator->getInChildren<engine::ui::Label>()) {
        static const char* frames[] = {"\u25CF \u25CB \u25CB", "\u25CB \u25CF \u25CB", "\u25CB \u25CB \u25CF"};
        // Three frames a second, repeating: at _spin 0.5 the product 1.5 is cut to 1, the second
        // frame; at 1.0 it is 3, and 3 % 3 leads back to the first.
        dots->setText(frames[static_cast<int>(_spin * 3) % 3]);
    }
}

void BootstrapController::onDestroy() {
    // The event handlers capture this, so they must be gone before the object is. A sandbox or
    // offline start never subscribes, and then DrevikonAuth is not touched here.
    if (_subscribed) {
        auto& auth = DrevikonAuth::Instance();
        auth.OnAuthStateChanged.Unsubscribe(_stateSub);
        auth.OnAuthStatusUpdated.Unsubscribe(_statusSub);
        auth.OnAuthError.Unsubscribe(_errorSub);
        _subscribed = false;
    }
    if (googleLoginButton && _clickSub) googleLoginButton->onClick().removeListener(_clickSub);
}

void BootstrapController::SetStatus(const std::string& text) {
    // The member keeps the text as it came; only the label gets the escaped form.
    _status = text;
    // Texts come from the backend and from links too: never markup.
    if (statusText) statusText->setText(EscapeRichText(text));
    // Status texts carry a link's or the backend's words: one line, of bounded length.
    engine::Log::info("[BootstrapController] " + engine::Log::outsideText(text));
}

void BootstrapController::StartBootBound() { _boundStart = std::chrono::steady_clock::now(); }

// False as long as no bound has been started, however much time has gone by.
bool BootstrapController::BootBoundPassed() const {
    return _boundStart && std::chrono::steady_clock::now() - *_boundStart >=
                              std::chrono::duration<float>(bootBoundSeconds);
}

// Runs a step until it is done or the bound passes; true means it ended in time, not that it
// succeeded. The bound is shared, not per step: if it were 10 s and the launch link took 4, the
// restore would have less than 6 left, since the delay before it counts too. Once the bound has
// been reset, the next call starts a new one.
engine::Task<bool> BootstrapController::WithinBootBound(engine::Task<> step, std::string waitingFor) {
    if (!_boundStart) StartBootBound();
    engine::TaskHandle running = engine::Tasks::run(std::move(step), handle());
    // Plain pointers in the condition: g++ 12 may destroy a co_await operand's temporary twice.
    const engine::TaskHandle* watched = &running;
    const BootstrapController* self = this;
    co_await engine::waitUntil([watched, self] { return watched->isDone() || self->BootBoundPassed(); });
    // Completion is tested before the bound, so a step that ends just as the time runs out still
    // counts as done. Only an unfinished one is cancelled.
    if (running.isDone()) co_return true;
    running.cancel();
    engine::Log::warning("[BootstrapController] The server did not answer within " +
                         std::to_string(static_cast<int>(bootBoundSeconds)) + " s (" + waitingFor + "); going on without it.");
    co_return false;
}

void BootstrapController::ShowLoading(bool show) {
    if (loadingIndicator) loadingIndicator->setActive(show);
}

// The splash is the login panel's opposite: one of the two is visible after each call.
void BootstrapController::ShowLoginPanel(bool show) {
    if (loginPanel) loginPanel->setActive(show);
    if (splashPanel) splashPanel->setActive(!show);
}

engine::Task<> BootstrapController::InitializeBootstrapper() {
    if (!playerSessionData) {
        engine::Log::error("[BootstrapController] No session data: the start-up road cannot run.");
        co_return;
    }
    if (playerSessionData->IsSandboxSession()) {
        // No backend: local saves only, nothing sent anywhere.
        SetStatus("Developer Sandbox");
        ShowLoading(true);
        auto enter = ProceedToMainGame();
        co_await enter;
        co_return;
    }
    if (!supabaseSettings) {
        engine::Log::error("[BootstrapController] No backend settings: the start-up road cannot run.");
        co_return;
    }
    SetStatus("Inicializando Drevikon...");
    ShowLoading(true);
    if (engine::Device::internetReachability() == engine::NetworkReachability::NotReachable) {
        SetStatus("Se requiere conexión a internet para jugar a Pellucine.");
        ShowLoading(false);
        // The road ends here before DrevikonAuth is initialised, so the login panel appears with
        // its button switched off.
        ShowLoginPanel(true);
        if (googleLoginButton) googleLoginButton->setInteractable(false);
        co_return;
    }
    auto& auth = DrevikonAuth::Instance();
    auto init = auth.InitializeAsync(playerSessionData, supabaseSettings);
    co_await init;
    // Subscribing comes after InitializeAsync has finished, so events raised during it do not
    // reach these handlers.
    _stateSub = auth.OnAuthStateChanged.Subscribe([this](const auto& session) { HandleAuthStateChanged(session); });
    _statusSub = auth.OnAuthStatusUpdated.Subscribe([this](const std::string& text) { SetStatus(text); });
    _errorSub = auth.OnAuthError.Subscribe([this](const std::string& text) { HandleAuthError(text); });
    _subscribed = true;

    // From here on every wait on the backend counts against one bound.
    StartBootBound();
    const std::string launchUrl = engine::Device::launchUrl();
    if (!launchUrl.empty()) {
        SetStatus("Procesando enlace de autenticación...");
        ShowLoading(true);
        // While this is set, an event that reports a cleared session leaves the waiting display
        // alone instead of showing the login panel.
        _isAwaitingOAuthRedirect = true;
        bool signedIn = false;
        auto link = WithinBootBound(linkInto(auth, launchUrl, signedIn), "the launch link");
        (void)co_await link;
        _isAwaitingOAuthRedirect = false;
        // The sign-in event may have started ProceedToMainGame already; the second call then
        // returns at once. A link that fails or takes too long falls through to the stored
        // session.
        if (signedIn) {
            auto enter = ProceedToMainGame();
            co_await enter;
            co_return;
        }
    }
    co_await engine::delay(RestoreWaitSeconds);
    SetStatus("Esperando al servidor: restaurando la sesión guardada...");
    bool restored = false;
    // The restore's own refresh reports a session too: this road goes on from it, once.
    _isRestoring = true;
    auto restore = WithinBootBound(restoreInto(auth, restored), "the stored session");
    const bool inTime = co_await restore;
    _isRestoring = false;
    if (!inTime) {
        // Established, only the profile was missing: go in without it. Otherwise the session
        // stays in storage for the next attempt.
        const auto* current = auth.CurrentSession();
        // After a time-out the session counts only if it is present, not expired, and its access
        // token is the very one the player's data holds. With token "a" in the session and "b" or
        // nothing in the data, the restore is abandoned.
        restored = current && *current && !(*current)->isExpired(engine::backend::BackendClient::nowUnixSeconds()) &&
                   !playerSessionData->SupabaseJWT().empty() && playerSessionData->SupabaseJWT() == (*current)->accessToken;
        if (!restored) auth.AbandonRestore();
    }
    if (restored) {
        SetStatus("Sesión activa: " + nameOf(auth));
        auto enter = ProceedToMainGame();
        co_await enter;
        co_return;
    }
    // An auth event may have begun the way into the game during these waits; the login panel must
    // not come up over it.
    if (_isNavigating) co_return;
    ShowLoading(false);
    ShowLoginPanel(true);
    _boundStart.reset();  // the road now waits for the player, not the backend
    if (auth.LastRestoreKeyRefused()) {
        // Signing in again would meet the same refusal: the button waits for a fixed setting.
        if (googleLoginButton) googleLoginButton->setInteractable(false);
        SetStatus(DrevikonAuth::KeyRefusedText);
        co_return;
    }
    // Two texts for the same panel: the first says the server could not be reached, for a session
    // that was kept; the second simply invites the player to sign in.
    SetStatus(auth.LastRestoreKeptSession() ? "No se pudo contactar con el servidor. Inicia sesión o vuelve a intentarlo más tarde."
                                            : "Inicia sesión para continuar");
}

// An empty optional means the session is gone. Sandbox sessions ignore these events altogether.
void BootstrapController::HandleAuthStateChanged(const std::optional<engine::backend::BackendSession>& session) {
    if (playerSessionData && playerSessionData->IsSandboxSession()) return;
    if (session) {
        // While the restore runs, InitializeBootstrapper itself goes on from the result; entering
        // from here too would start a second road.
        if (_isNavigating || _isRestoring) return;
        _isAwaitingOAuthRedirect = false;
        SetStatus("Authentication successful. Entering game...");
        ShowLoading(true);
        engine::Tasks::run(ProceedToMainGame(), handle());
        return;
    }
    if (_isAwaitingOAuthRedirect) {
        engine::Log::info("[BootstrapController] Gotrue session cleared while awaiting OAuth redirect. Preserving waiting UI.");
        return;
    }
    if (_isNavigating) return;
    ShowLoading(false);
    ShowLoginPanel(true);
    SetStatus("Not signed in");
}

// The wait for a redirect is over before the panel returns, so a later cleared-session event is
// handled normally again.
void BootstrapController::HandleAuthError(const std::string& text) {
    _isAwaitingOAuthRedirect = false;
    ShowLoading(false);
    ShowLoginPanel(true);
    SetStatus(text);
}

engine::Task<> BootstrapController::ProceedToMainGame() {
    if (_isNavigating) co_return;
    // Set before the first co_await, so a second caller leaves at the check above. It goes back to
    // false only when the scene cannot be loaded, which lets the player try again.
    _isNavigating = true;
    ShowLoading(true);
    const bool sandbox = playerSessionData && playerSessionData->IsSandboxSession();
    if (!sandbox) {
        // The restore has just read the profile; a sign-in has not.
        const auto& known = DrevikonAuth::Instance().UserProfile();
        // The stored profile is reused only if both copies exist and the known one belongs to the
        // signed-in user. With known Id "a" and user id "b", the profile is fetched anew.
        const bool fresh = playerSessionData && playerSessionData->UserProfile && known &&
                           known->Id == playerSessionData->SupabaseUserID().value_or("");
        if (!fresh) {
            SetStatus("Loading Veldara profile...");
            std::optional<ProfileModel> profile;
            auto fetch = WithinBootBound(profileInto(profile), "the profile");
            (void)co_await fetch;
            // Without an answer in time the session data keeps what it had, and the game is
            // entered all the same.
            if (profile && playerSessionData) playerSessionData->UserProfile = std::move(profile);
        }
        SetStatus("Entering Pellucine...");
    }
    // A missing session object or an empty scene name falls back to DefaultNextScene.
    std::string scene = playerSessionData ? playerSessionData->NextSceneName() : std::string();
    if (scene.empty()) scene = PlayerSessionData::DefaultNextScene;
    if (!engine::SceneManager::loadScene(scene)) {
        // Not a dead end: the player sees why and can try again.
        engine::Log::error("[BootstrapController] Could not load the scene " + scene + ".");
        _isNavigating = false;
        ShowLoading(false);
        ShowLoginPanel(true);
        SetStatus("Could not enter the game: the scene " + scene + " is missing. Try again.");
        co_return;
    }
    // The load ends this scene and with it this task.
    co_await engine::waitUntil([] { return !engine::SceneManager::loadPending(); });
}

void BootstrapController::OnGoogleLoginClicked() {
    // The mode must leave the sandbox first: HandleAuthStateChanged drops each event of a sandbox
    // session, so the sign-in would go unnoticed there.
    if (playerSessionData) playerSessionData->SetSessionMode(TarnelSessionMode::Online);
    _isAwaitingOAuthRedirect = true;
    SetStatus("Connecting with Google...");
    ShowLoading(true);
    engine::Tasks::run(StartGoogleSignInAsync(), handle());
}

// Ends in one of three ways: an exception shows its text on the login panel, a signed-in user
// enters the game, and anything else brings the panel back. In the last case the status line is
// left as it is, so a text set by HandleAuthError stays readable.
engine::Task<> BootstrapController::StartGoogleSignInAsync() {
    auto& auth = DrevikonAuth::Instance();
    try {
        auto signIn = auth.SignInWithGoogle();
        co_await signIn;
    } catch (const std::exception& e) {
        _isAwaitingOAuthRedirect = false;
        ShowLoading(false);
        ShowLoginPanel(true);
        SetStatus(std::string("Error connecting with Google: ") + e.what());
        co_return;
    }
    if (auth.IsSignedIn()) {
        _isAwaitingOAuthRedirect = false;
        // If the state event was faster, this call finds _isNavigating set and returns without a
        // second load.
        auto enter = ProceedToMainGame();
        co_await enter;
        co_return;
    }
    _isAwaitingOAuthRedirect = false;
    // When another road is already entering the game, its loading display must stay.
    if (!_isNavigating) {
        ShowLoading(false);
        ShowLoginPanel(true);
    }
}

}  // namespace Drevikon::Auth
