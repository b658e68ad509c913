/*
 * Builds the board interface on a canvas and checks that its top panel follows the player's
 * profile, counts down to the next energy point, fills the level bar and marks where flying
 * rewards land. The counters bind to the profile when the loaded-game message arrives, so tests
 * set values before load() to see them appear and after it to see them followed. Countdowns start
 * from a charging message and end in a restored message, which the tests record or answer. Time
 * moves by runFor() in small frames or by step() in one large frame.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "board/effects/HudTargets.h"
#include "board/hud/EnergyComponent.h"
#include "board/hud/HardCurrencyComponent.h"
#include "board/hud/HudComponent.h"
#include "board/hud/HudTargetComponent.h"
#include "board/hud/ProgressComponent.h"
#include "board/hud/SoftCurrencyComponent.h"
#include "board/messages/EnergyRestoredMessage.h"
#include "board/messages/LevelUpdatedMessage.h"
#include "board/messages/LoadedGameMessage.h"
#include "board/messages/StartChargingMessage.h"
#include "board/panels/BoardInterface.h"
#include "board/windows/UserProgress/UserInfoPresenter.h"
#include "core/windows/SortingLayers.h"
#include "engine/time/Time.h"
#include "engine/ui/UI.h"
#include "tests/board/screens_support/ScreensRig.h"

namespace screens_tests {
namespace {

using namespace Blendora::Game::HUD;
using Blendora::Game::Enums::HudPanelType;
using Blendora::Game::Helpers::HudTargets;

class HudTest : public ScreensRig {
protected:
    void SetUp() override {
        ScreensRig::SetUp();
        Blendora::Game::UI::BoardInterface::Build(canvas());
        // The panel exists once Build has run, and the pointer stays borrowed from the canvas.
        hud = canvas().findDeep("TopPanel")->get<HudComponent>();
        step();  // the panels start
    }
    void load() {
        bus->Fire<Blendora::Game::Messages::LoadedGameMessage>();
    }
    // A positive value starts a countdown of that many seconds, 0 fires at once and -1 stops and
    // hides the timer.
    void charge(std::int64_t seconds) {
        Blendora::Game::Messages::StartChargingMessage message;
        message.RemainingTime = seconds;
        bus->Fire(message);
    }
    float fill() const { return hud->Progress()->ProgressFill()->fillAmount(); }

    HudComponent* hud = nullptr;
};

TEST_F(HudTest, CountersShowTheProfileFromLoadOnAndFollowIt) {
    user.SoftCurrency().SetValue(120);
    user.HardCurrency().SetValue(7);
    user.Energy().SetValue(42);
    user.Level().SetValue(3);
    EXPECT_EQ(hud->SoftCurrency()->ValueLabel()->text(), "");  // nothing bound before the game has loaded

    load();
    EXPECT_EQ(hud->SoftCurrency()->ValueLabel()->text(), "120");
    EXPECT_EQ(hud->HardCurrency()->ValueLabel()->text(), "7");
    EXPECT_EQ(hud->Energy()->ValueLabel()->text(), "42");
    EXPECT_EQ(hud->Progress()->LevelLabel()->text(), "3");

    // No further message is sent: after loading, the labels react to the values themselves.
    user.SoftCurrency().SetValue(95);
    user.Energy().SetValue(41);
    user.Level().SetValue(4);
    EXPECT_EQ(hud->SoftCurrency()->ValueLabel()->text(), "95");
    EXPECT_EQ(hud->Energy()->ValueLabel()->text(), "41");
    EXPECT_EQ(hud->Progress()->LevelLabel()->text(), "4");
}

TEST_F(HudTest, EnergyCountdownStepsOncePerRealSecondAndFiresAtZero) {
    auto& restored = recordMessages<Blendora::Game::Messages::EnergyRestoredMessage>();
    load();
    EnergyComponent* energy = hud->Energy();
    charge(125);
    EXPECT_TRUE(energy->TimerLabel()->gameObject().activeSelf());
    EXPECT_EQ(energy->TimerLabel()->text(), "02:05");

    // Real time, not game time: a stopped game clock does not stop it.
    engine::Time::setTimeScale(0.0f);
    // 0.9 seconds are short of a full step, and 0.2 more make 1.1, so one second comes off. Ten
    // more give 11.1 in all: 125 - 11 = 114, shown as 01:54.
    runFor(0.9);
    EXPECT_EQ(energy->TimerLabel()->text(), "02:05");
    runFor(0.2);
    EXPECT_EQ(energy->TimerLabel()->text(), "02:04");
    runFor(10.0);
    EXPECT_EQ(energy->TimerLabel()->text(), "01:54");
    engine::Time::setTimeScale(1.0f);

    // The total is now 125.6 seconds, just past the end of the period.
    runFor(114.5);
    EXPECT_EQ(energy->TimerLabel()->text(), "00:00");
    EXPECT_EQ(restored.size(), 1u);
    EXPECT_FALSE(energy->CountingDown());
    runFor(3.0);
    EXPECT_EQ(restored.size(), 1u);
}

TEST_F(HudTest, AStalledFrameMovesTheEnergyCountdownByAllTheTimeItStalled) {
    auto& restored = recordMessages<Blendora::Game::Messages::EnergyRestoredMessage>();
    load();
    EnergyComponent* energy = hud->Energy();
    charge(125);
    // One frame of 60 seconds must take off 60 steps, not one: 125 - 60 = 65, shown as 01:05.
    step(1, 60.0);
    EXPECT_EQ(energy->TimerLabel()->text(), "01:05");
    EXPECT_TRUE(restored.empty());
    runFor(1.05);
    EXPECT_EQ(energy->TimerLabel()->text(), "01:04");
    // A stall past the end of the period restores the point once.
    step(1, 600.0);
    // The stall is far longer than the 64 seconds left, yet the label stops at zero and does not
    // go negative.
    EXPECT_EQ(energy->TimerLabel()->text(), "00:00");
    EXPECT_EQ(restored.size(), 1u);
    EXPECT_FALSE(energy->CountingDown());
}

TEST_F(HudTest, ANewPeriodRestartsTheOneCountdownAndMinusOneStopsIt) {
    auto& restored = recordMessages<Blendora::Game::Messages::EnergyRestoredMessage>();
    load();
    EnergyComponent* energy = hud->Energy();
    charge(5);
    runFor(2.05);
    charge(3);
    EXPECT_EQ(energy->TimerLabel()->text(), "00:03");
    // The first countdown would end 5 seconds after its start, which is 2.95 seconds after the
    // second began. Were it still running, it would fire inside this stretch and make two
    // messages.
    runFor(3.05);
    EXPECT_EQ(restored.size(), 1u);  // the first countdown never fires

    charge(60);
    charge(-1);
    EXPECT_FALSE(energy->TimerLabel()->gameObject().activeSelf());
    EXPECT_FALSE(energy->CountingDown());
    // Longer than the cancelled 60 seconds, so a countdown that was merely hidden would show up as
    // a second message.
    runFor(61);
    EXPECT_EQ(restored.size(), 1u);
}

// The listener calls charge() while the component is still firing its message. Whatever the
// component does after firing must not wipe out the countdown just started, or CountingDown would
// be false below.
TEST_F(HudTest, AZeroPeriodFiresAtOnceAndTheAnswerStartsTheNextCountdown) {
    // The energy service answers a restored point with the next period.
    int answered = 0;
    bus->AddListener<Blendora::Game::Messages::EnergyRestoredMessage>(
        std::function<void(const Blendora::Game::Messages::EnergyRestoredMessage&)>(
            [this, &answered](const Blendora::Game::Messages::EnergyRestoredMessage&) {
                // Answering just the first message ends the chain, so the second restore at 2
                // seconds leaves a count of 2.
                if (++answered == 1) charge(2);
            }));
    load();
    charge(0);
    EXPECT_EQ(answered, 1);
    EXPECT_TRUE(hud->Energy()->CountingDown());
    EXPECT_EQ(hud->Energy()->TimerLabel()->text(), "00:02");
    runFor(2.05);
    EXPECT_EQ(answered, 2);
}

TEST_F(HudTest, LevelBarFillsFromZeroAtOneBarPerSecondAndJumpsAfterALevelUp) {
    progress.maxExp = 200;
    user.Experience().SetValue(100);
    load();
    EXPECT_TRUE(hud->Progress()->Animating());
    // The target is 100 / 200 = 0.5. At one bar per second a quarter second gives 0.25, and the
    // tolerance allows for one frame of 0.05. After half a second more the bar would be at 0.75 if
    // it did not stop at its target.
    runFor(0.25, 0.05);
    EXPECT_NEAR(fill(), 0.25f, 0.051f);
    runFor(0.5);
    EXPECT_FLOAT_EQ(fill(), 0.5f);
    EXPECT_FALSE(hud->Progress()->Animating());

    // After a level-up the carried-over experience changes silently.
    user.Experience().SetValueSilently(30);
    Blendora::Game::Messages::LevelUpdatedMessage updated;
    updated.NextLevelExp = 120;
    bus->Fire(updated);
    // 30 / 120 = 0.25 is reached with no frame run, so the bar jumps here. The silent change
    // notifies nobody, which leaves the message as the trigger.
    EXPECT_FLOAT_EQ(fill(), 0.25f);
    EXPECT_EQ(hud->Progress()->NextExperience(), 120);
}

// Dividing by a requirement of 0 gives infinity, or not-a-number when the experience is 0 as well.
// The bar has to settle at full instead.
TEST_F(HudTest, AZeroRequirementNeverFillsTheBarWithNotANumber) {
    progress.maxExp = 0;
    user.Experience().SetValue(10);
    load();
    runFor(2.0);
    EXPECT_FALSE(std::isnan(fill()));
    EXPECT_FLOAT_EQ(fill(), 1.0f);
}

TEST_F(HudTest, EveryCounterIsAFlyToTarget) {
    load();
    struct Case {
        HudPanelType type;
        const char* object;
    };
    for (const Case& c : {Case{HudPanelType::UserProgress, "ProgressPanel"}, Case{HudPanelType::SoftCurrency, "SoftCurrencyPanel"},
                          Case{HudPanelType::HardCurrency, "HardCurrencyPanel"}, Case{HudPanelType::Energy, "EnergyPanel"},
                          Case{HudPanelType::ElementStock, "StockSlot"}}) {
        SCOPED_TRACE(c.object);
        auto* target = HudTargets::GetTarget(c.type);
        ASSERT_NE(target, nullptr);
        EXPECT_EQ(target->gameObject().name(), c.object);
    }
    // A type without a marker gives null, so callers must check the result.
    EXPECT_EQ(HudTargets::GetTarget(HudPanelType::None), nullptr);

    // The marker that woke last wins.
    auto& other = engine::ui::createChild(canvas(), "OtherStock");
    other.add<Blendora::Game::Helpers::HudTargetComponent>(HudPanelType::ElementStock);
    // The lookup returns the transform of the object that carries the marker, and the earlier
    // stock slot is no longer found.
    EXPECT_EQ(HudTargets::GetTarget(HudPanelType::ElementStock), other.get<engine::ui::RectTransform>());
}

TEST_F(HudTest, TheLevelPanelOpensTheLevelUpWindow) {
    load();
    click(&hud->Progress()->gameObject());
    // Gives the window time to open before the main layer is searched for it.
    settle();
    EXPECT_NE(newest<Blendora::Game::Windows::UserProgress::UserInfoPresenter>(Blendora::Core::WindowSystem::SortingLayers::Main),
              nullptr);
}

}  // namespace
}  // namespace screens_tests
