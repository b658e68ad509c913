/*
 * Shows the account on a settings card and hands sign-out over to SignOutRoad. awake wires the
 * buttons and looks for the session data; after that, opening the window or refreshing its content
 * gathers the account's facts, turns them into label texts and writes them to the labels that
 * exist.
 */
#include "shell/hub/SettingsModalWindow.h"

#include "account/auth/DrevikonAuth.h"
#include "engine/log/Log.h"
#include "engine/ui/widgets/Button.h"
#include "engine/ui/widgets/Label.h"
#include "shell/hub/HubAccountRules.h"
#include "shell/hub/SignOutRoad.h"

namespace Drevikon::UI {

SettingsModalWindow::SettingsModalWindow(const Parts& p)
    : userAccountText(engine::handleTo(p.userAccountText)),
      userIdText(engine::handleTo(p.userIdText)),
      versionText(engine::handleTo(p.versionText)),
      signOutButton(engine::handleTo(p.signOutButton)),
      bgCloseButton(engine::handleTo(p.bgCloseButton)),
      sessionData(p.sessionData) {}

void SettingsModalWindow::awake() {
    BaseModalWindow::awake();
    // Session data given to the constructor wins over the account service's. Finding none is
    // logged but does not stop the wiring below.
    if (!sessionData) sessionData = Auth::DrevikonAuth::Instance().SessionData();
    if (!sessionData)
        engine::Log::error(
            "[SettingsModalWindow] 'sessionData' no esta asignado en el Inspector. La ficha de cuenta no podra mostrar "
            "el estado de sesion.");
    auto self = handleAs<SettingsModalWindow>();
    if (auto* button = signOutButton.lock())
        button->onClick().addListener([self] {
            if (auto* window = self.lock()) window->OnSignOutClicked();
        });
    if (auto* button = bgCloseButton.lock())
        button->onClick().addListener([self] {
            if (auto* window = self.lock()) window->Close();
        });
}

void SettingsModalWindow::OnWindowOpened() {
    BaseModalWindow::OnWindowOpened();
    RefreshAccount();
}

// Passes a handle because the road runs on over later frames and may find the window already gone.
void SettingsModalWindow::OnSignOutClicked() { SignOutRoad::Start("SettingsModalWindow", handleAs<BaseModalWindow>()); }

void SettingsModalWindow::RefreshAccount() {
    if (auto* label = versionText.lock()) label->setText(std::string("v") + Hub::ApplicationVersion);
    // Looks again, since the account service may have had no session data yet when awake ran.
    if (!sessionData) sessionData = Auth::DrevikonAuth::Instance().SessionData();
    const Hub::AccountLabels labels = Hub::SettingsAccountLabels(Hub::GatherAccountFacts(sessionData));
    if (auto* label = userAccountText.lock()) label->setText(labels.account);
    if (auto* label = userIdText.lock()) label->setText(labels.id);
}

}  // namespace Drevikon::UI
