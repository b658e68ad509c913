// The Vozerud tab in the running game: the starters in 3D on their cards, and a card opens
// the inspector, at a phone's and a desktop's size.
#include "creature_screens/windows/MorbleQuickInfoTooltipUI.h"
#include "mall/population/MallPopulationController.h"
#include "tests/creature_screens/e2e/CreatureRig.h"

namespace creature_tests {
namespace {

// Runs the tab once for each window size in a game of its own. The test waits for a walking
// starter, opens the tab, counts cards and figures, then goes through the info tooltip to the
// inspector, so each stage starts from the state the one before it left.
class VozerudTab : public CreatureRig, public ::testing::WithParamInterface<shell_tests::ScreenSize> {};

TEST_P(VozerudTab, ShowsTheStartersInThreeDAndACardOpensTheInspector) {
    const auto size = GetParam();
    startGame(size.width, size.height);
    if (HasFatalFailure()) return;
    // The idle starters walk in the mall.
    ASSERT_TRUE(stepUntil([] {
        // Asked again until it holds, so a controller that does not exist yet counts as "not yet"
        // and not as a crash.
        auto* population = Drevikon::Mall::Population::MallPopulationController::Instance();
        return population && population->SpawnedStarter("starter-tobbo") != nullptr;
    })) << "no starter walks in the mall";
    openVozerudTab();
    if (HasFatalFailure()) return;

    EXPECT_EQ(textOf(roster().pageIndicatorText), "Page 1 of 1");
    auto* view = UI::MorbleRoster3DController::Instance();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->CameraEnabled());
    const auto figures = view->FigureRoots();
    // Figures are counted instead of asserted one by one, so a failure tells how many of the nine
    // stand. Card i and figure i share the same index.
    int shown = 0;
    for (int i = 0; i < 9; ++i) {
        auto* card = roster().Card(i);
        ASSERT_NE(card, nullptr);
        EXPECT_TRUE(card->gameObject().activeInHierarchy()) << "card " << i;
        if (figures[static_cast<size_t>(i)]) ++shown;
    }
    EXPECT_EQ(shown, 9) << "every starter stands on its anchor";
    // The roster has a tenth card object, which must stay hidden when nine starters fill the page.
    EXPECT_FALSE(roster().Card(9)->gameObject().activeInHierarchy());
    shoot(std::string("creatures_roster_") + size.name);

    // The info button's quick look at Tobbo's work.
    press(roster().Card(2)->infoButton);
    auto* tooltip = UI::MorbleQuickInfoTooltipUI::Instance();
    ASSERT_TRUE(tooltip && tooltip->IsShown());
    // The expected name is read from the pressed card's Morble, so a tooltip about another card
    // fails.
    EXPECT_EQ(textOf(tooltip->morbleNameText), roster().Card(2)->CurrentMorble()->CleanName());
    EXPECT_NE(textOf(tooltip->equipmentStatusText).find("0/6 Tools"), std::string::npos);
    step(2);
    shoot(std::string("creatures_quick_info_") + size.name);
    // Closed here so that the inspector is opened and pictured without the tooltip.
    tooltip->Close();

    press(roster().Card(0)->cardButton);
    ASSERT_TRUE(stepUntil([] { return UI::MorblePaperDollInspectorWindow::Instance()->IsShown(); }));
    step(10);
    // Both sides must be the same Morble object, not two that look alike.
    EXPECT_EQ(inspector().CurrentMorble(), roster().Card(0)->CurrentMorble());
    shoot(std::string("creatures_inspector_") + size.name);
    EXPECT_TRUE(errorLines().empty()) << errorLines().front();
}

// The size's name goes into the picture names, so the two runs do not overwrite each other's
// files.
INSTANTIATE_TEST_SUITE_P(Sizes, VozerudTab,
                         ::testing::Values(shell_tests::ScreenSize{540, 960, "phone_540x960"},
                                           shell_tests::ScreenSize{1280, 720, "desktop_1280x720"}),
                         [](const auto& info) { return shell_tests::sizeTestName(info.param); });

}  // namespace
}  // namespace creature_tests
