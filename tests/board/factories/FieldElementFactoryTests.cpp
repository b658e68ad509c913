/*
 * Tests the making of board elements from a kind and a cell, from a level entry and from the saved
 * form. The fixture builds a plain chain and a generator chain in a fake configs service, fixes
 * the clock and takes the factory from the container under two pointers to the same object. The
 * interface gives finished elements; the concrete class is needed for CreateFieldElementData,
 * whose data form can be turned into an element later. The checks compare position, chain, lock
 * and generator state.
 */
#include <gtest/gtest.h>

#include <memory>

#include "board/factories/FieldElementFactory.h"
#include "board/field/FieldLogicModel.h"
#include "board/generators/FieldGeneratorElementExtensions.h"
#include "board/services/configs/ConfigProcessor.h"
#include "core/di/DiContainer.h"
#include "tests/board/rules_support/FakeConfigs.h"
#include "tests/support/Globals.h"

namespace {

using namespace Blendora;
using Blendora::SimpleDI::DiContainer;
using Core::Configs::Types::ElementType;
using Core::FieldElements::GridPoint;
using Game::Factories::FieldElement::FieldElementFactory;
using Game::Factories::FieldElement::IFieldElementFactory;
using Game::Helpers::FieldGeneratorElementExtensions;

constexpr std::int64_t Now = 1'700'000'000;

class FieldElementFactoryTest : public testing_support::FreshGlobals {
protected:
    void SetUp() override {
        FreshGlobals::SetUp();
        // A fixed clock makes the start of charging an exact value to compare with; an uncharged
        // generator below is expected to carry Now itself.
        FieldGeneratorElementExtensions::SetCurrentTimeProvider([] { return Now; });
        plain = configs->addChain("plain", 3);
        mills = configs->addChain("mill", 2, ElementType::Generator);
        for (auto& kind : mills->Chain) {
            // MaxDrop is what a full generator has ready, 6 here; MinDrop differs from it, so a
            // mix-up of the two would show.
            kind->GeneratorSettings.MaxDrop = 6;
            kind->GeneratorSettings.MinDrop = 2;
            kind->GeneratorSettings.ChargeTime = 60;
            kind->GeneratorSettings.IsUnlimited = true;
            kind->GeneratorSettings.GenerateItems = {{plain->Chain[0], 1}};
        }
        DiContainer::RegisterInstance<Core::Services::IConfigsService>(configs);
        DiContainer::Register<Game::Field::FieldLogicModel>().AsSingleton();
        DiContainer::RegisterInterfacesFor<Game::Converters::ConfigProcessor>().AsSingleton();
        DiContainer::RegisterInterfacesFor<FieldElementFactory>().AsSingleton();
        DiContainer::PostProcess();
        factory = DiContainer::Get<IFieldElementFactory>();
        concrete = dynamic_cast<FieldElementFactory*>(factory);
    }

    std::shared_ptr<rules_tests::FakeConfigs> configs = std::make_shared<rules_tests::FakeConfigs>();
    rules_tests::EvolutionDataPtr plain, mills;
    IFieldElementFactory* factory = nullptr;
    FieldElementFactory* concrete = nullptr;
};

TEST_F(FieldElementFactoryTest, AKindOnACellTakesItsChainAndStandsThere) {
    auto element = factory->CreateFieldElement(plain->Chain[1], GridPoint(2, 4), true);
    ASSERT_TRUE(element);
    EXPECT_EQ(element->ConfigParameters()->ElementConfig(), plain->Chain[1]);
    // The call names no chain; the factory finds it from the kind, here the second of its chain.
    EXPECT_EQ(element->ConfigParameters()->EvolutionData(), plain);
    EXPECT_EQ(element->InfoParameters()->LogicPosition(), GridPoint(2, 4));
    EXPECT_TRUE(element->InfoParameters()->IsBlocked());
    EXPECT_FALSE(element->GeneratorParameters());
}

TEST_F(FieldElementFactoryTest, NewGeneratorsStartFullOrChargingAndClosedWhenTheyMustOpen) {
    // A full generator has its 6 drops ready and 0 as its charging start; an empty one has 0 drops
    // and starts charging at Now. NeedOpen changes neither number and just adds the opening data.
    const struct {
        const char* name;
        bool charged, needOpen;
        std::int32_t ready;
        std::int64_t chargeStart;
    } cases[] = {
        {"charged", true, false, 6, 0},
        {"charged, must open", true, true, 6, 0},
        {"uncharged", false, false, 0, Now},
        {"uncharged, must open", false, true, 0, Now},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto kind = mills->Chain[0];
        // The kind is shared by the cases, so each sets both flags anew. OpenTime is 300
        // throughout, which leaves NeedOpen alone to decide whether there is opening data.
        kind->GeneratorSettings.Charged = c.charged;
        kind->GeneratorSettings.NeedOpen = c.needOpen;
        kind->GeneratorSettings.OpenTime = 300;

        auto data = concrete->CreateFieldElementData(kind, GridPoint(4, 3), false);
        ASSERT_TRUE(data.GeneratorParameters);
        EXPECT_EQ(data.ConfigParameters->EvolutionId, mills->Id);
        EXPECT_EQ(data.GeneratorParameters->AvailableToDrop, c.ready);
        EXPECT_EQ(data.GeneratorParameters->StartChargingTime, c.chargeStart);
        EXPECT_EQ(data.GeneratorParameters->DroppedElements, 0);
        EXPECT_EQ(data.GeneratorParameters->ChargedCount, 0);
        ASSERT_EQ(data.GeneratorOpenParameters.has_value(), c.needOpen);
        if (c.needOpen) {
            // Zero means closed, with the opening not begun yet.
            EXPECT_EQ(data.GeneratorOpenParameters->StartOpeningTime, 0);
        }

        auto element = factory->CreateFieldElement(kind, GridPoint(4, 3), false);
        ASSERT_TRUE(element);
        ASSERT_TRUE(element->GeneratorParameters());
        EXPECT_EQ(element->GeneratorParameters()->AvailableToDrop(), c.ready);
        EXPECT_EQ(static_cast<bool>(element->GeneratorOpenParameters()), c.needOpen);
    }
}

TEST_F(FieldElementFactoryTest, KindsOutsideTheLevelsChainsAndEmptyEntriesGiveNothing) {
    auto stranger = rules_tests::makeKind("stranger");
    EXPECT_FALSE(factory->CreateFieldElement(stranger, GridPoint(0, 0), false));
    // The data form is still made for a kind without a chain, with the evolution id left empty; a
    // finished element is refused.
    EXPECT_FALSE(concrete->CreateFieldElementData(stranger, GridPoint(0, 0), false).ConfigParameters->EvolutionId);
    EXPECT_FALSE(factory->CreateFieldElement(nullptr, GridPoint(0, 0), false));

    Core::Configs::Data::LevelElementData empty;
    EXPECT_FALSE(factory->CreateFieldElement(empty));
}

TEST_F(FieldElementFactoryTest, ALevelEntryAndASavedFormComeBackAsTheSameElement) {
    Core::Configs::Data::LevelElementData entry;
    entry.Element = plain->Chain[2];
    entry.EvolutionId = plain->Id;
    entry.IsBlocked = true;
    entry.Position = GridPoint(5, 1);
    auto fromEntry = factory->CreateFieldElement(entry);
    ASSERT_TRUE(fromEntry);
    EXPECT_EQ(fromEntry->InfoParameters()->LogicPosition(), GridPoint(5, 1));
    EXPECT_TRUE(fromEntry->InfoParameters()->IsBlocked());

    // Same kind, cell and lock as the entry above, so the two roads must meet in the same config
    // and chain.
    auto saved = concrete->CreateFieldElementData(plain->Chain[2], GridPoint(5, 1), true);
    auto fromSaved = factory->CreateFieldElement(saved);
    ASSERT_TRUE(fromSaved);
    EXPECT_EQ(fromSaved->ConfigParameters()->ElementConfig(), fromEntry->ConfigParameters()->ElementConfig());
    EXPECT_EQ(fromSaved->ConfigParameters()->EvolutionData(), plain);
}

}  // namespace
