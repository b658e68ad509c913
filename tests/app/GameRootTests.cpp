// The game's composition root, in process: started from options as the executable starts it,
// stepped and fed input, quit with its records written; destroying it leaves no global of the
// game behind, so a second game on another folder starts as clean as the first.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/game/PellucineGame.h"
#include "board/factories/FieldFactory.h"
#include "board/root/GameRoot.h"
#include "core/di/DiContainer.h"
#include "core/messages/IMessageBus.h"
#include "core/windows/WindowName.h"
#include "core/windows/WindowsStorage.h"
#include "engine/io/DataDirectory.h"
#include "engine/log/Log.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/UISystem.h"
#include "shell/navigation/NavigationTabManager.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/TempDir.h"
#include "tests/game_support/TestGame.h"

namespace {

namespace fs = std::filesystem;
using Pellucine::PellucineGame;

// Upper limit for the wait in startOn, which ends earlier once the board shows.
constexpr std::chrono::milliseconds kLoadTimeout{60000};

// Holds one game at a time. startOn builds it on a folder, starts it and steps it until the board
// shows, so the test code after it works on a loaded board; TearDown destroys whatever game is
// left.
class GameRoot : public testing_support::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        engine::Log::setConsoleEnabled(false);
    }
    void TearDown() override {
        // The game was built with the fixture's clock, so it is destroyed before the base class
        // tears down. Console logging comes back on last, for the tests that follow in the same
        // process.
        game.reset();
        EngineFixture::TearDown();
        engine::Log::setConsoleEnabled(true);
    }
    void startOn(const fs::path& folder, int width = 540, int height = 960) {
        game = std::make_unique<PellucineGame>(testing_support::boardInTheSandbox(folder, clock, width, height));
        std::string failure;
        ASSERT_TRUE(game->start(&failure)) << failure;
        ASSERT_TRUE(stepUntil([] { return PellucineGame::boardShown(); }, kLoadTimeout)) << "the board never showed";
    }

    std::unique_ptr<PellucineGame> game;
};

TEST_F(GameRoot, ASecondGameAfterTheFirstStartsCleanOnItsOwnFolder) {
    testing_support::TempDir first, second;
    startOn(first.path());
    EXPECT_EQ(engine::io::dataDirectory(), first.path());
    // Checked while the first game lives, so that the null after the reset shows that the game's
    // end cleared it.
    EXPECT_NE(Drevikon::UI::NavigationTabManager::Instance(), nullptr);
    // Needed before the next startOn: its make_unique would otherwise build the second game while
    // the first still exists, since the assignment destroys the old one last.
    game.reset();

    // Nothing of the first game is left in the process.
    EXPECT_FALSE(Blendora::SimpleDI::DiContainer::Has<Blendora::Core::Messages::IMessageBus>());
    EXPECT_FALSE(engine::SceneManager::hasScene(Blendora::Game::GameRoot::SceneName));
    EXPECT_FALSE(engine::Templates::has(Blendora::Game::Factories::Field::FieldFactory::FieldViewPath));
    EXPECT_EQ(engine::SceneManager::findObject("MainCanvas"), nullptr);
    EXPECT_EQ(Drevikon::UI::NavigationTabManager::Instance(), nullptr);
    EXPECT_NE(engine::io::dataDirectory(), first.path());
    EXPECT_TRUE(engine::Prefs::storageFile().empty());
    EXPECT_FALSE(Blendora::Core::WindowSystem::WindowsStorage::FindPresenterType(
        Blendora::Core::WindowSystem::WindowName::Inventory));

    startOn(second.path());
    EXPECT_EQ(engine::io::dataDirectory(), second.path());
    // The second game's settings live in its own folder, never in the first one's.
    EXPECT_EQ(engine::Prefs::storageFile(), second.path() / "prefs.json");
}

TEST_F(GameRoot, QuitWritesTheBoardRecordsAndASecondQuitDoesNothing) {
    testing_support::TempDir data;
    startOn(data.path());
    game->quit();
    for (const char* file : {"field.dat", "user.dat", "inventory.dat", "stock.dat", "evoprogress.dat"})
        EXPECT_TRUE(fs::exists(data.path() / "Saves" / file)) << file;
    // Taken between the two quits: a second save would move the write time of field.dat, so an
    // equal time shows the file was left alone.
    const auto written = fs::last_write_time(data.path() / "Saves" / "field.dat");
    game->quit();
    EXPECT_EQ(fs::last_write_time(data.path() / "Saves" / "field.dat"), written);
}

TEST_F(GameRoot, AResizeLaysTheScreenOutForItsNewShapeAndTheFrameHasThatSize) {
    testing_support::TempDir data;
    startOn(data.path(), 540, 960);
    // From portrait to landscape, 540x960 to 1280x720, so a stale or swapped width and height
    // would fail the checks below.
    game->resize(1280, 720);
    step(3);
    EXPECT_EQ(engine::ui::UISystem::screenSize(), glm::vec2(1280, 720));
    // Drawing comes first so that readFrame() reads a frame made after the resize, not one left
    // from before it.
    game->draw();
    const engine::Image frame = game->readFrame();
    EXPECT_EQ(frame.width(), 1280);
    EXPECT_EQ(frame.height(), 720);
}

}  // namespace
