// The cheats in the running game: commands given on the command line run once the board has
// loaded, energy settles at min(n + 1, cap), and a checkpoint rebuilds the board with the
// generator list following the new board.
#include <algorithm>
#include <set>

#include "board/field/FieldLogicModel.h"
#include "board/services/user/UserServiceModel.h"
#include "core/config/GameConfig.h"
#include "core/field/IInfoParameters.h"
#include "core/services/IConfigsService.h"
#include "core/services/IGeneratorsService.h"
#include "core/field/IGeneratorParameters.h"
#include "shell/cheats/DevCheatWebBridge.h"
#include "shell/layout/ShowcaseTransitionCurtain.h"
#include "tests/shell/tabs/ShellRig.h"

namespace {

using Blendora::Game::Field::FieldLogicModel;
using Blendora::Game::Services::UserServiceModel;
using Blendora::SimpleDI::DiContainer;
using Drevikon::DebugSystem::DevCheatWebBridge;

class CheatGame : public shell_tests::ShellRig {
protected:
    // Returns void because ASSERT_* leaves the enclosing function with a plain return. May be
    // called again after the game has been reset: the data folder is the same, and user and field
    // are looked up anew.
    void startWith(std::vector<std::string> cheats) {
        auto options = testing_support::boardInTheSandbox(data.path(), clock, 540, 960);
        options.cheats = std::move(cheats);
        game = std::make_unique<Pellucine::PellucineGame>(options);
        std::string failure;
        ASSERT_TRUE(game->start(&failure)) << failure;
        resize(540, 960);
        // The board has to be shown before the two lookups below, since the tests read its
        // services straight afterwards.
        ASSERT_TRUE(stepUntil([] { return Pellucine::PellucineGame::boardShown(); }, shell_tests::kLoadTimeout))
            << "the board never showed";
        user = DiContainer::TryGet<UserServiceModel>();
        field = DiContainer::TryGet<FieldLogicModel>();
        ASSERT_TRUE(user && field);
    }
    // Searches every line logged so far for a substring, so once a text has been found it stays
    // found; waiting for a second occurrence would need another check.
    bool logged(const std::string& text) {
        const auto all = logLines();
        return std::any_of(all.begin(), all.end(), [&](const std::string& line) { return line.find(text) != std::string::npos; });
    }
    // Borrowed from the container and not owned. They belong to the running game, so they must not
    // be used between game.reset() and the next startWith.
    UserServiceModel* user = nullptr;
    FieldLogicModel* field = nullptr;
};

TEST_F(CheatGame, CommandLineCommandsRunOnceTheBoardHasLoaded) {
    startWith({"gold:777", "vtarnel:5"});
    // Waits for the last command's line; the line of the gold command before it must already be
    // there when the wait ends.
    ASSERT_TRUE(stepUntil([&] { return logged("HTML invoco AddVTarnel: 5"); }, shell_tests::kStateTimeout));
    // The total is taken from the live balance, so the check does not depend on how much gold a
    // new player starts with.
    EXPECT_TRUE(logged("[DebugCheatService] Added 777 Gold. New total: " + std::to_string(user->SoftCurrency().Value())));
    EXPECT_TRUE(logged("[DebugCheatService] Added 5 vTARNEL."));
    EXPECT_TRUE(errorLines().empty());
}

TEST_F(CheatGame, EnergyLeavesOneMoreUpToTheCap) {
    startWith({});
    auto* bridge = DevCheatWebBridge::Instance();
    ASSERT_NE(bridge, nullptr);
    auto* configs = DiContainer::TryGet<Blendora::Core::Services::IConfigsService>();
    ASSERT_TRUE(configs && configs->GameConfig());
    const int cap = configs->GameConfig()->EnergyCap;
    // Keeps the smallest case below the cap: n = 1 has to give 2 without being cut off.
    ASSERT_GT(cap, 2);
    // With a cap of 100, for example, the inputs 1, 5, 99, 100 and 150 have to give 2, 6, 100, 100
    // and 100. The values sit on both sides of the point where the cap takes over.
    for (const int n : {1, 5, cap - 1, cap, cap + 50}) {
        SCOPED_TRACE(n);
        bridge->SetEnergy(n);
        step();
        EXPECT_EQ(user->Energy().Value(), std::min(n + 1, cap));
    }
}

TEST_F(CheatGame, CheckpointRebuildsTheBoardAndItsGeneratorList) {
    startWith({});
    DevCheatWebBridge::Instance()->ExecuteCheat("checkpoint5");
    // In the running game the checkpoint may finish frames after the command returns, so the test
    // waits for its closing log line before it looks at the board.
    ASSERT_TRUE(stepUntil([&] { return logged("Checkpoint Level 5 applied cleanly."); }, shell_tests::kStateTimeout));
    EXPECT_EQ(user->Level().Value() >= 5, true);
    EXPECT_EQ(field->UnlockedCells.Count(), 25u);
    // The generator list is the new board's generators, each the element on its cell.
    std::set<Blendora::Core::FieldElements::GridPoint> generatorCells;
    for (const auto& [point, element] : field->FieldElements)
        if (element && element->GeneratorParameters()) generatorCells.insert(point);
    // Equal counts, together with the loop below, show that the list and the board hold the same
    // generators: a leftover from the old board would be an extra entry or not the element on its
    // cell.
    ASSERT_EQ(generatorCells.size(), 3u);
    ASSERT_EQ(field->AllGenerators.size(), 3u);
    for (const auto& generator : field->AllGenerators) {
        const auto point = generator->InfoParameters()->LogicPosition();
        SCOPED_TRACE(point.ToString());
        ASSERT_TRUE(field->FieldElements.count(point));
        // Compares pointers: the list must hold the very object on the cell, not one with equal
        // values.
        EXPECT_EQ(field->FieldElements.at(point), generator);
    }
    EXPECT_EQ(field->OpeningGenerator, nullptr);
    EXPECT_TRUE(errorLines().empty());
    // The picture is taken only when the curtain has finished, or it would show the transition
    // instead of the board. Having no curtain counts as finished.
    ASSERT_TRUE(stepUntil([] {
        auto* curtain = Drevikon::UI::ShowcaseTransitionCurtain::Instance();
        return !curtain || !curtain->IsTransitioning();
    }, shell_tests::kStateTimeout));
    step(30);
    shoot("cheats_checkpoint5_540x960");
}

TEST_F(CheatGame, TheShowcaseBoardIsTheOneTheNextStartPlays) {
    startWith({"checkpoint5"});
    ASSERT_TRUE(stepUntil([&] { return logged("Checkpoint Level 5 applied cleanly."); }, shell_tests::kStateTimeout));
    step(30);
    game->quit();
    // The first game is destroyed before the second starts, so what the second one shows can only
    // come from the data folder.
    game.reset();
    // The same data folder: the board's records are what a sandbox start plays from.
    startWith({});
    EXPECT_EQ(field->UnlockedCells.Count(), 25u);
    // The open square covers rows 2 to 6 and columns 1 to 5: {2, 1} is its corner, and {1, 3} lies
    // just above it. The pair shows that the same cells came back, not merely the same number.
    EXPECT_TRUE(field->UnlockedCells.Contains({2, 1}));
    EXPECT_FALSE(field->UnlockedCells.Contains({1, 3}));
    EXPECT_EQ(user->Level().Value() >= 5, true);
    EXPECT_GE(user->SoftCurrency().Value(), 5000);
}

TEST_F(CheatGame, CooldownsOpenEveryGeneratorAndFreeTheOpeningSlot) {
    startWith({});
    auto* generators = DiContainer::TryGet<Blendora::Core::Services::IGeneratorsService>();
    ASSERT_NE(generators, nullptr);
    Blendora::Core::FieldElements::FieldElementPtr closed;
    int count = 0;
    // Counts every generator for the log line expected later, and keeps one that still has open
    // parameters, which marks it as not yet opened.
    for (const auto& [point, element] : field->FieldElements) {
        if (!element || !element->GeneratorParameters()) continue;
        ++count;
        if (element->GeneratorOpenParameters()) closed = element;
    }
    ASSERT_TRUE(closed) << "the starting board has a generator still to be opened";
    generators->TryOpen(closed);
    // The slot has to be taken before the cheat runs; otherwise finding it empty afterwards would
    // prove nothing.
    ASSERT_EQ(field->OpeningGenerator, closed);

    DevCheatWebBridge::Instance()->ExecuteCheat("cooldowns");
    // No wait is needed: the command does its work before it returns, so the line is already in
    // the log.
    EXPECT_TRUE(logged("[DebugCheatService] Fully reset and recharged " + std::to_string(count) + " generators."));
    EXPECT_FALSE(closed->GeneratorOpenParameters());
    // Opened, it no longer holds the one opening slot: another generator may open.
    EXPECT_EQ(field->OpeningGenerator, nullptr);
    // Covers all generators on the board, not just the one that was opening: none may still be
    // charging, and each needs at least one drop ready.
    for (const auto& [point, element] : field->FieldElements)
        if (element && element->GeneratorParameters()) {
            SCOPED_TRACE(point.ToString());
            EXPECT_FALSE(element->GeneratorParameters()->Charging());
            EXPECT_GT(element->GeneratorParameters()->AvailableToDrop(), 0);
        }
}

}  // namespace
