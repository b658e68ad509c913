// The game's own configuration content: it must load cleanly and hang together.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "core/config/ConfigsLoader.h"
#include "core/config/Guid.h"
#include "core/config/effects/JumpEffectConfig.h"
#include "core/config/effects/MoveEffectConfig.h"
#include "core/config/effects/MoveToUiEffectConfig.h"
#include "engine/log/Log.h"
#include "engine/resources/Resources.h"
#include "tests/support/TempDir.h"

using namespace Blendora::Core::Configs;
using Blendora::Core::FieldElements::GridPoint;
using Elements::ElementConfig;
using Elements::ElementConfigPtr;
using Types::ConsumableTargetType;
using Types::ElementType;

namespace {

// Loads the real resources once and lets all tests read the same container. The tests must treat
// it as read-only, as a change would leak into the others.
class ShippedContent : public ::testing::Test {
protected:
    // Runs once before the first test of the suite. The root is restored right after loading, so
    // the tests work on objects in memory and not on files.
    static void SetUpTestSuite() {
        const auto previous = engine::Resources::root();
        engine::Resources::setRoot(testing_support::resourcesDir());
        engine::LogCapture log;
        container = ConfigsLoader::LoadContainer();
        // Copied out because the capture ends with this function, while the entries are checked
        // later in a test of their own.
        logged = log.entries();
        engine::Resources::setRoot(previous);
    }
    // Static members would otherwise keep the whole graph alive until the program exits.
    static void TearDownTestSuite() { container.reset(); }

    // Dereferences the level, its scheme and the chain list without checks. All of them must have
    // loaded, which LoadsWithoutASingleWarning asserts.
    static const std::vector<Data::EvolutionDataPtr>& chains() {
        return *container->LevelConfig->EvolutionsScheme->Evolution();
    }
    // The chain each kind stands in; a kind in two chains is reported by its test.
    static std::map<const ElementConfig*, const Data::EvolutionData*> chainOf() {
        std::map<const ElementConfig*, const Data::EvolutionData*> result;
        // emplace keeps the first entry, so a kind in two chains maps to the earlier one. The raw
        // pointers are valid as long as the container lives.
        for (const auto& chain : chains())
            for (const auto& kind : chain->Chain) result.emplace(kind.get(), chain.get());
        return result;
    }

    static inline std::shared_ptr<Blendora::Game::Configs::ConfigsContainer> container;
    static inline std::vector<engine::LogEntry> logged;
};

}  // namespace

TEST_F(ShippedContent, LoadsWithoutASingleWarning) {
    ASSERT_TRUE(container);
    // Reports each logged entry as its own failure, so one run shows all the content problems
    // together.
    for (const auto& entry : logged) ADD_FAILURE() << entry.text;
    ASSERT_TRUE(container->GameConfig && container->IconsConfig && container->InventoryConfig &&
                container->LevelConfig && container->LevelUpConfig && container->HintsConfig);
    ASSERT_TRUE(container->LevelConfig->EvolutionsScheme && container->LevelConfig->EvolutionsScheme->Evolution());
}

TEST_F(ShippedContent, EveryKindHasAFixedUniqueGuidAndTexts) {
    std::set<std::string> ids;
    for (const auto& kind : container->Elements) {
        const std::string id = kind->Id();
        EXPECT_TRUE(Guid::IsGuidText(id)) << id;
        // insert returns false in second when the id is already there, which is how repeats are
        // found here and in the tests below.
        EXPECT_TRUE(ids.insert(id).second) << "duplicate " << id;
        EXPECT_FALSE(kind->CommonSettings.Name.empty()) << id;
        EXPECT_FALSE(kind->CommonSettings.Description.empty()) << id;
        EXPECT_FALSE(kind->CommonSettings.Icon.empty()) << id;
    }
    std::set<std::string> chainIds;
    for (const auto& chain : chains()) {
        EXPECT_TRUE(Guid::IsGuidText(chain->Id)) << chain->Name;
        EXPECT_TRUE(chainIds.insert(chain->Id).second) << chain->Name;
        // Kinds and chains must not share an id either, so a given id stands for one thing only.
        EXPECT_FALSE(ids.count(chain->Id)) << chain->Name;
    }
}

TEST_F(ShippedContent, EveryKindStandsInExactlyOneChainOfDistinctTiers) {
    std::map<const ElementConfig*, int> uses;
    for (const auto& chain : chains()) {
        ASSERT_FALSE(chain->Chain.empty()) << chain->Name;
        std::set<const ElementConfig*> tiers;
        for (const auto& kind : chain->Chain) {
            ASSERT_TRUE(kind) << chain->Name;
            // Catches a repeat within one chain; the uses count below catches a kind shared
            // between chains.
            EXPECT_TRUE(tiers.insert(kind.get()).second) << chain->Name << " repeats " << kind->CommonSettings.Name;
            ++uses[kind.get()];
            // A chain holds one sort of kind: items, consumables or generators.
            EXPECT_EQ(kind->Type, chain->Chain.front()->Type) << chain->Name;
            EXPECT_EQ(kind->CommonSettings.IsConsumable, chain->Chain.front()->CommonSettings.IsConsumable) << chain->Name;
        }
    }
    // Looking up a kind that no chain holds creates an entry of 0, so strays fail this check just
    // as kinds used twice do.
    for (const auto& kind : container->Elements) EXPECT_EQ(uses[kind.get()], 1) << kind->CommonSettings.Name;
}

TEST_F(ShippedContent, HasThemedChainsOfEightToTwelveTiers) {
    int themed = 0;
    for (const auto& chain : chains()) {
        const auto& first = chain->Chain.front();
        // Judges a chain by its first kind, which is enough because the test above demands that
        // all kinds in a chain be of one sort. Generator and consumable chains have no length
        // rule.
        if (first->Type != ElementType::Regular || first->CommonSettings.IsConsumable) continue;
        ++themed;
        EXPECT_GE(chain->Chain.size(), 8u) << chain->Name;
        EXPECT_LE(chain->Chain.size(), 12u) << chain->Name;
        EXPECT_FALSE(chain->Name.empty());
        EXPECT_FALSE(chain->Description.empty());
    }
    EXPECT_GE(themed, 6);
}

TEST_F(ShippedContent, EveryGeneratorDropsKindsOfTheLevel) {
    const auto owner = chainOf();
    int unlimited = 0;
    for (const auto& kind : container->Elements) {
        if (kind->Type != ElementType::Generator) continue;
        const auto& settings = kind->GeneratorSettings;
        SCOPED_TRACE(kind->CommonSettings.Name);
        // Counts generators that never run out; the content needs at least three of them.
        unlimited += settings.IsUnlimited ? 1 : 0;
        ASSERT_FALSE(settings.GenerateItems.empty());
        for (const auto& row : settings.GenerateItems) {
            const auto drop = row.Element();
            ASSERT_TRUE(drop);
            // A row with possibility 0 could never be drawn and would only be clutter in the
            // table.
            EXPECT_GT(row.Possibility, 0);
            // A dropped kind outside all chains would have no next tier to merge into.
            EXPECT_TRUE(owner.count(drop.get())) << drop->CommonSettings.Name << " stands in no chain";
        }
        EXPECT_GE(settings.MinDrop, 1);
        // The range may be a single value, such as 2 to 2, but not reversed.
        EXPECT_GE(settings.MaxDrop, settings.MinDrop);
        EXPECT_GT(settings.ChargeTime, 0);
        // Stack is checked only for limited generators, and OpenTime only for those that must be
        // opened, so content may leave them unset elsewhere.
        if (!settings.IsUnlimited) {
            EXPECT_GE(settings.Stack, 1);
        }
        if (settings.NeedOpen) {
            EXPECT_GT(settings.OpenTime, 0);
        }
    }
    EXPECT_GE(unlimited, 3);
}

TEST_F(ShippedContent, ConsumablesCoverGoldVtarnelEnergyAndSplitters) {
    // Collects the distinct targets; several consumables may share one, and each of the four
    // listed below needs at least one.
    std::set<ConsumableTargetType> targets;
    for (const auto& kind : container->Elements) {
        if (!kind->CommonSettings.IsConsumable) continue;
        targets.insert(kind->CommonSettings.ConsumableSettings.Target);
        EXPECT_GT(kind->CommonSettings.ConsumableSettings.Value, 0) << kind->CommonSettings.Name;
        // The description is a format filled with the consumable's value.
        EXPECT_NE(kind->CommonSettings.Description.find("{0}"), std::string::npos) << kind->CommonSettings.Name;
    }
    for (auto target : {ConsumableTargetType::SoftCurrency, ConsumableTargetType::HardCurrency,
                        ConsumableTargetType::Energy, ConsumableTargetType::Splitter})
        EXPECT_TRUE(targets.count(target)) << static_cast<int>(target);
}

TEST_F(ShippedContent, StartingBoardFitsTheOpenBlockOfASevenByNineBoard) {
    const auto& level = *container->LevelConfig;
    EXPECT_EQ(level.FieldWidth, 7);
    EXPECT_EQ(level.FieldHeight, 9);
    const auto owner = chainOf();
    std::set<GridPoint> taken;
    int generators = 0;
    for (const auto& entry : level.FieldElementsData) {
        ASSERT_TRUE(entry.Element);
        SCOPED_TRACE(entry.Element->CommonSettings.Name);
        // Rows 2-6, columns 2-4 are open on a fresh board; anything else would be moved.
        EXPECT_GE(entry.Position.X(), 2);
        EXPECT_LE(entry.Position.X(), 6);
        EXPECT_GE(entry.Position.Y(), 2);
        EXPECT_LE(entry.Position.Y(), 4);
        // Two entries on the same cell would fail here, since the set refuses the second point.
        EXPECT_TRUE(taken.insert(entry.Position).second);
        ASSERT_TRUE(owner.count(entry.Element.get()));
        // The level file states the chain id next to the element. The two must agree, or the entry
        // would claim a chain its kind does not stand in.
        EXPECT_EQ(entry.EvolutionId, owner.at(entry.Element.get())->Id);
        generators += entry.Element->Type == ElementType::Generator ? 1 : 0;
    }
    EXPECT_GE(generators, 3);
    // Rows 2 to 6 and columns 2 to 4 make 5 x 3 = 15 cells, so at most 14 may be taken at the
    // start.
    EXPECT_LT(taken.size(), 15u) << "the open block needs free cells for the first drops";
}

TEST_F(ShippedContent, LevelUpTableHasThirtyLevelsWithPrizes) {
    const auto& levels = container->LevelUpConfig->LevelUp;
    ASSERT_GE(levels.size(), 30u);
    const auto owner = chainOf();
    for (size_t i = 0; i < levels.size(); ++i) {
        // Traces count from 1, so a failure at index 0 is reported as 1.
        SCOPED_TRACE(i + 1);
        EXPECT_GT(levels[i].Experience, 0);
        if (i > 0) {
            // Each step may cost the same as the one before but never less. The first has no
            // predecessor and is only checked to be above 0.
            EXPECT_GE(levels[i].Experience, levels[i - 1].Experience);
        }
        ASSERT_FALSE(levels[i].Bonuses.empty());
        // The null check comes first, so a prize that did not resolve fails without being looked
        // up.
        for (const auto& prize : levels[i].Bonuses) EXPECT_TRUE(prize && owner.count(prize.get()));
    }
}

TEST_F(ShippedContent, GameInventoryHintsAndIconsAreSet) {
    const auto& game = *container->GameConfig;
    EXPECT_GT(game.EnergyCap, 0);
    EXPECT_GT(game.EnergyRestoreTime, 0);
    EXPECT_GT(game.SaveInterval, 0.0f);
    EXPECT_GT(container->InventoryConfig->InitialCapacity, 0);
    EXPECT_FALSE(container->InventoryConfig->PaidCells.empty());
    for (const auto& cell : container->InventoryConfig->PaidCells) EXPECT_GT(cell.Amount, 0);
    EXPECT_GT(container->HintsConfig->Interval, 0.0f);
    std::set<Types::CurrencyType> icons;
    for (const auto& icon : container->IconsConfig->InfoPanelCurrencyIcons) icons.insert(icon.CurrencyType);
    // The set folds repeated currencies together, so 4 means four different currencies have an
    // icon, not merely four rows.
    EXPECT_EQ(icons.size(), 4u);
    std::set<ElementType> prefabs;
    // One prefab per element type: a second row for a type would leave it unclear which one to
    // create.
    for (const auto& prefab : container->Prefabs) EXPECT_TRUE(prefabs.insert(prefab.Type).second);
    EXPECT_EQ(prefabs.size(), 2u);
}

TEST_F(ShippedContent, EffectConfigsExistUnderTheirNamesAndClasses) {
    std::map<std::string, Effects::EffectConfigPtr> byName;
    // Effects are looked up by name, so a repeated name would hide one of them.
    for (const auto& effect : container->EffectConfigs) EXPECT_TRUE(byName.emplace(effect->Name, effect).second);
    // For a missing name, operator[] adds a null pointer and the cast yields null, as it does for
    // a wrong class. The ASSERT_TRUE below therefore covers both faults.
    auto move = std::dynamic_pointer_cast<Effects::MoveEffectConfig>(byName["Move Element"]);
    auto jump = std::dynamic_pointer_cast<Effects::JumpEffectConfig>(byName["Jump Element"]);
    auto toUi = std::dynamic_pointer_cast<Effects::MoveToUiEffectConfig>(byName["Move To UI"]);
    auto toStock = std::dynamic_pointer_cast<Effects::MoveToUiEffectConfig>(byName["Move To Stock"]);
    ASSERT_TRUE(move && jump && toUi && toStock);
    // The casts give the list one element type; the pointers come from three different classes.
    for (const Effects::EffectConfig* e : {static_cast<Effects::EffectConfig*>(move.get()),
                                           static_cast<Effects::EffectConfig*>(jump.get()),
                                           static_cast<Effects::EffectConfig*>(toUi.get()),
                                           static_cast<Effects::EffectConfig*>(toStock.get())})
        EXPECT_GT(e->Duration, 0.0f) << e->Name;
    // Curves are offsets: a move and a jump end where they aimed, at their own scale.
    EXPECT_FLOAT_EQ(move->PositionYCurve.evaluate(1.0f), 0.0f);
    EXPECT_FLOAT_EQ(move->ScaleCurve.evaluate(1.0f), 0.0f);
    // Sampled partway to make sure the curve really lifts the element; a flat curve at 0 would
    // pass the end check alone.
    EXPECT_GT(move->PositionYCurve.evaluate(0.5f), 0.0f);
    EXPECT_FLOAT_EQ(jump->CurveY.evaluate(1.0f), 0.0f);
    EXPECT_GT(jump->CurveY.evaluate(0.4f), 0.0f);
}

TEST_F(ShippedContent, SchemeGraphConnectsExistingNodes) {
    const auto& data = *container->LevelConfig->EvolutionsScheme->SchemeData;
    // Holds the ids of element and evolution nodes together, because an edge may name either sort
    // and its id has to be unambiguous.
    std::set<std::string> nodes;
    for (const auto& node : data.ElementsNodesData) {
        EXPECT_TRUE(node->ElementConfig());
        EXPECT_TRUE(nodes.insert(node->Id()).second);
    }
    for (const auto& node : data.EvolutionsNodesData) EXPECT_TRUE(nodes.insert(node->Id()).second);
    // Compares counts only: as many element nodes as kinds, and as many evolution nodes as chains.
    EXPECT_EQ(data.ElementsNodesData.size(), container->Elements.size());
    EXPECT_EQ(data.EvolutionsNodesData.size(), data.EvolutionsData.size());
    for (const auto& edge : data.Edges) {
        // Both ends of an edge must be known nodes, so a node removed from the scheme without its
        // edges shows up here.
        EXPECT_TRUE(nodes.count(edge.OutputNodeID)) << edge.OutputNodeID;
        EXPECT_TRUE(nodes.count(edge.InputNodeID)) << edge.InputNodeID;
    }
}
