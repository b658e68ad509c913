#pragma once
// The settings card behind the top bar's settings button: the account (version, account, id),
// the language picker and sign-out. It redraws the account each time it opens. Every scene
// reference may be unset; what is missing is skipped.
#include "engine/scene/Handle.h"
#include "shell/windows/BaseModalWindow.h"

namespace engine::ui {
class Button;
class Label;
}  // namespace engine::ui
namespace Drevikon::Auth {
class PlayerSessionData;
}

namespace Drevikon::UI {

class SettingsModalWindow final : public BaseModalWindow {
public:
    static constexpr const char* WindowName = "SettingsModalWindow";

    struct Parts {
        engine::ui::Label *userAccountText = nullptr, *userIdText = nullptr, *versionText = nullptr;
        engine::ui::Button *signOutButton = nullptr, *bgCloseButton = nullptr;
        Auth::PlayerSessionData* sessionData = nullptr;  // unset: the account service's
    };
    explicit SettingsModalWindow(const Parts& parts);

    void RefreshAccount();
    void RefreshContent() override { RefreshAccount(); }
    void OnSignOutClicked();

protected:
    void awake() override;
    void OnWindowOpened() override;

private:
    engine::Handle<engine::ui::Label> userAccountText, userIdText, versionText;
    engine::Handle<engine::ui::Button> signOutButton, bgCloseButton;
    Auth::PlayerSessionData* sessionData = nullptr;
};

}  // namespace Drevikon::UI
