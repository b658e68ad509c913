// The first frames of the board scene: until the game has loaded, a cover hides the board
// and the top bar, so no frame drawn after the boot scene shows the empty board or zero
// counters; once the cover lifts, the loaded board and profile are there.
#include <gtest/gtest.h>

#include <string>

#include "board/field/FieldLogicModel.h"
#include "engine/ui/widgets/Label.h"
#include "tests/shell/tabs/ShellRig.h"

namespace {

using namespace shell_tests;

class StartCoverRig : public ShellRig {};

TEST_F(StartCoverRig, NoFrameWithoutTheCoverShowsTheGameBeforeItHasLoaded) {
    launchGame(540, 960);
    const auto uncovered = [] { return engine::SceneManager::findObject(Drevikon::UI::ShellScene::StartCoverName) == nullptr; };
    const auto levelText = [] {
        engine::GameObject* canvas = engine::SceneManager::findObject("MainCanvas");
        engine::GameObject* level =
            canvas ? canvas->find("SafeAreaRoot/DrevikonHud/MasterRow/ProfileCard/HeaderRow/LevelBadge/Level") : nullptr;
        auto* label = level ? level->get<engine::ui::Label>() : nullptr;
        return label ? label->text() : std::string();
    };
    const auto boardFilled = [] {
        using Blendora::SimpleDI::DiContainer;
        auto* board = DiContainer::Has<Blendora::Game::Field::FieldLogicModel>()
                          ? DiContainer::Get<Blendora::Game::Field::FieldLogicModel>()
                          : nullptr;
        return board && !board->FieldElements.empty();
    };
    // The game may have loaded while the GL driver loaded; if not, the first frame is covered.
    EXPECT_TRUE(!uncovered() || boardFilled()) << "the first frame shows the board before it has loaded";
    int frames = 0;
    // Every frame the player can see: covered, or the loaded game.
    ASSERT_TRUE(stepUntil(
        [&] {
            ++frames;
            if (!uncovered()) return false;
            EXPECT_TRUE(boardFilled()) << "frame " << frames << " shows an empty board";
            EXPECT_EQ(levelText(), "Lv. 1") << "frame " << frames;
            return true;
        },
        kLoadTimeout))
        << "the cover never lifted";
    step(2);
    shoot("start_first_uncovered_frame");
    EXPECT_TRUE(errorLines().empty()) << errorLines().front();
}

}  // namespace
