/*
 * Checks the window with the player's level, experience and prizes, including the flight of the
 * prizes after a level-up. The fakes for user and progress hold the values on show, and the bus
 * carries the request for a level-up one way and the news of it the other. Effects come from the
 * container here, so the frames of these tests must tick the container as well as the rig.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "board/effects/EffectsFactory.h"
#include "board/effects/EffectsManager.h"
#include "board/effects/HudTargets.h"
#include "board/hud/HudTargetComponent.h"
#include "board/messages/LevelUpMessage.h"
#include "board/messages/LevelUpdatedMessage.h"
#include "board/messages/UpdateStockMessage.h"
#include "board/windows/ElementInfo/ElementInfoItemComponent.h"
#include "board/windows/ElementInfo/ElementInfoPresenter.h"
#include "board/windows/UserProgress/UserInfoPresenter.h"
#include "board/windows/UserProgress/UserProgressComponent.h"
#include "core/di/DiContainer.h"
#include "core/windows/SortingLayers.h"
#include "engine/ui/UI.h"
#include "tests/board/screens_support/ScreensRig.h"

namespace screens_tests {
namespace {

using Blendora::Game::Windows::UserProgress::UserInfoPresenter;
using Layers = Blendora::Core::WindowSystem::SortingLayers;
namespace Messages = Blendora::Game::Messages;
using Blendora::SimpleDI::DiContainer;

class UserInfoWindowTest : public ScreensRig {
protected:
    // The effects manager and factory are registered before PostProcess and before a window opens,
    // since the flight of the prizes depends on them. The stock target gives that flight its
    // destination on the canvas.
    void SetUp() override {
        ScreensRig::SetUp();
        DiContainer::RegisterInterfacesFor<Blendora::Game::Effects::EffectsManager>().AsSingleton();
        DiContainer::RegisterInterfacesFor<Blendora::Game::Effects::EffectsFactory>().AsSingleton();
        DiContainer::PostProcess();
        auto& stockTarget = engine::ui::createChild(canvas(), "Stock");
        stockTarget.get<engine::ui::RectTransform>()->anchor({1, 1}).size(100, 100);
        stockTarget.add<Blendora::Game::Helpers::HudTargetComponent>(Blendora::Game::Enums::HudPanelType::ElementStock);
        kinds = configs.addChain("Gifts", 3);
    }
    std::shared_ptr<UserInfoPresenter> open() {
        windows->OpenWindow<UserInfoPresenter>(false, true);
        settleWithEffects();
        return newest<UserInfoPresenter>(Layers::Main);
    }
    // Frames with the container's per-frame services (the effects) ticked, as the scene root does.
    void settleWithEffects(int frames = 40) {
        // The container is ticked ahead of the rig's step in each frame. The rig's plain settle is
        // not used in this fixture, as a flight would not advance without that tick.
        for (int i = 0; i < frames; ++i) {
            DiContainer::Update();
            step();
        }
    }
    Blendora::Core::Configs::Data::EvolutionDataPtr kinds;
};

TEST_F(UserInfoWindowTest, ShowsTheLevelTheExperienceAndThePrizesOfTheLevel) {
    user.Level().SetValue(4);
    user.Experience().SetValue(70);
    progress.maxExp = 200;
    // An empty prize slot is skipped.
    progress.prizes = {kinds->Chain[0], nullptr, kinds->Chain[2]};
    auto presenter = open();
    ASSERT_NE(presenter, nullptr);
    auto* block = presenter->View()->UserProgress();
    EXPECT_EQ(block->LevelLabel()->text(), "4");
    EXPECT_EQ(block->ProgressLabel()->text(), "70/200");
    // 70 of 200 is a fill of 0.35.
    EXPECT_FLOAT_EQ(block->ProgressFill()->fillAmount(), 0.35f);
    // Three slots with one null give two prizes, and the container holds just as many children,
    // with no gap for the null.
    ASSERT_EQ(presenter->PrizeCount(), 2u);
    EXPECT_EQ(presenter->View()->PrizesContainer()->gameObject().childCount(), 2u);
    // The test leaves canLevelUp untouched, so the button is disabled.
    EXPECT_FALSE(presenter->View()->LevelUpButton()->interactable());
}

TEST_F(UserInfoWindowTest, TheButtonAsksForTheLevelUpWhenItIsDue) {
    progress.canLevelUp = true;
    int asked = 0;
    bus->AddListener<Messages::LevelUpMessage>(
        std::function<void(const Messages::LevelUpMessage&)>([&asked](const Messages::LevelUpMessage&) { ++asked; }));
    auto presenter = open();
    // Being clickable is asserted first; otherwise a missing message could also come from a
    // disabled button.
    ASSERT_TRUE(presenter->View()->LevelUpButton()->interactable());
    click(presenter->View()->LevelUpButton()->gameObject().get<engine::ui::RectTransform>());
    EXPECT_EQ(asked, 1);
}

TEST_F(UserInfoWindowTest, ALevelUpFliesThePrizesToTheStockThenShowsTheNextLevel) {
    progress.canLevelUp = true;
    progress.prizes = {kinds->Chain[0], kinds->Chain[1]};
    // Started before the level-up so that the count at the end covers the whole flight.
    auto& stockUpdates = recordMessages<Messages::UpdateStockMessage>();
    auto presenter = open();
    auto oldItems = presenter->View()->PrizesContainer()->gameObject().childCount();
    ASSERT_EQ(oldItems, 2u);

    // The level-up service has raised the level and stocked the prizes.
    user.Level().SetValue(2);
    user.Experience().SetValueSilently(5);
    // Level, limit and prizes are all in place before the message is fired, because the window
    // draws on them when it shows the next level.
    progress.maxExp = 150;
    progress.prizes = {kinds->Chain[2]};
    Messages::LevelUpdatedMessage updated;
    updated.NextLevelExp = 150;
    bus->Fire(updated);
    // These checks run with no frame after Fire, so the window must react within the call: the
    // button is off and the two old prizes have left the container.
    EXPECT_FALSE(presenter->View()->LevelUpButton()->interactable());
    EXPECT_TRUE(presenter->FlyingPrizes());
    EXPECT_EQ(presenter->View()->PrizesContainer()->gameObject().childCount(), 0u);  // in the air

    settleWithEffects();
    EXPECT_FALSE(presenter->FlyingPrizes());
    // One update for the whole group, although two prizes flew.
    EXPECT_EQ(stockUpdates.size(), 1u);
    ASSERT_EQ(presenter->PrizeCount(), 1u);
    // The prize list is rebuilt after the landing: the two old kinds are gone and the third kind
    // is the single entry.
    EXPECT_EQ(*presenter->PrizeConfig(presenter->PrizeItems()[0]), kinds->Chain[2]);
    EXPECT_EQ(presenter->View()->UserProgress()->ProgressLabel()->text(), "5/150");
    // The progress fake still allows a level-up, so the button comes back once the flight is over.
    EXPECT_TRUE(presenter->View()->LevelUpButton()->interactable());
}

TEST_F(UserInfoWindowTest, APrizeExplainsItsKindInTheInfoWindow) {
    progress.prizes = {kinds->Chain[1]};
    auto presenter = open();
    // Calls the item's click directly, without going through the rig's pointer.
    presenter->PrizeItems()[0]->Click();
    settleWithEffects();
    auto info = newest<Blendora::Game::Windows::ElementInfo::ElementInfoPresenter>(Layers::Popup);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->SelectedConfig(), kinds->Chain[1]);
}

}  // namespace
}  // namespace screens_tests
