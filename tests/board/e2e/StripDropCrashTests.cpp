// A player drags a board element onto the inventory strip; the game saves at its next interval
// and is then killed outright (SIGKILL: no quit, no last save). On the next start the element
// is in exactly one place: in the inventory, not also still on the board.
//
// The game that is killed runs in a child process: a fresh run of this test program (the
// "threadsafe" death-test style), so no thread of this process is copied into it.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include <unistd.h>

#include "board/field/FieldLogicModel.h"
#include "board/panels/InventoryPanel/InventoryPanelComponent.h"
#include "board/root/GameRoot.h"
#include "board/services/inventory/InventoryServiceModel.h"
#include "board/services/saves/GameSaveEveryIntervalService.h"
#include "board/view/BoardScreen.h"
#include "board/view/FieldCellComponent.h"
#include "core/config/elements/ElementConfig.h"
#include "core/di/DiContainer.h"
#include "core/field/IConfigParameters.h"
#include "core/field/IInfoParameters.h"
#include "core/services/IGameSaveService.h"
#include "engine/io/DataDirectory.h"
#include "engine/log/Log.h"
#include "engine/loop/FrameLoop.h"
#include "engine/resources/Resources.h"
#include "engine/scene/SceneManager.h"
#include "engine/tasks/TaskScheduler.h"
#include "engine/ui/UI.h"
#include "app/game/PellucineGame.h"
#include "tests/board/e2e/GameDriver.h"
#include "tests/game_support/TestGame.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;
namespace Game = Blendora::Game;
using Blendora::Core::FieldElements::FieldElementPtr;
using Blendora::Core::FieldElements::GridPoint;
using Blendora::SimpleDI::DiContainer;

constexpr const char* FolderVariable = "PELLUCINE_STRIP_CRASH_DATA";

std::string kindOf(const FieldElementPtr& element) {
    return element && element->ConfigParameters() && element->ConfigParameters()->ElementConfig()
               ? element->ConfigParameters()->ElementConfig()->Id()
               : std::string();
}

class StripDropCrash : public testing_support::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        engine::Log::setConsoleEnabled(false);
        // The child is a new run of this program: it finds the parent's folder in its environment.
        if (const char* given = std::getenv(FolderVariable)) {
            folder = given;
        } else {
            folder = own.path();
            ::setenv(FolderVariable, folder.c_str(), 1);
        }
    }
    void TearDown() override {
        game.reset();
        EngineFixture::TearDown();
        engine::Log::setConsoleEnabled(true);
        ::unsetenv(FolderVariable);
    }

    void startGame() {
        game = std::make_unique<Pellucine::PellucineGame>(
            testing_support::boardInTheSandbox(folder, clock, 540, 960, /*withShell=*/false));
        std::string failure;
        ASSERT_TRUE(game->start(&failure)) << failure;
        ASSERT_TRUE(stepUntil([] { return Pellucine::PellucineGame::boardShown(); })) << "the board never showed";
        board = DiContainer::Get<Game::Field::FieldLogicModel>();
        inventory = DiContainer::Get<Game::Services::InventoryServiceModel>();
        saver = dynamic_cast<Game::Services::Saves::GameSaveEveryIntervalService*>(
            DiContainer::Get<Blendora::Core::Services::IGameSaveService>());
        ASSERT_TRUE(board && inventory && saver);
        step(60);  // flights and punches are over
    }

    glm::vec2 cellCentre(GridPoint at) {
        auto* cell = dynamic_cast<Game::Field::FieldCellComponent*>(board->CellComponents.at(at).lock());
        EXPECT_NE(cell, nullptr);
        return cell ? e2e_tests::centreOf(cell->RectTransform()->screenRect()) : glm::vec2(0.0f);
    }
    glm::vec2 stripCentre() {
        auto* strip = engine::SceneManager::findObjectOfType<Game::UI::InventoryPanel::InventoryPanelComponent>();
        EXPECT_NE(strip, nullptr) << "the scene has no inventory strip";
        engine::ui::UISystem::ensureLayout();
        return strip ? e2e_tests::centreOf(strip->gameObject().get<engine::ui::RectTransform>()->screenRect())
                     : glm::vec2(0.0f);
    }
    // A finger drags the element from its cell onto the strip and lets go there.
    void dragOntoTheStrip(GridPoint from) {
        e2e_tests::drag(cellCentre(from), stripCentre(), 10, [this] { step(); });
        step(30);
    }
    // A plain element the player may move: no generator, not under a lock.
    std::optional<GridPoint> movableElement() const {
        for (const auto& [point, element] : board->FieldElements)
            if (!element->GeneratorParameters() && !element->GeneratorOpenParameters() && element->InfoParameters() &&
                !element->InfoParameters()->IsBlocked() && !kindOf(element).empty())
                return point;
        return std::nullopt;
    }
    size_t onBoard(const std::string& kind) const {
        size_t n = 0;
        for (const auto& [point, element] : board->FieldElements) n += kindOf(element) == kind;
        return n;
    }
    size_t stored(const std::string& kind) const {
        size_t n = 0;
        for (const auto& element : inventory->InventoryElements()) n += kindOf(element) == kind;
        return n;
    }
    fs::path note() const { return folder / "dropped.txt"; }

    // The killed run: drop, the interval save, then SIGKILL.
    void playAndGetKilled() {
        startGame();
        const auto from = movableElement();
        if (!from) ::_exit(10);
        const FieldElementPtr element = board->FieldElements.at(*from);
        const std::string kind = kindOf(element);
        std::ofstream(note()) << from->X() << ' ' << from->Y() << ' ' << kind << ' ' << onBoard(kind) << ' '
                              << stored(kind) << '\n';
        dragOntoTheStrip(*from);
        if (board->FieldElements.contains(*from) || stored(kind) != 1) ::_exit(11);  // the drop did not store it
        if (saver->QueuedValues().empty()) ::_exit(12);                             // nothing waits to be saved
        // The next interval save, written to the end.
        if (!stepUntil([this] { return saver->QueuedValues().empty(); })) ::_exit(13);
        saver->WaitForWrites();
        ::kill(::getpid(), SIGKILL);
        ::_exit(14);
    }

    testing_support::TempDir own;
    fs::path folder;
    std::unique_ptr<Pellucine::PellucineGame> game;
    Game::Field::FieldLogicModel* board = nullptr;
    Game::Services::InventoryServiceModel* inventory = nullptr;
    Game::Services::Saves::GameSaveEveryIntervalService* saver = nullptr;
};

TEST_F(StripDropCrash, AKillAfterTheIntervalSaveThatFollowsAStripDropLeavesTheElementInOnePlace) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(playAndGetKilled(), testing::KilledBySignal(SIGKILL), "");

    std::ifstream in(note());
    std::int32_t x = 0, y = 0;
    std::string kind;
    size_t boardBefore = 0, storedBefore = 0;
    ASSERT_TRUE(in >> x >> y >> kind >> boardBefore >> storedBefore) << "the killed run left no note";
    const GridPoint from(x, y);

    startGame();
    EXPECT_FALSE(board->FieldElements.contains(from)) << "the dropped element is still on the board";
    EXPECT_EQ(onBoard(kind), boardBefore - 1);
    EXPECT_EQ(stored(kind), storedBefore + 1) << "the dropped element is not in the inventory";
}

}  // namespace
