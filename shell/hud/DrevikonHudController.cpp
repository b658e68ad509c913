/*
 * Keeps the bar of player figures in step with the profile and turns its buttons into windows,
 * tabs or short messages. start launches a task that waits for the profile model, then BindProfile
 * subscribes to its values and draws them; later changes go through RunOnMainThread to the
 * setters. Labour shift events redraw the troop counters while the component is enabled. update
 * shows waiting notices, completes the energy text once its cap is known and keeps the toast clear
 * of the last opened window. Scene objects are held as handles and locked at use, so a missing one
 * is skipped.
 */
#include "shell/hud/DrevikonHudController.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "account/auth/DrevikonAuth.h"
#include "account/auth/PlayerSessionData.h"
#include "board/services/user/UserServiceModel.h"
#include "core/config/GameConfig.h"
#include "core/di/DiContainer.h"
#include "core/services/IConfigsService.h"
#include "core/services/IUserProgressService.h"
#include "engine/log/Log.h"
#include "engine/log/PlayerNotices.h"
#include "engine/scene/GameObject.h"
#include "engine/tasks/Awaiters.h"
#include "engine/tasks/MainThreadDispatcher.h"
#include "engine/tasks/Tasks.h"
#include "engine/text/NumberFormat.h"
#include "engine/time/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/widgets/Button.h"
#include "engine/ui/widgets/Label.h"
#include "engine/ui/widgets/Slider.h"
#include "roster/labour/LaborShiftService.h"
#include "shell/feedback/ButtonClickSound.h"
#include "shell/windows/BaseModalWindow.h"

namespace Drevikon::UI {

using Blendora::SimpleDI::DiContainer;
using Blendora::Game::Services::UserServiceModel;
using Drevikon::Vozerud::Labor::LaborShiftService;

namespace {

// Returns a reference so that awake and onDestroy can write the pointer as well as read it.
DrevikonHudController*& instanceSlot() {
    static DrevikonHudController* instance = nullptr;
    return instance;
}

void setText(const engine::Handle<engine::ui::Label>& label, const std::string& text) {
    if (auto* l = label.lock()) l->setText(text);
}

// The energy cap of the loaded game settings; 0 before they are loaded.
std::int32_t configuredEnergyCap() {
    // A missing configs service gives 0 as well. SetEnergyValue takes 0 as unknown, and update
    // tries again while the shown cap is 0.
    auto* configs = DiContainer::TryGet<Blendora::Core::Services::IConfigsService>();
    auto game = configs ? configs->GameConfig() : nullptr;
    return game ? game->EnergyCap : 0;
}

// The account service's profile comes first and the session's is the fallback. Callers read the
// result straight away and do not store it; null means neither has a profile.
const Drevikon::Auth::ProfileModel* currentProfile() {
    if (const auto& profile = Drevikon::Auth::DrevikonAuth::Instance().UserProfile()) return &*profile;
    if (const auto& profile = Drevikon::Auth::PlayerSessionData::Instance().UserProfile) return &*profile;
    return nullptr;
}

bool sandboxSession() { return Drevikon::Auth::PlayerSessionData::Instance().IsSandboxSession(); }

// Opens a closed window and closes an open one.
void toggle(BaseModalWindow& window) {
    // A window marked open under an inactive parent cannot be seen, so it is opened again; closing
    // it would make the click seem to do nothing.
    if (window.IsOpen() && window.gameObject().activeInHierarchy())
        window.Close();
    else
        window.Open();
}

}  // namespace

DrevikonHudController::DrevikonHudController(const Parts& p)
    : energyText(engine::handleTo(p.energyText)),
      goldText(engine::handleTo(p.goldText)),
      vTarnelText(engine::handleTo(p.vTarnelText)),
      tarnelText(engine::handleTo(p.tarnelText)),
      levelBadgeText(engine::handleTo(p.levelBadgeText)),
      playerNameText(engine::handleTo(p.playerNameText)),
      expProgressText(engine::handleTo(p.expProgressText)),
      laborTroopsText(engine::handleTo(p.laborTroopsText)),
      battleTroopsText(engine::handleTo(p.battleTroopsText)),
      kavrinWalletText(engine::handleTo(p.kavrinWalletText)),
      expProgressBar(engine::handleTo(p.expProgressBar)),
      materialsButton(engine::handleTo(p.materialsButton)),
      notificationsButton(engine::handleTo(p.notificationsButton)),
      settingsButton(engine::handleTo(p.settingsButton)),
      hubMenuButton(engine::handleTo(p.hubMenuButton)),
      profileCapsuleButton(engine::handleTo(p.profileCapsuleButton)),
      laborTroopsButton(engine::handleTo(p.laborTroopsButton)),
      battleTroopsButton(engine::handleTo(p.battleTroopsButton)),
      p2pMarketButton(engine::handleTo(p.p2pMarketButton)),
      shopButton(engine::handleTo(p.shopButton)),
      adCenterButton(engine::handleTo(p.adCenterButton)),
      kavrinWalletButton(engine::handleTo(p.kavrinWalletButton)),
      materialsModal(engine::handleTo(p.materialsModal)),
      settingsModal(engine::handleTo(p.settingsModal)),
      hubMenuModal(engine::handleTo(p.hubMenuModal)),
      toastContainer(p.toastContainer ? p.toastContainer->handle() : engine::Handle<engine::GameObject>{}),
      toastText(engine::handleTo(p.toastText)),
      toastCanvasGroup(engine::handleTo(p.toastCanvasGroup)) {}

DrevikonHudController* DrevikonHudController::Instance() { return instanceSlot(); }

// ---- Life cycle ---------------------------------------------------------------------------

void DrevikonHudController::awake() {
    // The latest HUD to wake takes the slot, even if an earlier one has not been destroyed yet.
    instanceSlot() = this;
    WireButtons();
}

void DrevikonHudController::onEnable() {
    // Without a labour service there is no subscription, and the counters move with the other
    // redraws, such as a level change.
    if (auto* labour = LaborShiftService::Instance())
        _shiftsToken = labour->OnShiftsStateChanged.add([self = handleAs<DrevikonHudController>()] {
            if (auto* hud = self.lock()) hud->RefreshTroopCounters();
        });
}

void DrevikonHudController::onDisable() {
    if (auto* labour = LaborShiftService::Instance(); labour && _shiftsToken) labour->OnShiftsStateChanged.remove(_shiftsToken);
    // Reset even when the service has gone, so a stale token is not used after the next enable.
    _shiftsToken = 0;
}

void DrevikonHudController::start() {
    // Guards against a second waiting task, which would subscribe to the profile twice.
    if (!_bindingStarted) {
        _bindingStarted = true;
        engine::Tasks::run(InitializeEconomyBindingsAsync(), handle());
    }
    RefreshTroopCounters();
    // No balance is known at this point; the call still fills in the name and the wallet address
    // if a profile is present, and the sandbox balance in a sandbox session.
    RefreshWalletDisplay(0);
}

void DrevikonHudController::update() {
    // What the stores of saved state had to tell the player (a file left unread) shows here.
    if (toastText.lock())
        for (const auto& notice : engine::PlayerNotices::take()) ShowToast(notice);
    // The board's settings load after the profile is bound: the cap joins the energy text then.
    if (_isInitialized && _shownEnergyCap == 0 && configuredEnergyCap() > 0) SetEnergyValue(_shownEnergy);
    // Repeated on each update because a window can open, close or move while the toast is showing.
    PlaceToast();
}

// Works out the place from the home position each time instead of from the last place, so shifts
// do not add up and the toast returns home once the window closes. An inactive toast is left
// alone.
void DrevikonHudController::PlaceToast() {
    engine::GameObject* container = toastContainer.lock();
    auto* rect = container ? container->get<engine::ui::RectTransform>() : nullptr;
    if (!rect || !container->activeSelf()) return;
    // Recorded on the first pass with an active toast, before anything here has moved it. The
    // shifts below are measured from this point.
    if (!_toastHome) _toastHome = rect->anchoredPosition();
    glm::vec2 place = *_toastHome;
    auto* canvas = container->getInParent<engine::ui::Canvas>();
    const auto open = BaseModalWindow::OpenModals();
    // Only the last window in the open list counts, and only through its object named "Panel";
    // without one the toast stays at home.
    engine::GameObject* panelObject = open.empty() ? nullptr : open.back()->gameObject().find("Panel");
    auto* panel = panelObject ? panelObject->get<engine::ui::RectTransform>() : nullptr;
    if (panel && canvas && canvas->scaleFactor() > 0.0f) {
        // Measured on the screen, in pixels: the toast's place at home, the panel, the screen.
        const float scale = canvas->scaleFactor();
        // Screen rectangles are read next, so pending layout has to be settled first or they could
        // describe old positions.
        engine::ui::UISystem::ensureLayout();
        engine::RectF home = rect->screenRect();
        // screenRect tells where the toast is now, not its home, so the present shift is taken
        // out. A toast 30 units below home at scale 2 gives -60, which moves the rectangle 60
        // pixels back up. Only y needs this, as x is not shifted.
        home.y += (rect->anchoredPosition().y - _toastHome->y) * scale;  // y runs down on the screen
        const engine::RectF window = panel->screenRect();
        const engine::RectF screen = canvas->rect().screenRect();
        // Strict comparisons: edges that merely touch do not count as overlap.
        const bool overWindow = home.x < window.right() && window.x < home.right() && home.y < window.bottom() &&
                                window.y < home.bottom();
        if (overWindow) {
            const float margin = 12.0f, height = home.height;
            // The fallback when neither side has room. On a screen from 0 to 1000 with a toast 40
            // high, a panel from 20 to 980 leaves no space above or below, so the toast's top goes
            // to 980 - 12 - 40 = 928.
            float top = window.bottom() - margin - height;  // along the panel's foot, clear of its title
            // Above the panel is tried first, then below. On the same screen a panel starting at
            // 100 gives 48, which keeps the margin of 12. One from 50 to 900 gives -2 above, which
            // fails, and 912 below, which fits because 952 is within 988.
            if (window.y - margin - height >= screen.y + margin) top = window.y - margin - height;
            else if (window.bottom() + margin + height <= screen.bottom() - margin) top = window.bottom() + margin;
            // Back from pixels to canvas units, with the sign turned: a target 90 pixels higher
            // than home at scale 2 adds 45 to the anchored y.
            place.y = _toastHome->y - (top - home.y) / scale;
        }
    }
    // Skips the write when nothing moved, so a resting toast is not set again on each update.
    if (rect->anchoredPosition() != place) rect->setAnchoredPosition(place);
}

void DrevikonHudController::onDestroy() {
    // Clears the slot only while it still names this HUD; a newer one may have taken it in its
    // awake.
    if (instanceSlot() == this) instanceSlot() = nullptr;
}

// ---- Profile bindings ---------------------------------------------------------------------

engine::Task<> DrevikonHudController::InitializeEconomyBindingsAsync() {
    if (_isInitialized) co_return;
    // A named local: g++ 12 destroys an awaited temporary's captures twice.
    auto profileRegistered = engine::waitUntil([] { return DiContainer::Has<UserServiceModel>(); });
    // There is no time-out: until the model is registered, the labels keep what start drew.
    co_await profileRegistered;
    try {
        _userModel = DiContainer::Get<UserServiceModel>();
        // Leaving here, or through an exception below, keeps _isInitialized false, so update does
        // not attempt the energy redraw.
        if (!_userModel) co_return;
        BindProfile(*_userModel);
    } catch (const std::exception& e) {
        engine::Log::warning(std::string("[HudController] InitializeEconomyBindingsAsync exception: ") + e.what());
    }
}

// Subscribes before drawing the current values, so a change that falls between the two is queued
// and drawn afterwards instead of being lost. The listeners hold handles, so a model that outlives
// the HUD does not reach a destroyed object.
void DrevikonHudController::BindProfile(UserServiceModel& model) {
    auto self = handleAs<DrevikonHudController>();
    // Each change may come from any thread; the labels change on the main thread only.
    auto post = [self](auto work) {
        if (auto* hud = self.lock()) hud->RunOnMainThread(std::move(work));
    };
    // Locks the handle a second time, when the queued work runs: the HUD may have been destroyed
    // since the change was posted.
    auto onHud = [self](auto member) {
        return [self, member] {
            if (auto* hud = self.lock()) member(*hud);
        };
    };
    // v is a reference that need only live for the call, so the inner lambda takes a copy of the
    // number to the main thread.
    model.SoftCurrency().Subscribe([post, onHud](const std::int32_t& v) {
        post(onHud([v](DrevikonHudController& hud) { hud.SetGoldValue(v); }));
    });
    model.HardCurrency().Subscribe([post, onHud](const std::int32_t& v) {
        post(onHud([v](DrevikonHudController& hud) { hud.SetVTarnelValue(v); }));
    });
    model.Energy().Subscribe([post, onHud](const std::int32_t& v) {
        post(onHud([v](DrevikonHudController& hud) { hud.SetEnergyValue(v); }));
    });
    model.Level().Subscribe([post, onHud](const std::int32_t& v) {
        post(onHud([v](DrevikonHudController& hud) {
            hud.SetLevelValue(v);
            // A new level changes the experience needed and the workers allowed, so both displays
            // are redrawn along with the badge.
            hud.UpdateExperienceDisplay(hud._userModel ? hud._userModel->Experience().Value() : 0, v);
            hud.RefreshTroopCounters();
        }));
    });
    model.Experience().Subscribe([post, onHud](const std::int32_t& v) {
        // The level is read when the work runs, not when the experience changed, so a level-up
        // handled in between is taken into account.
        post(onHud([v](DrevikonHudController& hud) { hud.UpdateExperienceDisplay(v, hud.CurrentLevel()); }));
    });

    SetGoldValue(model.SoftCurrency().Value());
    SetVTarnelValue(model.HardCurrency().Value());
    SetEnergyValue(model.Energy().Value());
    SetLevelValue(model.Level().Value());
    // The model values bound here do not include this balance: it starts at the fixed sandbox
    // amount or at 0, and RefreshWalletDisplay sets it later.
    _rawTarnel = sandboxSession() ? SandboxTarnelBalance : 0;
    if (tarnelText) SetTarnelDisplay(sandboxSession() ? SandboxTarnel : "0");
    setText(playerNameText, DefaultPlayerName);
    UpdateExperienceDisplay(model.Experience().Value(), model.Level().Value());
    // The counters were drawn at the first frame, before there was a profile to read.
    RefreshTroopCounters();
    // Set last, so that update's energy retry starts only after the whole binding has succeeded.
    _isInitialized = true;
}

void DrevikonHudController::RunOnMainThread(std::function<void()> action) {
    // Calling an empty std::function would throw, so it is dropped before it is queued.
    if (!action) return;
    engine::MainThreadDispatcher::enqueue([action = std::move(action)] {
        // An exception ends with the action that threw it and does not travel on into the
        // dispatcher.
        try {
            action();
        } catch (const std::exception& e) {
            engine::Log::warning(std::string("[HudController] MainThread action error: ") + e.what());
        }
    });
}

// Counts as level 1 until the profile is bound.
std::int32_t DrevikonHudController::CurrentLevel() const { return _userModel ? _userModel->Level().Value() : 1; }

// ---- Counters -----------------------------------------------------------------------------

std::string DrevikonHudController::FormatCurrency(std::int64_t value, bool compact) {
    if (!compact) return engine::formatNumber(value, "N0");
    // The largest unit is tested first: 2,500,000 passes this line and becomes "2.5M" on the next.
    if (value > 999'999'999) return engine::formatNumber(static_cast<double>(value) / 1e9, "0.#") + "B";
    if (value > 999'999) return engine::formatNumber(static_cast<double>(value) / 1e6, "0.#") + "M";
    // Negative amounts also end here and are written in full, since they are below 1,000. From
    // 1,000 up the last line applies: 1,500 gives "1.5K".
    if (value < 1'000) return engine::formatNumber(value, "N0");
    return engine::formatNumber(static_cast<double>(value) / 1e3, "0.#") + "K";
}

std::string DrevikonHudController::FormatCompact(std::int32_t value) {
    if (value > 999'999) return engine::formatNumber(static_cast<float>(value) / 1e6f, "0.#") + "M";
    // Shortening starts later than in FormatCurrency, at 10,000 and with a small k: 9,999 stays in
    // full and 12,500 becomes "12.5k".
    if (value > 9'999) return engine::formatNumber(static_cast<float>(value) / 1e3f, "0.#") + "k";
    return engine::formatNumber(value, "N0");
}

std::string DrevikonHudController::ShortenWalletAddress(const std::string& address) {
    // Six leading and four trailing characters already cover ten, so shortening starts at eleven;
    // this also keeps size() - 4 below from wrapping. "ABCDEFGHIJKLMN" becomes "ABCDEF...KLMN".
    if (address.size() <= 10) return address;
    return address.substr(0, 6) + "..." + address.substr(address.size() - 4);
}

void DrevikonHudController::SetGoldValue(std::int64_t value) {
    // The number is kept beside its text so that RefreshCurrencyTexts can format it again without
    // asking the profile.
    _rawGold = value;
    setText(goldText, FormatCurrency(value, _useCompactCurrency));
}

void DrevikonHudController::SetVTarnelValue(std::int64_t value) {
    _rawVTarnel = value;
    setText(vTarnelText, FormatCurrency(value, _useCompactCurrency));
}

void DrevikonHudController::SetTarnelDisplay(const std::string& text) {
    // Kept as finished text, because the sandbox balance is a fixed string and not a formatted
    // number. RefreshCurrencyTexts puts it back unchanged.
    _tarnelDisplay = text;
    setText(tarnelText, text);
}

void DrevikonHudController::RefreshCurrencyTexts() {
    setText(goldText, FormatCurrency(_rawGold, _useCompactCurrency));
    setText(vTarnelText, FormatCurrency(_rawVTarnel, _useCompactCurrency));
    setText(tarnelText, _tarnelDisplay);
}

void DrevikonHudController::SetEnergyValue(std::int32_t value) {
    // Remembered so that update can draw the same value again once the cap is loaded.
    _shownEnergy = value;
    _shownEnergyCap = configuredEnergyCap();
    // Until the settings are loaded the cap is unknown: the value alone, never a made-up cap.
    setText(energyText, _shownEnergyCap > 0 ? engine::formatString("{0}/{1}", value, _shownEnergyCap)
                                            : engine::formatString("{0}", value));
}

void DrevikonHudController::SetLevelValue(std::int32_t level) {
    setText(levelBadgeText, engine::formatString("Lv. {0}", level));
}

void DrevikonHudController::UpdateExperienceDisplay(std::int32_t experience, std::int32_t level) {
    std::int32_t maximum = 100;
    // The progress service's maximum comes first and the level table is the fallback; the level
    // argument matters only for the table.
    if (auto* progress = DiContainer::TryGet<Blendora::Core::Services::IUserProgressService>()) {
        maximum = progress->GetCurrentLevelMaxExp();
    } else if (auto* configs = DiContainer::TryGet<Blendora::Core::Services::IConfigsService>()) {
        auto entry = configs->GetLevelUpData(level);
        maximum = entry ? entry->Experience : 0;
    }
    // A missing table entry arrives here as 0. The bar needs a range above zero, so 100 stands in.
    if (maximum <= 0) maximum = 100;
    if (auto* bar = expProgressBar.lock()) {
        bar->setRange(0.f, static_cast<float>(maximum));
        // The bar is clamped but the text is not: 150 of 100 fills the bar to 100 and still reads
        // "150 / 100 EXP".
        bar->setValueWithoutNotify(static_cast<float>(std::clamp(experience, 0, maximum)));
    }
    setText(expProgressText, engine::formatString("{0:N0} / {1:N0} EXP", experience, maximum));
    // An open hub menu is redrawn too, so it follows experience and level while the player looks
    // at it.
    if (auto* hub = hubMenuModal.lock(); hub && hub->IsOpen()) hub->RefreshContent();
}

// Replaces all three windows at once, so a null argument drops the one held before. The buttons
// look the windows up at click time, which lets this be called after awake has wired them.
void DrevikonHudController::SetModals(BaseModalWindow* materials, BaseModalWindow* settings, BaseModalWindow* hubMenu) {
    materialsModal = engine::handleTo(materials);
    settingsModal = engine::handleTo(settings);
    hubMenuModal = engine::handleTo(hubMenu);
}

void DrevikonHudController::RefreshTroopCounters() {
    const std::int32_t level = CurrentLevel();
    const std::int32_t maximum = LaborShiftService::GetMaxWorkersForPlayerLevel(level);
    // No workers at this level means labour is still locked, so both labels show the level that
    // unlocks them in place of a count.
    if (maximum <= 0) {
        setText(laborTroopsText, engine::formatString("Lv.{0}", LaborUnlockLevel));
        setText(battleTroopsText, engine::formatString("Lv.{0}", BattleUnlockLevel));
        return;
    }
    auto* labour = LaborShiftService::Instance();
    // A missing service counts as no active shifts, giving for example "0/2" when the maximum is
    // 2.
    const auto active = labour ? static_cast<std::int64_t>(labour->GetAllActiveShifts().size()) : 0;
    setText(laborTroopsText, engine::formatString("{0}/{1}", active, maximum));
    // Battle has its own threshold: a player can have labour counts while this label still shows
    // its unlock level.
    setText(battleTroopsText, level >= BattleUnlockLevel ? std::string("0/3")
                                                         : engine::formatString("Lv.{0}", BattleUnlockLevel));
}

void DrevikonHudController::RefreshWalletDisplay(std::int64_t tarnelBalance) {
    if (const auto* profile = currentProfile()) {
        // Empty profile fields leave the labels as they are instead of blanking them.
        if (!profile->DisplayName.empty()) setText(playerNameText, profile->DisplayName);
        if (!profile->KavrinAddress.empty()) setText(kavrinWalletText, ShortenWalletAddress(profile->KavrinAddress));
    }
    // The sandbox amount stands in only for a balance of zero or less; a positive balance is shown
    // even in a sandbox session. The text below follows the same condition, so number and label
    // agree.
    _rawTarnel = tarnelBalance <= 0 && sandboxSession() ? SandboxTarnelBalance : tarnelBalance;
    if (!tarnelText) return;
    if (tarnelBalance <= 0 && sandboxSession())
        SetTarnelDisplay(SandboxTarnel);
    else
        SetTarnelDisplay(FormatCurrency(tarnelBalance, _useCompactCurrency));
}

// ---- Toast --------------------------------------------------------------------------------

void DrevikonHudController::ShowToast(const std::string& message) {
    auto* text = toastText.lock();
    // With no toast to show it in, the message goes to the log instead of vanishing.
    if (!toastContainer || !text) {
        engine::Log::info("[HUD Toast] " + message);
        return;
    }
    text->setText(message);
    engine::Tasks::run(ToastAnimation(), handle());
    // Places a toast that is already active without waiting for the next update; PlaceToast
    // ignores an inactive one, which update picks up.
    PlaceToast();
}

engine::Task<> DrevikonHudController::ToastAnimation() {
    if (auto* container = toastContainer.lock()) container->setActive(true);
    // An earlier fade leaves the group transparent, so full opacity has to be restored before the
    // text can be seen.
    if (auto* group = toastCanvasGroup.lock()) group->setAlpha(1.f);
    co_await engine::delay(ToastSeconds, engine::TimeKind::Scaled);
    if (!toastContainer) co_return;  // the line went with its objects
    if (toastCanvasGroup) {
        float elapsed = 0.f;
        while (elapsed < ToastFadeSeconds) {
            elapsed += engine::Time::deltaTime();
            // Locked again on each pass, because the group may be destroyed while the task waits
            // for the next frame.
            auto* group = toastCanvasGroup.lock();
            if (!group) co_return;
            // Halfway through the fade the alpha is 0.5. The min stops a long last frame from
            // pushing it below 0.
            group->setAlpha(1.f - std::min(1.f, elapsed / ToastFadeSeconds));
            co_await engine::nextFrame();
        }
    }
    if (auto* container = toastContainer.lock()) container->setActive(false);
}

// ---- Buttons ------------------------------------------------------------------------------

namespace {

// Shared by all HUD instances and empty until SetShopTabOpener is called, so the opener survives a
// change of HUD.
std::function<void()>& shopTabOpener() {
    static std::function<void()> open;
    return open;
}

}  // namespace

void DrevikonHudController::SetShopTabOpener(std::function<void()> open) { shopTabOpener() = std::move(open); }

void DrevikonHudController::WireButtons() {
    auto self = handleAs<DrevikonHudController>();
    // Ties a button to a member function. The listener copies self, since the reference captured
    // here ends with WireButtons.
    auto wire = [&self](const engine::Handle<engine::ui::Button>& button, void (DrevikonHudController::*handler)()) {
        if (auto* b = button.lock())
            b->onClick().addListener([self, handler] {
                if (auto* hud = self.lock()) (hud->*handler)();
            });
    };
    // For buttons that only show a message. The click flag plays the sound here because there is
    // no handler to do it; the handlers given to wire play their own.
    auto toastOnly = [&self](const engine::Handle<engine::ui::Button>& button, std::string message, bool click) {
        if (auto* b = button.lock())
            b->onClick().addListener([self, message = std::move(message), click] {
                if (click) ButtonClickSound::Play();
                if (auto* hud = self.lock()) hud->ShowToast(message);
            });
    };
    wire(materialsButton, &DrevikonHudController::OnMaterialsClicked);
    toastOnly(notificationsButton, "Notifications: No new alerts", true);
    wire(settingsButton, &DrevikonHudController::OnSettingsClicked);
    wire(hubMenuButton, &DrevikonHudController::OnHubMenuClicked);
    wire(profileCapsuleButton, &DrevikonHudController::OnHubMenuClicked);
    wire(laborTroopsButton, &DrevikonHudController::OnLaborTroopsClicked);
    wire(battleTroopsButton, &DrevikonHudController::OnBattleTroopsClicked);
    toastOnly(p2pMarketButton, "P2P Market: Coming Soon!", false);
    if (auto* b = shopButton.lock())
        b->onClick().addListener([] {
            ButtonClickSound::Play();
            // The opener is looked up at the click, so it may be set after the buttons are wired;
            // until then the button only sounds.
            if (shopTabOpener()) shopTabOpener()();
        });
    toastOnly(adCenterButton, "Ad Center: Coming Soon!", false);
    wire(kavrinWalletButton, &DrevikonHudController::OnKavrinWalletClicked);
}

void DrevikonHudController::OnMaterialsClicked() {
    ButtonClickSound::Play();
    // Without a window the click still gets an answer: the error goes to the log and the toast to
    // the player.
    if (auto* window = materialsModal.lock()) return toggle(*window);
    engine::Log::error(
        "[DrevikonHud] 'materialsModal' is not assigned in the Inspector. Assign it in MainCanvas > "
        "DrevikonHudController.");
    ShowToast("Raw Materials: 0 items stored");
}

void DrevikonHudController::OnSettingsClicked() {
    if (auto* window = settingsModal.lock()) {
        // Played inside this branch because the fallback, OnHubMenuClicked, plays the sound
        // itself; one call ahead of both would sound twice.
        ButtonClickSound::Play();
        return toggle(*window);
    }
    OnHubMenuClicked();
}

void DrevikonHudController::OnHubMenuClicked() {
    ButtonClickSound::Play();
    // The hub menu comes first, then the settings card, then a toast. Since this does not call
    // OnSettingsClicked back, the two fallbacks cannot loop.
    if (auto* window = hubMenuModal.lock()) return toggle(*window);
    if (auto* window = settingsModal.lock()) return toggle(*window);
    ShowToast("Drevikon Hub Menu: Coming Soon!");
}

void DrevikonHudController::OnLaborTroopsClicked() {
    ButtonClickSound::Play();
    // An unbound profile counts as locked whatever the player's level. With the level reached, the
    // tab changes only if a switcher has been set.
    if (_userModel && _userModel->Level().Value() >= LaborUnlockLevel) {
        if (_switchTab) _switchTab(VozerudTab);
        return;
    }
    ShowToast(engine::formatString("[LOCKED] Labor Shifts unlock at Player Level {0}!", LaborUnlockLevel));
}

void DrevikonHudController::OnBattleTroopsClicked() {
    ButtonClickSound::Play();
    // Here too an unbound profile reads as locked; both outcomes are toasts and no window or tab
    // opens.
    if (_userModel && _userModel->Level().Value() >= BattleUnlockLevel)
        ShowToast("Elite Dungeons & Battle: Coming Soon!");
    else
        ShowToast(engine::formatString("[LOCKED] Battle Dungeons unlock at Player Level {0}!", BattleUnlockLevel));
}

void DrevikonHudController::OnKavrinWalletClicked() {
    ButtonClickSound::Play();
    const auto* profile = currentProfile();
    // No profile and a profile without an address get the same answer, so the shortening below
    // works on a real entry.
    if (!profile || profile->KavrinAddress.empty()) return ShowToast("Kavrin Wallet: Not linked");
    ShowToast("Kavrin Wallet: " + ShortenWalletAddress(profile->KavrinAddress));
}

}  // namespace Drevikon::UI
