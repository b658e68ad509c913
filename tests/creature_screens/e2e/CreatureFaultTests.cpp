// Faults of the creature screens, each shown in the running game: a page change stops when
// the roster hides; a card's badge spends a drink at 15 minutes left, not a second more; the
// drink selector asked for on a finished shift claims it instead of standing open empty.
#include "board/services/user/UserServiceModel.h"
#include "creature_screens/windows/MorbleEnergyDrinkSelectorModal.h"
#include "creature_screens/views/MorblePaperDoll3DController.h"
#include "engine/ui/CanvasGroup.h"
#include "roster/labour/LaborShiftService.h"
#include "roster/services/MorbleInventoryService.h"
#include "tests/creature_screens/e2e/CreatureRig.h"

namespace creature_tests {
namespace {

using Blendora::SimpleDI::DiContainer;
using Drevikon::Vozerud::Labor::LaborShiftService;
using Drevikon::Vozerud::Services::MorbleInventoryService;

class CreatureFaults : public CreatureRig {
protected:
    void SetUp() override {
        CreatureRig::SetUp();
        startGame(540, 960);
        if (HasFatalFailure()) return;
        DiContainer::Get<Blendora::Game::Services::UserServiceModel>()->Level().SetValue(5);
    }
    static UI::MorbleRosterCardUI* cardOf(const std::string& id) {
        for (int i = 0; i < 12; ++i)
            if (auto* card = roster().Card(i); card && card->CurrentMorble() && card->CurrentMorble()->id == id) return card;
        return nullptr;
    }
    static bool dispatch(const std::string& id) {
        auto* service = MorbleInventoryService::Instance();
        return LaborShiftService::Instance()->TryDispatchMorble(service->GetMorble(id).get(), 28'800.0f, 0, 0,
                                                                Drevikon::Vozerud::Labor::LaborShiftType::Labor8h, 0);
    }
};

// Before, the fade ran on after the roster hid: it kept the window half-faded and "paginating"
// while hidden, and touched a window that could be gone by the time it ended.
TEST_F(CreatureFaults, APageChangeStopsWhenTheRosterHides) {
    std::vector<Drevikon::Vozerud::Model::MorbleModelPtr> wallet;
    for (int i = 0; i < 8; ++i) {
        auto m = std::make_shared<Drevikon::Vozerud::Model::MorbleModel>();
        m->id = std::to_string(700 + i);
        m->name = "Walker " + m->id;
        wallet.push_back(m);
    }
    MorbleInventoryService::Instance()->MorbleCollection().AddOrUpdateVozerud(&wallet);
    openVozerudTab();
    if (HasFatalFailure()) return;
    EXPECT_EQ(textOf(roster().pageIndicatorText), "Page 1 of 2");
    press(roster().nextPageButton);
    step(6);
    ASSERT_TRUE(roster().IsPaginating());
    tap(*tabButton(0));
    step();
    EXPECT_FALSE(roster().gameObject().activeInHierarchy());
    EXPECT_FALSE(roster().IsPaginating()) << "the fade ended with the window";
    EXPECT_FLOAT_EQ(roster().rosterCanvasGroup.lock()->alpha(), 1.0f);
    runFor(1.5);
    EXPECT_EQ(roster().CurrentPage(), 0);
    openVozerudTab();
    if (HasFatalFailure()) return;
    EXPECT_EQ(textOf(roster().pageIndicatorText), "Page 1 of 2");
    press(roster().nextPageButton);
    runFor(1.2);
    EXPECT_FALSE(roster().IsPaginating());
    EXPECT_EQ(textOf(roster().pageIndicatorText), "Page 2 of 2");
    EXPECT_TRUE(errorLines().empty()) << errorLines().front();
}

TEST_F(CreatureFaults, ABadgeSpendsADrinkAtFifteenMinutesLeftAndOpensTheInspectorAtOneSecondMore) {
    auto* service = MorbleInventoryService::Instance();
    openVozerudTab();
    if (HasFatalFailure()) return;
    // No frame runs between the clock and the taps: 900 s and 901 s left exactly.
    ASSERT_TRUE(dispatch("starter-tobbo"));
    clock->advance(1);
    ASSERT_TRUE(dispatch("starter-plimsy"));
    clock->advance(28'800 - 901);
    const int32_t drinks = service->SpeedPotionsCount();
    ASSERT_GE(drinks, 1);
    cardOf("starter-tobbo")->RefreshLaborStatus();
    EXPECT_EQ(textOf(cardOf("starter-tobbo")->statusText), "WORK 00h15m");
    cardOf("starter-tobbo")->HandleStatusBadgeClicked();
    EXPECT_EQ(service->SpeedPotionsCount(), drinks - 1) << "900 s left: a drink is spent";
    EXPECT_FALSE(inspector().IsShown());
    EXPECT_EQ(textOf(cardOf("starter-tobbo")->statusText), "READY");
    cardOf("starter-plimsy")->HandleStatusBadgeClicked();
    EXPECT_EQ(service->SpeedPotionsCount(), drinks - 1) << "901 s left: no drink";
    EXPECT_TRUE(inspector().IsShown()) << "the badge opens the inspector instead";
    EXPECT_EQ(inspector().CurrentMorble()->id, "starter-plimsy");
    press(inspector().closeButton);

    // A ready badge claims on the spot and shows the loot window.
    press(cardOf("starter-tobbo")->statusButton);
    EXPECT_FALSE(LaborShiftService::Instance()->IsMorbleWorking("starter-tobbo"));
    EXPECT_TRUE(inspector().lootModalContainer.lock()->activeSelf());
    press(inspector().lootModalCloseButton);
    EXPECT_FALSE(inspector().IsShown()) << "closing the card's loot window closes the inspector";
    EXPECT_EQ(textOf(cardOf("starter-tobbo")->statusText), "IDLE");
}

TEST_F(CreatureFaults, AnInspectorLeftOpenOverAnotherTabDrawsItsFigureAgainOnReturn) {
    openVozerudTab();
    if (HasFatalFailure()) return;
    press(cardOf("starter-wexa")->cardButton);
    ASSERT_TRUE(inspector().IsShown());
    tap(*tabButton(0));
    step(2);
    EXPECT_FALSE(UI::MorblePaperDoll3DController::Instance()->CameraEnabled());
    openVozerudTab();
    if (HasFatalFailure()) return;
    EXPECT_TRUE(inspector().IsShown());
    EXPECT_TRUE(UI::MorblePaperDoll3DController::Instance()->CameraEnabled());
    EXPECT_FALSE(UI::MorbleRoster3DController::Instance()->CameraEnabled()) << "the roster is under the inspector";
    press(inspector().closeButton);
    EXPECT_TRUE(UI::MorbleRoster3DController::Instance()->CameraEnabled());
}

// Before, the selector opened over a shift that had already ended: it claimed, then stood
// open with its completion banner and no Morble, its buttons doing nothing.
TEST_F(CreatureFaults, TheDrinkSelectorOnAFinishedShiftClaimsAndStaysClosed) {
    ASSERT_TRUE(dispatch("starter-tobbo"));
    openVozerudTab();
    if (HasFatalFailure()) return;
    press(cardOf("starter-tobbo")->cardButton);
    press(inspector().tabLaborMainButton);
    ASSERT_TRUE(inspector().workingContainer.lock()->activeSelf());
    clock->advance(28'800 + 5);
    // The shift ended between two frames, as the player taps the drinks button.
    inspector().OnSpeedUpVTarnelClicked();
    auto* modal = UI::MorbleEnergyDrinkSelectorModal::Instance();
    ASSERT_NE(modal, nullptr);
    EXPECT_FALSE(modal->IsShown());
    EXPECT_FALSE(LaborShiftService::Instance()->IsMorbleWorking("starter-tobbo")) << "the shift was claimed";
    EXPECT_TRUE(inspector().lootModalContainer.lock()->activeSelf());
    step(3);
    shoot("creatures_claim_from_drinks_phone_540x960");
}

}  // namespace
}  // namespace creature_tests
