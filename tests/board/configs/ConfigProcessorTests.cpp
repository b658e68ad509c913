/*
 * Checks the two-way conversion between saved board elements and live ones, and the building of
 * whole board records. The fixture fills a real configs service with five small kinds in three
 * chains, registers it and an empty field model in the dependency container, and takes the
 * processor from there. Tests then feed level entries or saved forms to the processor and compare
 * the result with exact values. Because the clock is fixed, charging and opening times come out as
 * exact numbers.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "board/field/FieldLogicModel.h"
#include "board/generators/FieldGeneratorElementExtensions.h"
#include "board/services/configs/ConfigProcessor.h"
#include "board/services/configs/ConfigsService.h"
#include "tests/board/support/BoardTestContent.h"
#include "tests/support/Globals.h"

namespace {

using namespace board_test;
using Blendora::SimpleDI::DiContainer;
using Core::FieldElements::FieldElementData;
using Core::FieldElements::GridPoint;
using Core::FieldElements::SavedConfigParameters;
using Core::FieldElements::SavedGeneratorOpenParameters;
using Core::FieldElements::SavedGeneratorParameters;
using Core::FieldElements::SavedInfoParameters;
using Game::Helpers::FieldGeneratorElementExtensions;

// Saved times in these tests are written relative to this moment in seconds, so Now - 130 means
// 130 seconds ago.
constexpr std::int64_t Now = 1'800'000'000;

// Gives both generators the same numbers: a full charge of 6, one charge per 60 seconds and 300
// seconds to open. They differ in whether they start charged and whether they must be opened
// first.
ElementGeneratorSettings generatorSettings(bool charged, bool needOpen) {
    auto s = settings(3, 6, 60);
    s.Charged = charged;
    s.NeedOpen = needOpen;
    s.OpenTime = 300;
    return s;
}

// Builds the smallest saved form: kind, chain and position, not blocked and with no generator
// parts. Tests add those parts by hand where they matter.
FieldElementData saved(const std::string& id, const std::optional<std::string>& chainId, GridPoint at) {
    FieldElementData d;
    d.ConfigParameters = SavedConfigParameters{id, chainId};
    d.InfoParameters = SavedInfoParameters{at, false};
    return d;
}

// The order in SetUp matters: the content is stored and the services are registered before
// PostProcess, and the processor is fetched last.
class ConfigProcessorTest : public testing_support::FreshGlobals {
protected:
    void SetUp() override {
        FreshGlobals::SetUp();
        // Replaces the clock the generator code reads, so that charges earned and opening time
        // left depend on Now and not on when the test runs.
        FieldGeneratorElementExtensions::SetCurrentTimeProvider([] { return Now; });
        bun = regular("bun");
        cake = regular("cake");
        coins = regular("coins");
        // The {0} in the description is filled with the consumable's value, so the live element
        // must read "Gives 30 gold."
        coins->CommonSettings.IsConsumable = true;
        coins->CommonSettings.Description = "Gives {0} gold.";
        coins->CommonSettings.ConsumableSettings.Value = 30;
        mill = generator("mill", generatorSettings(true, false));
        oven = generator("oven", generatorSettings(false, true));
        // The drop lists are set after both generators exist, since the mill lists itself as one
        // of its drops.
        mill->GeneratorSettings.GenerateItems = {{bun, 1}, {cake, 3}, {mill, 1}};
        oven->GeneratorSettings.GenerateItems = {{bun, 2}};
        // The oven stands in two chains, so it is listed twice among the producers of bun.
        ASSERT_TRUE(configs->StoreContainer(
            container({chain("bakery", {bun, cake, coins}), chain("tools", {mill, oven}), chain("extra", {oven})})));

        // The test's own instances are registered, so what a test later writes into the model is
        // what the processor reads.
        DiContainer::RegisterInstance<Core::Services::IConfigsService>(configs);
        DiContainer::RegisterInstance<Game::Field::FieldLogicModel>(model);
        DiContainer::RegisterInterfacesFor<Game::Converters::ConfigProcessor>().AsSingleton();
        DiContainer::PostProcess();
        processor = DiContainer::Get<Game::Converters::IConfigProcessor>();
    }

    // The chain id here matches no stored chain. A result that still carries it shows that the id
    // is copied from the level entry and not looked up by kind.
    Core::Configs::Data::LevelElementData entry(const ElementConfigPtr& kind, GridPoint at, bool blocked = false) {
        Core::Configs::Data::LevelElementData e;
        e.Element = kind;
        e.EvolutionId = "as-written";
        e.Position = at;
        e.IsBlocked = blocked;
        return e;
    }

    ElementConfigPtr bun, cake, coins, mill, oven;
    std::shared_ptr<Game::Configs::Services::ConfigsService> configs =
        std::make_shared<Game::Configs::Services::ConfigsService>();
    // GoogleTest builds a new fixture object for each test, so the model starts out fresh every
    // time.
    std::shared_ptr<Game::Field::FieldLogicModel> model = std::make_shared<Game::Field::FieldLogicModel>();
    Game::Converters::IConfigProcessor* processor = nullptr;
};

TEST_F(ConfigProcessorTest, LevelEntriesBecomeSavedFormsWithTheirStartingCharge) {
    auto charged = processor->ConvertToFieldElementData(entry(mill, GridPoint(2, 2), true));
    ASSERT_TRUE(charged.has_value());
    EXPECT_EQ(charged->ConfigParameters, (SavedConfigParameters{"mill", "as-written"}));
    EXPECT_EQ(charged->InfoParameters, (SavedInfoParameters{GridPoint(2, 2), true}));
    // The mill starts charged: 6 charges ready and a charging start of 0, as nothing is being
    // charged. It needs no opening, so that part stays absent.
    EXPECT_EQ(charged->GeneratorParameters, (SavedGeneratorParameters{6, 0, 0, 0}));
    EXPECT_EQ(charged->GeneratorOpenParameters, std::nullopt);

    auto closed = processor->ConvertToFieldElementData(entry(oven, GridPoint(3, 3)));
    // The oven starts with no charges, so its charging starts at the current time. Its opening
    // part is present with a start of 0, which means that opening has not begun.
    EXPECT_EQ(closed->GeneratorParameters, (SavedGeneratorParameters{0, Now, 0, 0}));
    EXPECT_EQ(closed->GeneratorOpenParameters, SavedGeneratorOpenParameters{0});

    auto plain = processor->ConvertToFieldElementData(entry(bun, GridPoint(4, 4)));
    EXPECT_EQ(plain->GeneratorParameters, std::nullopt);
    // A level entry without a kind gives no saved form, and Convert relies on the same rule to
    // skip such entries.
    EXPECT_EQ(processor->ConvertToFieldElementData(entry(nullptr, GridPoint(4, 4))), std::nullopt);
}

TEST_F(ConfigProcessorTest, AnUnknownKindConvertsToNothing) {
    // The chain exists but the kind does not, and a known chain is not enough to make an element.
    EXPECT_EQ(processor->ConvertToFieldElement(saved("not-in-any-chain", "bakery", GridPoint(1, 1))), nullptr);
    FieldElementData noConfig;
    EXPECT_EQ(processor->ConvertToFieldElement(noConfig), nullptr);
}

TEST_F(ConfigProcessorTest, ALiveElementTakesItsKindsTextsChainAndProducers) {
    auto e = processor->ConvertToFieldElement(saved("coins", "bakery", GridPoint(2, 4)));
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->ConfigParameters()->ElementConfig(), coins);
    EXPECT_EQ(e->ConfigParameters()->EvolutionData()->Id, "bakery");
    EXPECT_EQ(e->InfoParameters()->LogicPosition(), GridPoint(2, 4));
    EXPECT_EQ(e->InfoParameters()->Name(), "Kind coins");
    EXPECT_EQ(e->InfoParameters()->Description(), "Gives 30 gold.");
    EXPECT_EQ(e->ProducedByParameters(), nullptr);  // nothing drops coins

    auto b = processor->ConvertToFieldElement(saved("bun", "bakery", GridPoint(2, 5)));
    ASSERT_NE(b->ProducedByParameters(), nullptr);
    // Producers follow the order of the chains and their kinds: the mill and the oven from
    // "tools", then the oven again from "extra". Repeats are kept.
    EXPECT_EQ(b->ProducedByParameters()->Elements(), (std::vector{mill, oven, oven}));

    // A generator that drops itself is not among its own producers.
    auto m = processor->ConvertToFieldElement(saved("mill", "tools", GridPoint(2, 6)));
    // Only the mill drops the mill, so once it is left out no producers remain, and the result is
    // null and not an empty list.
    EXPECT_EQ(m->ProducedByParameters(), nullptr);
    ASSERT_NE(m->ProduceParameters(), nullptr);
    // The self-drop is left out of the producers only; the list of what the mill produces still
    // has all three entries, with their weights.
    ASSERT_EQ(m->ProduceParameters()->Elements().size(), 3u);
    EXPECT_EQ(m->ProduceParameters()->Elements()[1].Config, cake);
    EXPECT_EQ(m->ProduceParameters()->Elements()[1].Possibility, 3);
}

TEST_F(ConfigProcessorTest, SavedGeneratorFieldsApplyOnlyWhereTheKindStillWantsThem) {
    auto regularWithCharge = saved("bun", "bakery", GridPoint(1, 1));
    // A bun is no generator, so charge and opening data in its save must be ignored without
    // failing the load.
    regularWithCharge.GeneratorParameters = SavedGeneratorParameters{4, Now - 10, 1, 0};
    regularWithCharge.GeneratorOpenParameters = SavedGeneratorOpenParameters{Now};
    auto bunElement = processor->ConvertToFieldElement(regularWithCharge);
    EXPECT_EQ(bunElement->GeneratorParameters(), nullptr);
    EXPECT_EQ(bunElement->GeneratorOpenParameters(), nullptr);
    EXPECT_EQ(bunElement->ProduceParameters(), nullptr);

    // The mill no longer needs opening: its saved opening is dropped and it is open.
    auto millSaved = saved("mill", "tools", GridPoint(1, 2));
    // At 60 seconds per charge, 130 seconds give two whole charges (120 seconds). The remaining 10
    // count towards the next one, so the start moves from Now - 130 to Now - 10.
    millSaved.GeneratorParameters = SavedGeneratorParameters{0, Now - 130, 0, 0};
    millSaved.GeneratorOpenParameters = SavedGeneratorOpenParameters{0};
    auto millElement = processor->ConvertToFieldElement(millSaved);
    EXPECT_EQ(millElement->GeneratorOpenParameters(), nullptr);
    // And it was brought up to the clock.
    EXPECT_EQ(millElement->GeneratorParameters()->ChargedCount(), 2);
    EXPECT_EQ(millElement->GeneratorParameters()->StartChargingTime(), Now - 10);

    auto ovenSaved = saved("oven", "tools", GridPoint(1, 3));
    ovenSaved.GeneratorParameters = SavedGeneratorParameters{6, 0, 0, 0};
    ovenSaved.GeneratorOpenParameters = SavedGeneratorOpenParameters{Now - 100};
    auto ovenElement = processor->ConvertToFieldElement(ovenSaved);
    ASSERT_NE(ovenElement->GeneratorOpenParameters(), nullptr);
    // Opening takes 300 seconds and began 100 seconds ago, so 200 are left.
    EXPECT_FLOAT_EQ(ovenElement->GeneratorOpenParameters()->RemainingTime().Value(), 200.0f);
}

TEST_F(ConfigProcessorTest, AnElementWithoutAChainKeepsThatAcrossSaves) {
    // The kind is known but its chain is not. The element is kept without a chain, unlike an
    // unknown kind, which gives no element.
    auto lost = processor->ConvertToFieldElement(saved("bun", "retired-chain", GridPoint(3, 3)));
    ASSERT_NE(lost, nullptr);
    EXPECT_EQ(lost->ConfigParameters()->EvolutionData(), nullptr);
    FieldElementData again = processor->ConvertToFieldElementData(lost);
    EXPECT_EQ(again.ConfigParameters, (SavedConfigParameters{"bun", ""}));
    auto reloaded = processor->ConvertToFieldElement(again);
    EXPECT_EQ(reloaded->ConfigParameters()->EvolutionData(), nullptr);
}

TEST_F(ConfigProcessorTest, LiveAndSavedFormsRoundTrip) {
    auto ovenSaved = saved("oven", "tools", GridPoint(5, 2));
    ovenSaved.InfoParameters->IsBlocked = true;
    // Only 30 of the 60 seconds have passed, so no whole charge is due and bringing the generator
    // up to the clock changes nothing. That is what lets the saved form come back equal.
    ovenSaved.GeneratorParameters = SavedGeneratorParameters{2, Now - 30, 0, 0};
    ovenSaved.GeneratorOpenParameters = SavedGeneratorOpenParameters{0};
    auto live = processor->ConvertToFieldElement(ovenSaved);
    EXPECT_EQ(processor->ConvertToFieldElementData(live), ovenSaved);
}

TEST_F(ConfigProcessorTest, TheBoardRecordHasTheLevelsSizeTheOpenCellsAndEveryElement) {
    model->FieldWidth = 3;
    model->FieldHeight = 4;
    // The cells and the elements are both added with (4, 3) first. The record keeps that order for
    // the unlocked cells but lists the elements with (2, 2) first.
    model->UnlockedCells.Add(GridPoint(4, 3));
    model->UnlockedCells.Add(GridPoint(2, 2));
    auto second = processor->ConvertToFieldElement(saved("cake", "bakery", GridPoint(4, 3)));
    auto first = processor->ConvertToFieldElement(saved("bun", "bakery", GridPoint(2, 2)));
    model->FieldElements[GridPoint(4, 3)] = second;
    model->FieldElements[GridPoint(2, 2)] = first;

    Game::Field::FieldData record = processor->BuildLevel();
    // The model's 3 by 4 becomes 7 by 9 in the record, which fits twice the value plus one: 2 * 3
    // + 1 and 2 * 4 + 1.
    EXPECT_EQ(record.FieldWidth, 7);
    EXPECT_EQ(record.FieldHeight, 9);
    EXPECT_EQ(record.UnlockedCells, (std::vector{GridPoint(4, 3), GridPoint(2, 2)}));
    ASSERT_TRUE(record.SavedElementsData.has_value());
    EXPECT_EQ(*record.SavedElementsData, (std::vector{saved("bun", "bakery", GridPoint(2, 2)),
                                                     saved("cake", "bakery", GridPoint(4, 3))}));
}

TEST_F(ConfigProcessorTest, ALevelConvertsToItsStartingRecord) {
    Core::Configs::LevelConfig level;
    level.FieldWidth = 7;
    level.FieldHeight = 9;
    // The middle entry has no kind and is skipped, so three entries give two saved elements and
    // the mill moves up to index 1.
    level.FieldElementsData = {entry(bun, GridPoint(2, 2)), entry(nullptr, GridPoint(3, 3)), entry(mill, GridPoint(4, 4))};
    Game::Field::FieldData record = processor->Convert(level);
    EXPECT_EQ(record.FieldWidth, 7);
    ASSERT_EQ(record.SavedElementsData->size(), 2u);
    EXPECT_EQ((*record.SavedElementsData)[1].ConfigParameters->ElementId, "mill");
}

}  // namespace
