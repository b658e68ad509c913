/*
 * Checks the HUD bar from its text formatting up to its buttons. The static formatters are tested
 * by table; the rest builds a small scene, hands the widgets over in Parts and reads back their
 * texts. Profile, settings and progress reach the bar through the container, and a changed profile
 * value shows after the main loop has turned, so the tests step between a change and its check.
 * Button presses, toasts and direct wallet refreshes answer within the call.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>
#include <string>
#include <thread>

#include "account/auth/DrevikonAuth.h"
#include "account/auth/PlayerSessionData.h"
#include "board/services/user/UserServiceModel.h"
#include "core/di/DiContainer.h"
#include "core/helpers/NumberFormatter.h"
#include "core/services/IConfigsService.h"
#include "core/services/IUserProgressService.h"
#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/tasks/MainThreadDispatcher.h"
#include "engine/ui/UI.h"
#include "roster/labour/LaborShiftService.h"
#include "shell/hud/DrevikonHudController.h"
#include "shell/windows/BaseModalWindow.h"
#include "tests/board/rules_support/FakeConfigs.h"
#include "tests/support/EngineFixture.h"

namespace {

using Blendora::Game::Services::UserServiceModel;
using Blendora::SimpleDI::DiContainer;
using Drevikon::UI::DrevikonHudController;
using engine::ui::Label;

TEST(HudFormatCurrency, CompactAndPlainTexts) {
    struct Case {
        std::int64_t value;
        bool compact;
        std::string text;
    };
    // The unit is chosen before rounding: 999'950 is 999.95 thousand and becomes 1000K, not 1M. A
    // half rounds up, so 1'250 gives 1.3K, and a trailing .0 is dropped. Negative amounts keep
    // their grouped digits even in compact form.
    const Case cases[] = {
        {0, true, "0"},
        {999, true, "999"},
        {1'000, true, "1K"},
        {1'250, true, "1.3K"},
        {12'345, true, "12.3K"},
        {999'950, true, "1000K"},
        {999'999, true, "1000K"},
        {1'000'000, true, "1M"},
        {1'250'000, true, "1.3M"},
        {1'000'000'000, true, "1B"},
        {2'500'000'000, true, "2.5B"},
        {-5'000, true, "-5,000"},
        {-999, true, "-999"},
        {1'234'567, false, "1,234,567"},
        {-5'000, false, "-5,000"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DrevikonHudController::FormatCurrency(c.value, c.compact), c.text) << c.value << " compact " << c.compact;
}

// From a billion up both say the same, quotients just below a half included.
TEST(HudFormatCurrency, AgreesWithTheCompactFormatterFromABillion) {
    using Drevikon::Core::NumberFormatter;
    // Divided by a billion, 7'426'327'449'999'999 is 7426327.449999999, a hair under the middle
    // between .4 and .5. Such values show a difference in rounding between the two formatters that
    // round amounts would hide. INT64_MAX covers the top of the range.
    const std::int64_t amounts[] = {1'000'000'000,          2'500'000'000,           7'426'327'449'999'999,
                                    8'102'291'649'999'999,  30'053'940'049'999'997,  929'998'018'849'999'900,
                                    INT64_MAX};
    for (const std::int64_t amount : amounts)
        EXPECT_EQ(DrevikonHudController::FormatCurrency(amount, true), NumberFormatter::FormatCompact(amount)) << amount;
}

TEST(HudFormatCompact, LowerCaseThousandsFromTenThousand) {
    struct Case {
        std::int32_t value;
        std::string text;
    };
    // Below ten thousand the number is grouped, not shortened. The thousands suffix is a small k
    // here, unlike the K of FormatCurrency, while the million keeps its capital M.
    for (const Case& c : {Case{9'999, "9,999"}, Case{10'000, "10k"}, Case{12'500, "12.5k"}, Case{1'500'000, "1.5M"}})
        EXPECT_EQ(DrevikonHudController::FormatCompact(c.value), c.text) << c.value;
}

TEST(HudWallet, AddressesLongerThanTenAreShortened) {
    struct Case {
        std::string address, shown;
    };
    const Case cases[] = {
        {"", ""},
        {"0x12345678", "0x12345678"},     // exactly 10: whole
        {"0x123456789", "0x1234...6789"},  // 11: 6, "...", 4
        {"0xAbCdEf0123456789aBcDeF", "0xAbCd...cDeF"},
    };
    for (const Case& c : cases) EXPECT_EQ(DrevikonHudController::ShortenWalletAddress(c.address), c.shown) << c.address;
}

TEST(HudTroops, MaximaByLevel) {
    using Drevikon::Vozerud::Labor::LaborShiftService;
    struct Case {
        std::int32_t level, maximum;
    };
    // Both sides of each step are listed: the maximum goes from 0 to 2 at level 5, to 3 at 11, to
    // 4 at 14 and to 5 at 15. Level 40 shows no further growth. The counter tests below rely on
    // the same steps.
    for (const Case& c : {Case{1, 0}, Case{4, 0}, Case{5, 2}, Case{10, 2}, Case{11, 3}, Case{13, 3}, Case{14, 4},
                          Case{15, 5}, Case{40, 5}})
        EXPECT_EQ(LaborShiftService::GetMaxWorkersForPlayerLevel(c.level), c.maximum) << c.level;
}

// A progress service whose requirement a test can change while the bar is running. Levelling up is
// refused and gives no prizes, so the experience test sees nothing but the bar's own drawing.
class Progress final : public Blendora::Core::Services::IUserProgressService {
public:
    std::int32_t GetCurrentLevelMaxExp() override { return maxExp; }
    bool CanLevelUp() override { return false; }
    std::vector<Blendora::Core::Configs::Elements::ElementConfigPtr> GetLevelUpPrizes() override { return {}; }
    std::int32_t maxExp = 100;
};

// Fixture that owns the model, the fake services and pointers to the widgets. The widgets belong
// to the scene, so the pointers are good while that scene stands. Tests choose the order of
// makeHud, bindProfile and bindConfigs themselves, because the bar has to cope with services that
// arrive late.
class HudController : public testing_support::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // The session data is one shared instance, so the mode is set here rather than taken over
        // from whichever test ran before.
        Drevikon::Auth::PlayerSessionData::Instance().SetSessionMode(Drevikon::Auth::TarnelSessionMode::Online);
    }

    // A bar with every label and the toast line; the profile goes in when the test says.
    DrevikonHudController& makeHud(bool withToast = true) {
        auto& canvas = engine::ui::createCanvas("Canvas");
        auto& root = engine::ui::createChild(canvas, "Hud");
        auto label = [&root](const char* name) { return &engine::ui::createChild(root, name).add<Label>(); };
        DrevikonHudController::Parts parts;
        parts.energyText = energy = label("Energy");
        parts.goldText = gold = label("Gold");
        parts.vTarnelText = vTarnel = label("VTarnel");
        parts.tarnelText = tarnel = label("Tarnel");
        parts.levelBadgeText = level = label("Level");
        parts.playerNameText = name = label("Name");
        parts.expProgressText = exp = label("Exp");
        parts.laborTroopsText = labor = label("Labor");
        parts.battleTroopsText = battle = label("Battle");
        parts.expProgressBar = bar = &engine::ui::createChild(root, "Bar").add<engine::ui::Slider>();
        parts.laborTroopsButton = laborButton = &engine::ui::createChild(root, "LaborButton").add<engine::ui::Button>();
        if (withToast) {
            toast = &engine::ui::createChild(canvas, "Toast");
            parts.toastContainer = toast;
            parts.toastText = toastText = &engine::ui::createChild(*toast, "Text").add<Label>();
            parts.toastCanvasGroup = toastGroup = &toast->add<engine::ui::CanvasGroup>();
            // Hidden at the start, so an active toast later shows that a message was raised.
            toast->setActive(false);
        }
        return root.add<DrevikonHudController>(parts);
    }
    void bindProfile() {
        // The container serves this same object: tests go on setting values on user after the call
        // and expect the bar to follow.
        DiContainer::RegisterInstance(user);
        step(2);  // the bindings' wait, then the posted work
    }
    void bindConfigs(std::int32_t energyCap) {
        configs.game->EnergyCap = energyCap;
        // Registered under the interface, not as FakeConfigs, because a lookup goes by the type
        // given here. The cap is set first, so whoever finds the service reads the right number.
        DiContainer::RegisterInstance<Blendora::Core::Services::IConfigsService>(configs);
    }

    UserServiceModel user;
    rules_tests::FakeConfigs configs;
    Progress progress;
    Label *energy = nullptr, *gold = nullptr, *vTarnel = nullptr, *tarnel = nullptr, *level = nullptr, *name = nullptr,
          *exp = nullptr, *labor = nullptr, *battle = nullptr, *toastText = nullptr;
    engine::ui::Slider* bar = nullptr;
    engine::ui::Button* laborButton = nullptr;
    engine::GameObject* toast = nullptr;
    engine::ui::CanvasGroup* toastGroup = nullptr;
};

TEST_F(HudController, ShowsTheProfileOnceTheContainerHoldsIt) {
    user.SoftCurrency().SetValue(1'250);
    user.HardCurrency().SetValue(999);
    user.Level().SetValue(3);
    auto& hud = makeHud();
    // Three turns without a profile must leave the bar waiting, with its labels still empty,
    // instead of drawing placeholder numbers.
    step(3);
    EXPECT_FALSE(hud.IsInitialized());
    EXPECT_EQ(gold->text(), "");
    bindProfile();
    EXPECT_TRUE(hud.IsInitialized());
    EXPECT_EQ(gold->text(), "1.3K");
    EXPECT_EQ(vTarnel->text(), "999");
    EXPECT_EQ(level->text(), "Lv. 3");
    EXPECT_EQ(name->text(), "Veldara Master");
    // No balance was reported and the mode is online, so the text is a plain zero; the sandbox
    // would show 25.0.
    EXPECT_EQ(tarnel->text(), "0");
}

TEST_F(HudController, ChangesArePostedToTheMainLoopOneTurnLater) {
    makeHud();
    bindProfile();
    user.SoftCurrency().SetValue(1'000);
    EXPECT_EQ(gold->text(), "0");  // never inside the caller
    step();
    EXPECT_EQ(gold->text(), "1K");
    // A change raised on another thread lands on the main loop the same way.
    std::thread worker([this] { user.HardCurrency().SetValue(2'500'000); });
    // The join makes sure the value has been set before the next check. The label must still be
    // old then, since the text changes on the main loop and not on the worker.
    worker.join();
    EXPECT_EQ(vTarnel->text(), "0");
    step();
    EXPECT_EQ(vTarnel->text(), "2.5M");
}

TEST_F(HudController, TroopCountersFollowTheBoundProfileNotOnlyALevelChange) {
    // Set before the profile is bound, so no level change is raised afterwards. The binding itself
    // must redraw the counters, or they would stay at the locked texts.
    user.Level().SetValue(5);
    makeHud();
    step();
    EXPECT_EQ(labor->text(), "Lv.5");  // first frame: no profile yet, level 1
    EXPECT_EQ(battle->text(), "Lv.15");
    bindProfile();
    EXPECT_EQ(labor->text(), "0/2");
    EXPECT_EQ(battle->text(), "Lv.15");
}

TEST_F(HudController, TroopCountersByLevel) {
    makeHud();
    bindProfile();
    struct Case {
        std::int32_t level;
        std::string labor, battle;
    };
    // A locked counter shows its unlock level, 5 for labour and 15 for battle, and an open one
    // shows zero over the maximum. The labour maxima match the table of
    // GetMaxWorkersForPlayerLevel; battle opens with 3.
    for (const Case& c : {Case{4, "Lv.5", "Lv.15"}, Case{5, "0/2", "Lv.15"}, Case{11, "0/3", "Lv.15"},
                          Case{14, "0/4", "Lv.15"}, Case{15, "0/5", "0/3"}}) {
        user.Level().SetValue(c.level);
        step();
        EXPECT_EQ(labor->text(), c.labor) << c.level;
        EXPECT_EQ(battle->text(), c.battle) << c.level;
    }
}

TEST_F(HudController, EnergyShowsTheConfiguredCap) {
    // The settings are there before the bar, so the first energy text already carries the cap.
    bindConfigs(50);
    user.Energy().SetValue(30);
    makeHud();
    bindProfile();
    EXPECT_EQ(energy->text(), "30/50");
    user.Energy().SetValue(49);
    step();
    EXPECT_EQ(energy->text(), "49/50");
}

TEST_F(HudController, EnergyTakesTheCapWhenTheSettingsArriveAfterTheProfile) {
    user.Energy().SetValue(30);
    makeHud();
    bindProfile();
    EXPECT_EQ(energy->text(), "30");  // no made-up cap
    // Energy does not change after this point. One turn must still be enough to add the cap, so
    // the bar has to notice the settings by itself after the profile is bound.
    bindConfigs(120);
    step();
    EXPECT_EQ(energy->text(), "30/120");
}

TEST_F(HudController, ExperienceBarIsCappedAtTheRequirement) {
    progress.maxExp = 100;
    DiContainer::RegisterInstance<Blendora::Core::Services::IUserProgressService>(progress);
    // More experience than the level needs: the text tells the true 150, while the slider stops at
    // its maximum of 100.
    user.Experience().SetValue(150);
    user.Level().SetValue(2);
    makeHud();
    bindProfile();
    EXPECT_EQ(exp->text(), "150 / 100 EXP");
    EXPECT_EQ(bar->maxValue(), 100.f);
    EXPECT_EQ(bar->value(), 100.f);
    progress.maxExp = 12'000;
    // maxExp is a plain field and announces nothing. The change of experience causes the redraw,
    // which must ask the service again to get 12'000.
    user.Experience().SetValue(1'500);
    step();
    EXPECT_EQ(exp->text(), "1,500 / 12,000 EXP");
}

TEST_F(HudController, ALevelUpRedrawsBadgeAndCounters) {
    makeHud();
    user.Level().SetValue(4);
    bindProfile();
    // Going from 4 to 5 crosses the labour unlock, so one change must renew the badge and turn the
    // counter from Lv.5 into 0/2.
    user.Level().SetValue(5);
    step();
    EXPECT_EQ(level->text(), "Lv. 5");
    EXPECT_EQ(labor->text(), "0/2");
}

TEST_F(HudController, TarnelInTheSandboxAndOnline) {
    struct Case {
        bool sandbox;
        std::int64_t balance;
        std::string shown;
    };
    auto& hud = makeHud();
    // A zero balance reads 25.0 in the sandbox and 0 online. Any other sandbox balance in the
    // table takes the usual form, as 12'345 becomes 12.3K. The mode switches back and forth on one
    // bar, so it must be read at each refresh and not kept from the start.
    for (const Case& c : {Case{true, 0, "25.0"}, Case{false, 0, "0"}, Case{true, 12'345, "12.3K"}, Case{false, -3, "-3"}}) {
        Drevikon::Auth::PlayerSessionData::Instance().SetSessionMode(c.sandbox ? Drevikon::Auth::TarnelSessionMode::DevCheatSandbox
                                                                               : Drevikon::Auth::TarnelSessionMode::Online);
        hud.RefreshWalletDisplay(c.balance);
        EXPECT_EQ(tarnel->text(), c.shown) << c.sandbox << " " << c.balance;
    }
}

TEST_F(HudController, WalletShowsTheSessionProfileNameAndShortAddress) {
    Drevikon::Auth::ProfileModel profile;
    profile.DisplayName = "Quiblet";
    profile.KavrinAddress = "0x123456789";
    Drevikon::Auth::PlayerSessionData::Instance().UserProfile = profile;
    auto& canvas = engine::ui::createCanvas("Canvas");
    // Just two parts are filled, and the refresh must pass over the empty ones. No profile is
    // bound and no turn is stepped either: the name and address come from the session data within
    // the call.
    DrevikonHudController::Parts parts;
    parts.playerNameText = &engine::ui::createChild(canvas, "Name").add<Label>();
    parts.kavrinWalletText = &engine::ui::createChild(canvas, "Wallet").add<Label>();
    auto& hud = engine::ui::createChild(canvas, "Hud").add<DrevikonHudController>(parts);
    hud.RefreshWalletDisplay(0);
    EXPECT_EQ(parts.playerNameText->text(), "Quiblet");
    EXPECT_EQ(parts.kavrinWalletText->text(), "0x1234...6789");
}

TEST_F(HudController, LockedLabourShowsTheUnlockLevel) {
    makeHud();
    user.Level().SetValue(4);
    bindProfile();
    // At level 4, one below the unlock, the press must answer at once with the lock message and
    // bring up the hidden toast; no step is needed.
    laborButton->press();
    EXPECT_EQ(toastText->text(), "[LOCKED] Labor Shifts unlock at Player Level 5!");
    EXPECT_TRUE(toast->activeSelf());
}

TEST_F(HudController, ToastHoldsThenFadesAndANewerOneShares) {
    auto& hud = makeHud();
    step();
    hud.ShowToast("first");
    EXPECT_TRUE(toast->activeSelf());
    EXPECT_EQ(toastGroup->alpha(), 1.f);
    runFor(1.0);
    hud.ShowToast("second");
    // The newer message takes over the line but not a new display time. It came at 1.0 s and is
    // gone by 2.6 s, so it is visible for at most 1.6 s.
    EXPECT_EQ(toastText->text(), "second");
    runFor(1.25);  // 2.25 s: the first toast's fade runs
    EXPECT_TRUE(toast->activeSelf());
    EXPECT_LT(toastGroup->alpha(), 1.f);
    runFor(0.35);  // 2.6 s: the first toast hid the line with the newer text
    EXPECT_FALSE(toast->activeSelf());
    EXPECT_EQ(toastText->text(), "second");
}

TEST_F(HudController, WithoutAToastLineTheMessageIsLogged) {
    std::vector<std::string> lines;
    const int sink = engine::Log::addSink([&lines](const engine::LogEntry& entry) { lines.push_back(entry.text); });
    auto& hud = makeHud(false);
    hud.ShowToast("to the log");
    // The sink writes into the local vector by reference, so it has to go before that vector does.
    engine::Log::removeSink(sink);
    // Other lines may be logged while the sink is on, so the message is looked up among them
    // instead of being compared with the whole list.
    EXPECT_NE(std::find(lines.begin(), lines.end(), "[HUD Toast] to the log"), lines.end());
}

// The bar's buttons, each wired to its answer when the scene has no window for it.
class HudButtons : public HudController {
protected:
    DrevikonHudController& makeBar() {
        auto& canvas = engine::ui::createCanvas("Canvas");
        auto& toastObject = engine::ui::createChild(canvas, "Toast");
        DrevikonHudController::Parts parts;
        parts.toastContainer = &toastObject;
        parts.toastText = toastText = &engine::ui::createChild(toastObject, "Text").add<Label>();
        auto button = [&canvas](const char* name) { return &engine::ui::createChild(canvas, name).add<engine::ui::Button>(); };
        parts.materialsButton = materials = button("Materials");
        parts.notificationsButton = notifications = button("Notifications");
        parts.settingsButton = settings = button("Settings");
        parts.hubMenuButton = hubMenu = button("HubMenu");
        parts.battleTroopsButton = battleButton = button("Battle");
        parts.p2pMarketButton = market = button("Market");
        parts.adCenterButton = ads = button("Ads");
        parts.kavrinWalletButton = wallet = button("Wallet");
        // Copied when the bar is built, so a test that wants a settings window must set
        // settingsWindow before calling makeBar. Otherwise it is null and the settings button
        // falls back to a toast.
        parts.settingsModal = settingsWindow;
        return engine::ui::createChild(canvas, "Hud").add<DrevikonHudController>(parts);
    }
    engine::ui::Button *materials = nullptr, *notifications = nullptr, *settings = nullptr, *hubMenu = nullptr,
                       *battleButton = nullptr, *market = nullptr, *ads = nullptr, *wallet = nullptr;
    Drevikon::UI::BaseModalWindow* settingsWindow = nullptr;
};

// Adds nothing to the base class, so opening and closing is the base's own behaviour.
class PlainWindow final : public Drevikon::UI::BaseModalWindow {};

TEST_F(HudButtons, WithoutTheirWindowsButtonsAnswerWithAToast) {
    makeBar();
    // Level 15 opens the battle button, which then gives its Coming Soon text. Below that it would
    // answer with the lock message, as checked at the end.
    user.Level().SetValue(15);
    bindProfile();
    struct Case {
        engine::ui::Button* button;
        std::string toast;
    };
    const Case cases[] = {
        {materials, "Raw Materials: 0 items stored"},
        {notifications, "Notifications: No new alerts"},
        {settings, "Drevikon Hub Menu: Coming Soon!"},
        {hubMenu, "Drevikon Hub Menu: Coming Soon!"},
        {battleButton, "Elite Dungeons & Battle: Coming Soon!"},
        {market, "P2P Market: Coming Soon!"},
        {ads, "Ad Center: Coming Soon!"},
        {wallet, "Kavrin Wallet: Not linked"},
    };
    for (const Case& c : cases) {
        // Settings and hub menu expect the same text one after the other. Without clearing, a hub
        // menu button that did nothing would pass on the message left by settings.
        toastText->setText("");
        c.button->press();
        EXPECT_EQ(toastText->text(), c.toast) << c.button->gameObject().name();
    }
    user.Level().SetValue(14);
    // The level change is posted, so it gets its turn before the press that must find the button
    // locked again.
    step();
    battleButton->press();
    EXPECT_EQ(toastText->text(), "[LOCKED] Battle Dungeons unlock at Player Level 15!");
}

TEST_F(HudButtons, SettingsTogglesItsWindowAndTheLinkedWalletIsShownShort) {
    auto& canvas = engine::ui::createCanvas("Windows");
    settingsWindow = &engine::ui::createChild(canvas, "Settings").add<PlainWindow>();
    // Starts closed, so the first press has to open it and the second to close it. The window is
    // closed again when the hub menu is pressed, which shows that this press opened it.
    settingsWindow->Close();
    Drevikon::Auth::ProfileModel profile;
    profile.KavrinAddress = "0xAbCdEf0123456789aBcDeF";
    Drevikon::Auth::PlayerSessionData::Instance().UserProfile = profile;
    makeBar();
    settings->press();
    EXPECT_TRUE(settingsWindow->IsOpen());
    settings->press();
    EXPECT_FALSE(settingsWindow->IsOpen());
    hubMenu->press();  // no hub menu: the settings card stands in
    EXPECT_TRUE(settingsWindow->IsOpen());
    wallet->press();
    EXPECT_EQ(toastText->text(), "Kavrin Wallet: 0xAbCd...cDeF");
}

}  // namespace
