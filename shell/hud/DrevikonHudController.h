#pragma once
// The main scene's top bar: player name, level badge, experience bar, the gold, vTARNEL,
// TARNEL and energy counters, the labour and battle troop counters, the action buttons and
// the toast line, the one channel through which the whole game shows short messages.
//
// Once the container holds the player profile it binds to it (once) and shows each change
// one turn of posted main-thread work later, whatever thread raised it. The cloud state
// calls RefreshWalletDisplay after a load or a synchronisation with the TARNEL balance.
// The energy counter shows the board's configured cap. Every scene reference may be unset;
// what is missing is skipped. The last HUD that woke is Instance.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include <glm/glm.hpp>

#include "core/utils/Event.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/tasks/Task.h"

namespace engine {
class GameObject;
}
namespace engine::ui {
class Button;
class CanvasGroup;
class Image;
class Label;
class Slider;
}  // namespace engine::ui
namespace Blendora::Game::Services {
class UserServiceModel;
}

namespace Drevikon::UI {

class BaseModalWindow;

class DrevikonHudController final : public engine::Component {
public:
    static constexpr std::int32_t LaborUnlockLevel = 5;
    static constexpr std::int32_t BattleUnlockLevel = 15;
    static constexpr const char* DefaultPlayerName = "Veldara Master";
    static constexpr const char* SandboxTarnel = "25.0";
    static constexpr std::int64_t SandboxTarnelBalance = 25;  // what SandboxTarnel shows
    static constexpr float ToastSeconds = 2.2f;
    static constexpr float ToastFadeSeconds = 0.3f;

    // The scene's references; every one may be left unset.
    struct Parts {
        engine::ui::Label* energyText = nullptr;
        engine::ui::Label* goldText = nullptr;
        engine::ui::Label* vTarnelText = nullptr;
        engine::ui::Label* tarnelText = nullptr;
        engine::ui::Label* levelBadgeText = nullptr;
        engine::ui::Label* playerNameText = nullptr;
        engine::ui::Label* expProgressText = nullptr;
        engine::ui::Label* laborTroopsText = nullptr;
        engine::ui::Label* battleTroopsText = nullptr;
        engine::ui::Label* kavrinWalletText = nullptr;
        engine::ui::Slider* expProgressBar = nullptr;
        engine::ui::Image* avatarImage = nullptr;
        engine::ui::Button* materialsButton = nullptr;
        engine::ui::Button* notificationsButton = nullptr;
        engine::ui::Button* settingsButton = nullptr;
        engine::ui::Button* hubMenuButton = nullptr;
        engine::ui::Button* profileCapsuleButton = nullptr;
        engine::ui::Button* laborTroopsButton = nullptr;
        engine::ui::Button* battleTroopsButton = nullptr;
        engine::ui::Button* p2pMarketButton = nullptr;
        engine::ui::Button* shopButton = nullptr;
        engine::ui::Button* adCenterButton = nullptr;
        engine::ui::Button* kavrinWalletButton = nullptr;
        BaseModalWindow* materialsModal = nullptr;
        BaseModalWindow* settingsModal = nullptr;
        BaseModalWindow* hubMenuModal = nullptr;
        engine::GameObject* toastContainer = nullptr;
        engine::ui::Label* toastText = nullptr;
        engine::ui::CanvasGroup* toastCanvasGroup = nullptr;
    };
    explicit DrevikonHudController(const Parts& parts);

    static DrevikonHudController* Instance();
    // How the shop button opens the Shop tab (the tab bar sits above the HUD and binds it).
    static void SetShopTabOpener(std::function<void()> open);

    // One line for 2.2 s of game time, then a 0.3 s fade. No queue: a newer toast replaces
    // the text at once and each toast hides the line 2.5 s after its own start.
    void ShowToast(const std::string& message);
    // Name, wallet address and TARNEL from the account's (else the session's) profile.
    void RefreshWalletDisplay(std::int64_t tarnelBalance);
    // The TARNEL balance the bar shows (the sandbox's stand-in there).
    std::int64_t TarnelBalance() const { return _rawTarnel; }
    // Gold, vTARNEL and TARNEL again from the kept values, in the current compact mode.
    void RefreshCurrencyTexts();
    void OnHubMenuClicked();
    void OnMaterialsClicked();
    // The windows the bar's buttons open, when they are built after the bar.
    void SetModals(BaseModalWindow* materials, BaseModalWindow* settings, BaseModalWindow* hubMenu);
    // How the labour button reaches the tab bar (which sits above the bar): the tab's number.
    static constexpr int VozerudTab = 2;
    void SetTabSwitcher(std::function<void(int tab)> switchTab) { _switchTab = std::move(switchTab); }

    // 999 -> "999", 1,250 -> "1.3K", 999,950 -> "1000K", 2,500,000,000 -> "2.5B"; negatives
    // stay grouped ("-5,000"). Not compact: grouped whole number.
    static std::string FormatCurrency(std::int64_t value, bool compact);
    // Above 999,999 "M", above 9,999 "k", else grouped (single-precision divisions).
    static std::string FormatCompact(std::int32_t value);
    // An address longer than 10 characters as its first 6, "..." and its last 4.
    static std::string ShortenWalletAddress(const std::string& address);

    bool IsInitialized() const { return _isInitialized; }
    bool UseCompactCurrency() const { return _useCompactCurrency; }
    void SetUseCompactCurrency(bool compact) { _useCompactCurrency = compact; }
    std::int64_t RawGold() const { return _rawGold; }
    std::int64_t RawVTarnel() const { return _rawVTarnel; }

protected:
    void awake() override;
    void onEnable() override;
    void start() override;
    void update() override;
    void onDisable() override;
    void onDestroy() override;

private:
    engine::Task<> InitializeEconomyBindingsAsync();
    void BindProfile(Blendora::Game::Services::UserServiceModel& model);
    void SetGoldValue(std::int64_t value);
    void SetVTarnelValue(std::int64_t value);
    void SetTarnelDisplay(const std::string& text);
    void SetEnergyValue(std::int32_t value);
    void SetLevelValue(std::int32_t level);
    void UpdateExperienceDisplay(std::int32_t experience, std::int32_t level);
    void RefreshTroopCounters();
    void RunOnMainThread(std::function<void()> action);
    // The toast's own place, or beside the open window's panel when that place lies over it.
    void PlaceToast();
    engine::Task<> ToastAnimation();
    void WireButtons();
    void OnSettingsClicked();
    void OnLaborTroopsClicked();
    void OnBattleTroopsClicked();
    void OnKavrinWalletClicked();
    std::int32_t CurrentLevel() const;

    // Scene references:
    engine::Handle<engine::ui::Label> energyText, goldText, vTarnelText, tarnelText, levelBadgeText, playerNameText,
        expProgressText, laborTroopsText, battleTroopsText, kavrinWalletText;
    engine::Handle<engine::ui::Slider> expProgressBar;
    engine::Handle<engine::ui::Button> materialsButton, notificationsButton, settingsButton, hubMenuButton,
        profileCapsuleButton, laborTroopsButton, battleTroopsButton, p2pMarketButton, shopButton, adCenterButton,
        kavrinWalletButton;
    engine::Handle<BaseModalWindow> materialsModal, settingsModal, hubMenuModal;
    engine::Handle<engine::GameObject> toastContainer;
    engine::Handle<engine::ui::Label> toastText;
    engine::Handle<engine::ui::CanvasGroup> toastCanvasGroup;

    // Not saved:
    Blendora::Game::Services::UserServiceModel* _userModel = nullptr;
    bool _isInitialized = false;
    bool _bindingStarted = false;
    bool _useCompactCurrency = true;
    std::int64_t _rawGold = 0;
    std::int64_t _rawVTarnel = 0;
    std::string _tarnelDisplay = "0";
    std::int64_t _rawTarnel = 0;
    std::optional<glm::vec2> _toastHome;  // the toast's place as the scene laid it out
    std::int32_t _shownEnergy = 0;
    std::int32_t _shownEnergyCap = 0;  // 0: the cap was not known when the energy was drawn
    Blendora::Core::Utils::EventToken _shiftsToken = 0;
    std::function<void(int tab)> _switchTab;
};

}  // namespace Drevikon::UI
