/*
 * Fills the hub's labels from the account service, the session data, the user model and the labour
 * service, and turns its buttons into toasts, tab switches, closing or sign-out. Waking publishes
 * the instance and wires the buttons; each opening then runs a full refresh. Services are looked
 * up at the moment of use, and a missing one leads to a default text or a skipped action. The
 * level read by the progress refresh is kept for the troop counters, so the two must run in that
 * order.
 */
#include "shell/hub/HubMenuModalWindow.h"

#include <algorithm>

#include "account/auth/DrevikonAuth.h"
#include "account/auth/PlayerSessionData.h"
#include "account/state/GameStateSaveManager.h"
#include "board/services/user/UserServiceModel.h"
#include "core/di/DiContainer.h"
#include "core/services/IUserProgressService.h"
#include "engine/scene/GameObject.h"
#include "engine/text/NumberFormat.h"
#include "engine/ui/widgets/Button.h"
#include "engine/ui/widgets/Label.h"
#include "engine/ui/widgets/Slider.h"
#include "roster/labour/LaborShiftService.h"
#include "shell/feedback/ButtonClickSound.h"
#include "shell/hub/HubAccountRules.h"
#include "shell/hub/SignOutRoad.h"
#include "shell/hud/DrevikonHudController.h"
#include "shell/navigation/NavigationTabManager.h"

namespace Drevikon::UI {

using Blendora::SimpleDI::DiContainer;
using Drevikon::Vozerud::Labor::LaborShiftService;

namespace {

// Returned by reference, so awake and onDestroy can write the slot as well as read it. The hub is
// not owned here.
HubMenuModalWindow*& instanceSlot() {
    static HubMenuModalWindow* instance = nullptr;
    return instance;
}

void setText(const engine::Handle<engine::ui::Label>& label, const std::string& text) {
    if (auto* l = label.lock()) l->setText(text);
}

// The account service's profile wins over the saved session's, even when its wallet address is
// empty. The result points into its owner's data, so callers use it at once and do not keep it;
// null means neither source has a profile.
const Auth::ProfileModel* accountProfile() {
    if (const auto& profile = Auth::DrevikonAuth::Instance().UserProfile()) return &*profile;
    if (auto* keeper = Core::Saves::GameStateSaveManager::Instance())
        if (auto* session = keeper->SessionData(); session && session->UserProfile) return &*session->UserProfile;
    return nullptr;
}

}  // namespace

// Widgets are held as handles and locked at each use, so an unset part is skipped. The session
// data stays a plain pointer and must outlive the window.
HubMenuModalWindow::HubMenuModalWindow(const Parts& p)
    : playerNameText(engine::handleTo(p.playerNameText)),
      levelBadgeText(engine::handleTo(p.levelBadgeText)),
      expProgressText(engine::handleTo(p.expProgressText)),
      userAccountText(engine::handleTo(p.userAccountText)),
      userIdText(engine::handleTo(p.userIdText)),
      versionText(engine::handleTo(p.versionText)),
      laborTroopsText(engine::handleTo(p.laborTroopsText)),
      battleTroopsText(engine::handleTo(p.battleTroopsText)),
      kavrinWalletAddressText(engine::handleTo(p.kavrinWalletAddressText)),
      expProgressBar(engine::handleTo(p.expProgressBar)),
      laborTroopsButton(engine::handleTo(p.laborTroopsButton)),
      battleTroopsButton(engine::handleTo(p.battleTroopsButton)),
      kavrinWalletButton(engine::handleTo(p.kavrinWalletButton)),
      p2pMarketButton(engine::handleTo(p.p2pMarketButton)),
      adCenterButton(engine::handleTo(p.adCenterButton)),
      shopButton(engine::handleTo(p.shopButton)),
      settingsButton(engine::handleTo(p.settingsButton)),
      signOutButton(engine::handleTo(p.signOutButton)),
      bgCloseButton(engine::handleTo(p.bgCloseButton)),
      sessionData(p.sessionData) {}

HubMenuModalWindow* HubMenuModalWindow::Instance() { return instanceSlot(); }

void HubMenuModalWindow::awake() {
    BaseModalWindow::awake();
    instanceSlot() = this;
    if (!sessionData) sessionData = Auth::DrevikonAuth::Instance().SessionData();
    // The listeners hold a handle instead of this, so a click that comes after the hub is gone
    // does nothing. The action is copied into the listener because wire's own parameter ends with
    // the call.
    auto self = handleAs<HubMenuModalWindow>();
    auto wire = [&self](const engine::Handle<engine::ui::Button>& button, auto action) {
        if (auto* b = button.lock())
            b->onClick().addListener([self, action] {
                if (auto* hub = self.lock()) action(*hub);
            });
    };
    wire(laborTroopsButton, [](HubMenuModalWindow& hub) {
        ButtonClickSound::Play();
        hub.Close();
        hub.SwitchTab(static_cast<int>(NavigationTabType::Vozerud));
    });
    wire(battleTroopsButton, [](HubMenuModalWindow& hub) {
        ButtonClickSound::Play();
        hub.Toast("Battle Squad & Dungeons: Coming Soon!");
    });
    wire(kavrinWalletButton, [](HubMenuModalWindow& hub) {
        ButtonClickSound::Play();
        const auto* profile = accountProfile();
        // Returning the void call ends the handler here, so the address below is read only from a
        // profile that has one.
        if (!profile || profile->KavrinAddress.empty()) return hub.Toast("Kavrin Wallet: WebGL Demo Mode");
        hub.Toast("Kavrin Wallet: " + profile->KavrinAddress);
    });
    wire(p2pMarketButton, [](HubMenuModalWindow& hub) { hub.Toast("P2P Market: Coming Soon!"); });
    wire(adCenterButton, [](HubMenuModalWindow& hub) { hub.Toast("Rewards TV: Coming Soon!"); });
    wire(shopButton, [](HubMenuModalWindow& hub) {
        ButtonClickSound::Play();
        hub.Close();
        hub.SwitchTab(static_cast<int>(NavigationTabType::Shop));
    });
    wire(settingsButton, [](HubMenuModalWindow& hub) { hub.Toast("Audio & Graphics Settings: Standard 60 FPS"); });
    wire(signOutButton, [](HubMenuModalWindow& hub) { hub.OnSignOutClicked(); });
    wire(bgCloseButton, [](HubMenuModalWindow& hub) { hub.Close(); });
}

void HubMenuModalWindow::onDestroy() {
    BaseModalWindow::onDestroy();
    // A newer hub may have woken before this one is destroyed; clearing without the test would
    // wipe out its entry.
    if (instanceSlot() == this) instanceSlot() = nullptr;
}

void HubMenuModalWindow::OnWindowOpened() {
    BaseModalWindow::OnWindowOpened();
    RefreshAll();
}

// The sign-out code gets a handle to this window, not a pointer, so it can find out whether the
// window still exists.
void HubMenuModalWindow::OnSignOutClicked() { SignOutRoad::Start("HubMenuModalWindow", handleAs<BaseModalWindow>()); }

void HubMenuModalWindow::RefreshAll() {
    RefreshAccount();
    RefreshProgress();
    RefreshTroops();
    RefreshWallet();
}

void HubMenuModalWindow::RefreshAccount() {
    setText(versionText, std::string("v") + Hub::ApplicationVersion);
    // Asked again because the session data may not have been there at awake; once found, the
    // pointer is kept.
    if (!sessionData) sessionData = Auth::DrevikonAuth::Instance().SessionData();
    const Hub::AccountLabels labels = Hub::HubAccountLabels(Hub::GatherAccountFacts(sessionData));
    setText(userAccountText, labels.account);
    setText(userIdText, labels.id);
}

void HubMenuModalWindow::RefreshProgress() {
    auto* model = DiContainer::TryGet<Blendora::Game::Services::UserServiceModel>();
    // Without a user model the hub shows level 1 with 0 experience. RefreshTroops reads this same
    // _level, so a progress refresh alone leaves its counters at the earlier level.
    _level = model ? model->Level().Value() : 1;
    const std::int32_t experience = model ? model->Experience().Value() : 0;
    setText(levelBadgeText, engine::formatString("Lv. {0}", _level));

    std::string name = DefaultPlayerName;
    if (const auto& profile = Auth::DrevikonAuth::Instance().UserProfile()) {
        // An account profile with an empty display name keeps the default name; the session's
        // profile is asked only when the account service has none.
        if (!profile->DisplayName.empty()) name = profile->DisplayName;
    } else if (auto* keeper = Core::Saves::GameStateSaveManager::Instance()) {
        if (auto* session = keeper->SessionData(); session && session->UserProfile && !session->UserProfile->DisplayName.empty())
            name = session->UserProfile->DisplayName;
    }
    setText(playerNameText, name);

    std::int32_t maximum = 100;
    if (auto* progress = DiContainer::TryGet<Blendora::Core::Services::IUserProgressService>()) {
        maximum = progress->GetCurrentLevelMaxExp();
        // A maximum of zero or less would give the bar an empty or reversed range, so 100 stands
        // in.
        if (maximum <= 0) maximum = 100;
    }
    if (auto* bar = expProgressBar.lock()) {
        bar->setRange(0.f, static_cast<float>(maximum));
        // The bar is held within its range but the text is not: 130 of 100 fills the bar and reads
        // "130 / 100 EXP". Setting without notify keeps a redraw from looking like a change made
        // by the player.
        bar->setValueWithoutNotify(static_cast<float>(std::clamp(experience, 0, maximum)));
    }
    setText(expProgressText, engine::formatString("{0:N0} / {1:N0} EXP", experience, maximum));
}

void HubMenuModalWindow::RefreshTroops() {
    const std::int32_t maximum = LaborShiftService::GetMaxWorkersForPlayerLevel(_level);
    const auto locked = [](std::int32_t level) { return engine::formatString("Unlocks Lv.{0}", level); };
    // No workers at this level means both counters show their unlock levels, and the labour
    // service is not asked.
    if (maximum <= 0) {
        setText(laborTroopsText, locked(DrevikonHudController::LaborUnlockLevel));
        setText(battleTroopsText, locked(DrevikonHudController::BattleUnlockLevel));
        return;
    }
    auto* labour = LaborShiftService::Instance();
    // Without a labour service the count is 0. Two running shifts with room for three read "2/3
    // Shifts Active".
    const auto active = labour ? static_cast<std::int64_t>(labour->GetAllActiveShifts().size()) : 0;
    setText(laborTroopsText, engine::formatString("{0}/{1} Shifts Active", active, maximum));
    setText(battleTroopsText, _level >= DrevikonHudController::BattleUnlockLevel
                                  ? std::string("0/3 Squad Ready")
                                  : locked(DrevikonHudController::BattleUnlockLevel));
}

void HubMenuModalWindow::RefreshWallet() {
    const auto* profile = accountProfile();
    // No profile and an empty address give the same "not linked" text.
    setText(kavrinWalletAddressText, Hub::HubWalletText(profile ? profile->KavrinAddress : std::string()));
}

void HubMenuModalWindow::Toast(const std::string& message) {
    if (auto* hud = DrevikonHudController::Instance()) hud->ShowToast(message);
}

// The tab travels as an int so that the header needs no navigation type; callers pass a cast
// NavigationTabType, which is cast back here.
void HubMenuModalWindow::SwitchTab(int tab) {
    if (auto* tabs = NavigationTabManager::Instance()) tabs->SwitchTab(static_cast<NavigationTabType>(tab));
}

}  // namespace Drevikon::UI
