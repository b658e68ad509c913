#pragma once
// The boot scene's controller: the start-up road from the program's start (or a sign-out) to
// the main scene. The developer sandbox session goes straight in with local saves; an online
// one initialises the account service, takes a launch link, restores a stored session, and
// otherwise shows the login panel with the Google button. Every road ends in ProceedToMainGame,
// which enters the game once; when entering fails, the player is told and may try again.
#include <chrono>
#include <optional>
#include <string>

#include "account/auth/DrevikonAuth.h"
#include "engine/scene/Component.h"
#include "engine/tasks/Task.h"

namespace engine {
class GameObject;
}
namespace engine::ui {
class Button;
class Label;
}  // namespace engine::ui

namespace Drevikon::Auth {

class BootstrapController : public engine::Component {
public:
    static constexpr float RestoreWaitSeconds = 0.6f;
    // The most the road waits on the backend in all (a launch link, the stored session, the
    // profile), counted by the wall clock from when it first asks; then it goes on without.
    static constexpr float BootBoundSeconds = 10.0f;

    PlayerSessionData* playerSessionData = nullptr;
    const SupabaseSettings* supabaseSettings = nullptr;
    engine::GameObject* splashPanel = nullptr;
    engine::GameObject* loginPanel = nullptr;
    engine::GameObject* loadingIndicator = nullptr;
    engine::ui::Button* googleLoginButton = nullptr;
    engine::ui::Label* statusText = nullptr;
    float bootBoundSeconds = BootBoundSeconds;

    void awake() override;
    void start() override;
    void update() override;
    void onDestroy() override;

    void SetStatus(const std::string& text);
    void ShowLoading(bool show);
    void ShowLoginPanel(bool show);
    void HandleAuthStateChanged(const std::optional<engine::backend::BackendSession>& session);
    void HandleAuthError(const std::string& text);
    engine::Task<> ProceedToMainGame();
    engine::Task<> InitializeBootstrapper();
    void OnGoogleLoginClicked();
    engine::Task<> StartGoogleSignInAsync();

    bool IsNavigating() const { return _isNavigating; }
    bool IsAwaitingOAuthRedirect() const { return _isAwaitingOAuthRedirect; }
    const std::string& Status() const { return _status; }

private:
    // Runs one step of the road that waits on the backend; false (the step cancelled) when the
    // road's bound ran out first.
    engine::Task<bool> WithinBootBound(engine::Task<> step, std::string waitingFor);
    void StartBootBound();
    bool BootBoundPassed() const;

    // Own state (not saved):
    std::optional<std::chrono::steady_clock::time_point> _boundStart;
    bool _isNavigating = false;
    bool _isRestoring = false;
    bool _isAwaitingOAuthRedirect = false;
    bool _subscribed = false;
    int _stateSub = 0, _statusSub = 0, _errorSub = 0, _clickSub = 0;
    std::string _status;
    float _spin = 0;
};

}  // namespace Drevikon::Auth
