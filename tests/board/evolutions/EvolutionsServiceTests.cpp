/*
 * Tests how far a player has got in each evolution chain: the start table, the loading of a saved
 * record, the raising of progress when a kind is produced, and the look-ups of what drops what.
 * The real service runs on a real configs service holding three chains (five breads, three tools
 * in a discovered chain, one mill), while a recording save service notes which saves are asked
 * for. The progress tests first fill the table with CreateEvolutionsProgress or
 * SetupEvolutionsProgress, then compare it whole, order included.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "board/saves/EvolutionsProgressData.h"
#include "board/services/configs/ConfigsService.h"
#include "board/services/evolutions/EvolutionsService.h"
#include "tests/board/support/BoardTestContent.h"
#include "tests/support/Globals.h"

namespace {

using namespace board_test;
using Blendora::SimpleDI::DiContainer;
using Core::Evolutions::EvolutionProgressData;
using Core::Saves::GameSaveType;

class RecordingSaves final : public Core::Services::IGameSaveService {
public:
    engine::Task<> Save(GameSaveType saveType) override {
        requested.push_back(saveType);
        co_return;
    }
    std::vector<GameSaveType> requested;
};

class EvolutionsServiceTest : public testing_support::FreshGlobals {
protected:
    void SetUp() override {
        FreshGlobals::SetUp();
        for (int i = 0; i < 5; ++i) bakery.push_back(regular("bread" + std::to_string(i)));
        for (int i = 0; i < 3; ++i) tools.push_back(regular("tool" + std::to_string(i)));
        mill = generator("mill");
        // The drops name bread0 twice, the mill itself and an empty entry, so the look-ups meet a
        // duplicate, a generator that drops itself and a drop of nothing.
        mill->GeneratorSettings.GenerateItems = {{bakery[0], 5}, {mill, 1}, {bakery[0], 1}, {{}, 1}};
        ASSERT_TRUE(configs->StoreContainer(
            container({chain("bakery", bakery), chain("tools", tools, true), chain("mills", {mill})})));

        DiContainer::RegisterInstance<Core::Services::IConfigsService>(configs);
        DiContainer::RegisterInstance<Core::Services::IGameSaveService>(saves);
        DiContainer::RegisterInterfacesFor<Game::Services::EvolutionsService>().AsSingleton();
        DiContainer::PostProcess();
        service = DiContainer::Get<Core::Services::IEvolutionsService>();
    }

    std::vector<EvolutionProgressData> table() {
        auto data = service->GetData();
        return data->EvolutionsProgress();
    }

    std::vector<ElementConfigPtr> bakery, tools;
    ElementConfigPtr mill;
    std::shared_ptr<Game::Configs::Services::ConfigsService> configs =
        std::make_shared<Game::Configs::Services::ConfigsService>();
    std::shared_ptr<RecordingSaves> saves = std::make_shared<RecordingSaves>();
    Core::Services::IEvolutionsService* service = nullptr;
};

TEST_F(EvolutionsServiceTest, ANewPlayerKnowsEachChainsFirstKindOrAllOfADiscoveredOne) {
    service->CreateEvolutionsProgress();
    // Progress counts known kinds: 1 is the first of a chain, and the discovered tools start with
    // all three.
    EXPECT_EQ(table(), (std::vector<EvolutionProgressData>{{"bakery", 1}, {"tools", 3}, {"mills", 1}}));
    EXPECT_EQ(saves->requested, std::vector{GameSaveType::EvolutionsProgress});
}

TEST_F(EvolutionsServiceTest, ProgressRisesToTheProducedKindAndNeverFalls) {
    Game::Evolutions::EvolutionsProgressData record;
    record.EvolutionsProgress() = {{"bakery", 2}, {"tools", 1}};
    service->SetupEvolutionsProgress(record);

    // The fourth kind, index 3, makes the progress 4; index 1 stands for 2, which is lower and
    // changes nothing.
    service->UpdateProgress(bakery[3]);
    EXPECT_EQ(service->GetEvolutionProgress("bakery"), 4);
    service->UpdateProgress(bakery[1]);
    EXPECT_EQ(service->GetEvolutionProgress("bakery"), 4);
    // A discovered chain is left alone; raising requests no save.
    service->UpdateProgress(tools[2]);
    EXPECT_EQ(service->GetEvolutionProgress("tools"), 1);
    EXPECT_TRUE(saves->requested.empty());
    // And the raised value is what the record gets; "mills", missing from the record, joined it.
    EXPECT_EQ(table(), (std::vector<EvolutionProgressData>{{"bakery", 4}, {"tools", 1}, {"mills", 1}}));
}

TEST_F(EvolutionsServiceTest, AChainMissingFromTheRecordEntersAtItsStartAndMergesRaiseIt) {
    // A record from before "mills" and "tools" were added to the level.
    Game::Evolutions::EvolutionsProgressData record;
    // A chain entered twice, an entry without an id, which is dropped when the record is read, and
    // a chain the level does not have.
    record.EvolutionsProgress() = {{"bakery", 2}, {"bakery", 3}, {std::nullopt, 9}, {"retired", 4}};
    service->SetupEvolutionsProgress(record);
    EXPECT_EQ(service->GetEvolutionProgress("bakery"), 3);  // the later entry wins
    EXPECT_EQ(service->GetEvolutionProgress("tools"), 3);   // discovered: whole
    EXPECT_EQ(service->GetEvolutionProgress("mills"), 1);
    // The mill is the first kind of its chain, which is already at 1, and the stray belongs to no
    // chain, so neither call changes the table.
    service->UpdateProgress(mill);
    service->UpdateProgress(regular("stray"));
    // A chain the level no longer has keeps its entry; the new chains follow the record's.
    EXPECT_EQ(table(), (std::vector<EvolutionProgressData>{{"bakery", 3}, {"retired", 4}, {"tools", 3}, {"mills", 1}}));
    EXPECT_TRUE(saves->requested.empty()) << "the start-up saves the table once, after raising it";
}

TEST_F(EvolutionsServiceTest, AChainTheRecordHoldsKeepsItsProgressAtSetUp) {
    Game::Evolutions::EvolutionsProgressData record;
    // Tools stay at 2 although the chain is discovered and has three kinds: the full start is for
    // chains the record lacks. The record's order is kept, not the level's.
    record.EvolutionsProgress() = {{"mills", 1}, {"tools", 2}, {"bakery", 5}};
    service->SetupEvolutionsProgress(record);
    EXPECT_EQ(table(), (std::vector<EvolutionProgressData>{{"mills", 1}, {"tools", 2}, {"bakery", 5}}));
}

TEST_F(EvolutionsServiceTest, DropTablesAnswerWhatAGeneratorDropsAndWhoDropsAKind) {
    // Drops come back in table order with the duplicate kept and the empty entry left out, while
    // the reverse look-up names the mill once for its two bread entries.
    EXPECT_EQ(service->GetGenerates(mill), (std::vector{bakery[0], mill, bakery[0]}));
    EXPECT_TRUE(service->GetGenerates(bakery[0]).empty());
    EXPECT_EQ(service->GetGeneratedBy(bakery[0]), std::vector{mill});
    EXPECT_EQ(service->GetGeneratedBy(mill), std::vector{mill});
    EXPECT_TRUE(service->GetGeneratedBy(bakery[4]).empty());
    EXPECT_EQ(service->GetEvolutionChain(configs->GetEvolutionData("tools")), tools);
    EXPECT_TRUE(service->GetEvolutionChain(nullptr).empty());
}

}  // namespace
