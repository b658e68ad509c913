#pragma once
// The player's hub behind the profile capsule and the menu button: account and version, level
// and experience, the labour and battle counters, the wallet address, shortcut cards (the
// Vozerud and Shop tabs, features still to come) and sign-out. It redraws whenever it opens,
// and the HUD asks it again after every experience or level change while it is open. Every
// scene reference may be unset; what is missing is skipped. The last hub that woke is Instance.
#include <cstdint>

#include "engine/scene/Handle.h"
#include "shell/windows/BaseModalWindow.h"

namespace engine::ui {
class Button;
class Label;
class Slider;
}  // namespace engine::ui
namespace Drevikon::Auth {
class PlayerSessionData;
}

namespace Drevikon::UI {

class HubMenuModalWindow final : public BaseModalWindow {
public:
    static constexpr const char* WindowName = "HubMenuModalWindow";
    static constexpr const char* DefaultPlayerName = "Veldara Master";

    struct Parts {
        engine::ui::Label *playerNameText = nullptr, *levelBadgeText = nullptr, *expProgressText = nullptr,
                          *userAccountText = nullptr, *userIdText = nullptr, *versionText = nullptr,
                          *laborTroopsText = nullptr, *battleTroopsText = nullptr, *kavrinWalletAddressText = nullptr;
        engine::ui::Slider* expProgressBar = nullptr;
        engine::ui::Button *laborTroopsButton = nullptr, *battleTroopsButton = nullptr, *kavrinWalletButton = nullptr,
                           *p2pMarketButton = nullptr, *adCenterButton = nullptr, *shopButton = nullptr,
                           *settingsButton = nullptr, *signOutButton = nullptr, *bgCloseButton = nullptr;
        Auth::PlayerSessionData* sessionData = nullptr;  // unset: the account service's
    };
    explicit HubMenuModalWindow(const Parts& parts);

    static HubMenuModalWindow* Instance();

    // Account, progress, troop counters and wallet, in that order.
    void RefreshAll();
    void RefreshContent() override { RefreshAll(); }
    void OnSignOutClicked();

protected:
    void awake() override;
    void onDestroy() override;
    void OnWindowOpened() override;

private:
    void RefreshAccount();
    void RefreshProgress();
    void RefreshTroops();
    void RefreshWallet();
    void Toast(const std::string& message);
    void SwitchTab(int tab);

    // Scene references:
    engine::Handle<engine::ui::Label> playerNameText, levelBadgeText, expProgressText, userAccountText, userIdText,
        versionText, laborTroopsText, battleTroopsText, kavrinWalletAddressText;
    engine::Handle<engine::ui::Slider> expProgressBar;
    engine::Handle<engine::ui::Button> laborTroopsButton, battleTroopsButton, kavrinWalletButton, p2pMarketButton,
        adCenterButton, shopButton, settingsButton, signOutButton, bgCloseButton;
    Auth::PlayerSessionData* sessionData = nullptr;
    // Not saved: the level the last progress refresh read (1 without a profile).
    std::int32_t _level = 1;
};

}  // namespace Drevikon::UI
