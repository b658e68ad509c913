/*
 * Checks the labour rules that work without a running service: tool tiers, yield and chance
 * formulas, config lookup, the labour preview and the shipped config database. The formula tests
 * run tables of inputs through static functions, with rows at and beyond the ends of each range.
 * Lookup and preview tests build small databases, Morbles and loadouts by hand, using the free
 * helpers of LabourRig.h but not its fixture. The last test walks the shipped database against the
 * starter roster and each pairing of class and part type.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "roster/graphql/StarterRoster.h"
#include "roster/labour/MorbleLaborAffinityService.h"
#include "roster/labour/ShippedPartLabor.h"
#include "tests/roster/labour/LabourRig.h"

using namespace labour_test;
using Configs::LaborResourceType;
using Configs::MorblePartLaborConfigSO;
using Configs::MorblePartLaborDatabaseSO;
using Configs::MorblePartStageConfig;
using Equipment::MorbleEquipmentSlotType;
using Model::MorblePartType;
using Services::MorbleLaborAffinityService;

namespace {

// The config has no stages, so it serves lookup tests only; name, type and id are what the
// database builds its keys from.
Configs::MorblePartLaborConfigPtr config(std::string name, MorblePartType type, std::string id = {}) {
    auto c = std::make_shared<MorblePartLaborConfigSO>();
    c->partName = std::move(name);
    c->partType = type;
    c->partId = std::move(id);
    return c;
}

// The tier is stored as itemLevel and both bonuses are percents. Setting slotType does not equip
// the tool: the caller still names the slot in SetSlot, and should name the same one.
Equipment::MorbleEquipmentItemPtr tool(MorbleEquipmentSlotType slot, int32_t tier, float yield, float lucky) {
    auto item = std::make_shared<Equipment::MorbleEquipmentItem>();
    item->id = "tool";
    item->slotType = slot;
    item->itemLevel = tier;
    item->yieldBonusPercent = yield;
    item->luckyProcBonusPercent = lucky;
    return item;
}

}  // namespace

TEST(LabourTiers, TierRangesByStageAndCollectible) {
    struct Case {
        int stage;
        bool collectible;
        int level;
        int max;
    };
    // Stages below 0 act as stage 0 and those above 5 as stage 5. The last two rows are also stage
    // 0, but as collectibles of level 1 and 2 they reach tier 9 and 10 instead of 5.
    for (const Case c : {Case{-3, false, 0, 5}, Case{0, false, 0, 5}, Case{1, false, 0, 7}, Case{2, false, 0, 8},
                         Case{3, false, 0, 8}, Case{4, false, 0, 9}, Case{5, false, 0, 10}, Case{12, false, 0, 10},
                         Case{0, true, 1, 9}, Case{0, true, 2, 10}}) {
        const auto range = MorblePartStageConfig::GetTierRange(c.stage, c.collectible, c.level);
        EXPECT_EQ(range, std::make_pair(4, c.max)) << "stage " << c.stage << " collectible " << c.collectible;
        // The function exists on both classes and the two must agree, so a change to one table has
        // to show up in the other.
        EXPECT_EQ(MorblePartLaborConfigSO::GetTierRange(c.stage, c.collectible, c.level), range);
    }
}

TEST(LabourTiers, ToolChanceBonusByTier) {
    // Tiers outside 4 to 10 earn nothing: 3 and 11 give 0 and are not moved to the nearest valid
    // tier.
    const std::pair<int, float> table[] = {{3, 0.0f}, {4, 2.0f}, {5, 2.5f}, {6, 3.0f}, {7, 4.0f},
                                           {8, 5.0f}, {9, 7.0f}, {10, 9.0f}, {11, 0.0f}};
    for (auto [tier, bonus] : table) {
        EXPECT_FLOAT_EQ(MorblePartStageConfig::GetToolChanceBonus(tier), bonus) << tier;
        EXPECT_FLOAT_EQ(MorbleLaborAffinityService::GetToolChanceBonus(tier), bonus) << tier;
    }
}

TEST(LabourFormulas, DefaultsAndSlotPairing) {
    // The range is 5 to 15 per level, with level 0 counted as 1, so level 7 gives 35 to 105.
    EXPECT_EQ(MorbleLaborAffinityService::CalculatePartYieldRange(0), std::make_pair(5, 15));
    EXPECT_EQ(MorbleLaborAffinityService::CalculatePartYieldRange(7), std::make_pair(35, 105));
    EXPECT_FLOAT_EQ(MorbleLaborAffinityService::CalculatePartBaseChance(5), 1.5f);  // real division
    // Levels below 1 count as 1 here too: 1 + 1 / 10 = 1.1.
    EXPECT_FLOAT_EQ(MorbleLaborAffinityService::CalculatePartBaseChance(-2), 1.1f);
    // The last pair casts 9, which is none of the six types listed before it, to show that an
    // unknown type falls back to the Helmet slot.
    const std::pair<MorblePartType, MorbleEquipmentSlotType> pairs[] = {
        {MorblePartType::Eyes, MorbleEquipmentSlotType::Helmet},   {MorblePartType::Ears, MorbleEquipmentSlotType::Provisions},
        {MorblePartType::Mouth, MorbleEquipmentSlotType::Armor},   {MorblePartType::Horn, MorbleEquipmentSlotType::Backpack},
        {MorblePartType::Back, MorbleEquipmentSlotType::Gloves},   {MorblePartType::Tail, MorbleEquipmentSlotType::Boots},
        {static_cast<MorblePartType>(9), MorbleEquipmentSlotType::Helmet}};
    for (auto [type, slot] : pairs) EXPECT_EQ(MorbleLaborAffinityService::MapPartTypeToSlot(type), slot);
}

TEST(LabourFormulas, MaxAllowedItemTier) {
    EXPECT_EQ(MorbleLaborAffinityService::GetMaxAllowedItemTier(nullptr), 5);
    // Without a part list the Morble counts as stage 0.
    EXPECT_EQ(MorbleLaborAffinityService::GetMaxAllowedItemTier(morbleWith("a", 1, {}).get()), 5);
    // This table is not the one behind GetTierRange: stage 3 already allows tier 10 here, while
    // the range above stops at 8. The Eyes part stays at stage 0, so the other part's higher stage
    // decides.
    const std::pair<int, int> byStage[] = {{-1, 5}, {0, 5}, {1, 7}, {2, 8}, {3, 10}, {9, 10}};
    for (auto [stage, tier] : byStage)
        EXPECT_EQ(MorbleLaborAffinityService::GetMaxAllowedItemTier(
                      morbleWith("a", 1, {part(MorblePartType::Eyes), part(MorblePartType::Tail, "", stage)}).get()),
                  tier)
            << stage;
    auto special = morbleWith("s", 1, {part(MorblePartType::Eyes)});
    // A special type lifts the limit to 10 although the only part is at stage 0.
    special->parts[0].specialType = "mystic";
    EXPECT_EQ(MorbleLaborAffinityService::GetMaxAllowedItemTier(special.get()), 10);
}

TEST(LabourDatabase, TypedKeysFindEachAndTheBareNameFindsTheFirst) {
    MorblePartLaborDatabaseSO db({config("Twin", MorblePartType::Horn), config("Twin", MorblePartType::Tail),
                                  config("Other", MorblePartType::Back, "id-7")});
    // Lookups ignore case. The type in the key is what tells the two configs named "Twin" apart;
    // the bare name returns the one listed first.
    EXPECT_EQ(db.GetPart(MorblePartType::Horn, "twin")->partType, MorblePartType::Horn);
    EXPECT_EQ(db.GetPart(MorblePartType::Tail, "TWIN")->partType, MorblePartType::Tail);
    EXPECT_EQ(db.GetPart("Twin")->partType, MorblePartType::Horn);
    // No typed key for Eyes: the bare name finds a config of another type.
    EXPECT_EQ(db.GetPart(MorblePartType::Eyes, "Twin")->partType, MorblePartType::Horn);
    EXPECT_EQ(db.GetPart("ID-7")->partName, "Other");
    // The typed key can also be passed as plain text, in the form type, hyphen, name.
    EXPECT_EQ(db.GetPart("horn-twin")->partType, MorblePartType::Horn);
    EXPECT_EQ(db.GetPart(""), nullptr);
    EXPECT_EQ(db.GetPart(MorblePartType::Horn, ""), nullptr);
    EXPECT_EQ(db.GetPart("nobody"), nullptr);
    EXPECT_EQ(db.GetPartsByType(MorblePartType::Tail).size(), 1u);
    EXPECT_EQ(db.TotalCount(), 3);
    // Replacing the list must rebuild the lookup keys as well; otherwise the old name would still
    // be found and the new one would not.
    db.SetPartsList({config("Fresh", MorblePartType::Eyes)});
    EXPECT_EQ(db.GetPart("Twin"), nullptr);
    EXPECT_NE(db.GetPart("fresh"), nullptr);
}

TEST(LabourPreview, ALevelZeroHornGathersIronAndAHalfTool) {
    auto horn = morbleWith("h", 0, {part(MorblePartType::Horn)});
    // Without a database the default formulas apply. Level 0 is raised to 1, which gives the 5 to
    // 15 iron checked below.
    auto summary = MorbleLaborAffinityService::CalculateMorbleLaborSummary(horn.get(), nullptr, nullptr);
    EXPECT_EQ(summary.morbleLevel, 1);
    ASSERT_EQ(summary.resources.size(), 1u);
    const auto* iron = summary.resources.find(LaborResourceType::OreIron);
    ASSERT_NE(iron, nullptr);
    EXPECT_EQ(iron->minYield, 5);
    EXPECT_EQ(iron->maxYield, 15);

    Equipment::MorbleEquippedLoadout loadout;
    // The tool counts because Backpack is the slot paired with Horn, and its 50 percent scales
    // both ends of the range.
    loadout.SetSlot(MorbleEquipmentSlotType::Backpack, tool(MorbleEquipmentSlotType::Backpack, 5, 50.0f, 0.0f));
    summary = MorbleLaborAffinityService::CalculateMorbleLaborSummary(horn.get(), &loadout, nullptr);
    // Looked up again because the assignment above replaced the container the old pointer referred
    // to.
    iron = summary.resources.find(LaborResourceType::OreIron);
    ASSERT_NE(iron, nullptr);
    EXPECT_EQ(iron->minYield, 8);   // 7.5 to even
    EXPECT_EQ(iron->maxYield, 22);  // 22.5 to even
    EXPECT_FLOAT_EQ(iron->equippedBonusPercent, 50.0f);
    EXPECT_EQ(summary.equippedToolsCount, 1);
}

TEST(LabourPreview, EyesCountAsChanceWithTheirHelmetTool) {
    // At level 10 each chance part starts at 1 + 10 / 10 = 2 percent. Each Mouth gathers 50 to
    // 150, and the two share one vegetable entry of 100 to 300.
    auto m = morbleWith("e", 10, {part(MorblePartType::Eyes), part(MorblePartType::Ears), part(MorblePartType::Mouth),
                                  part(MorblePartType::Mouth)});
    Equipment::MorbleEquippedLoadout loadout;
    // The tool's yield bonus of 10 changes nothing here: its slot belongs to Eyes, which gather
    // nothing, so the vegetables stay at their plain range.
    loadout.SetSlot(MorbleEquipmentSlotType::Helmet, tool(MorbleEquipmentSlotType::Helmet, 2, 10.0f, 1.5f));
    const auto summary = MorbleLaborAffinityService::CalculateMorbleLaborSummary(m.get(), &loadout, nullptr);
    EXPECT_EQ(summary.chancePartsCount, 2);
    EXPECT_EQ(summary.gatheringPartsCount, 2);
    EXPECT_EQ(summary.equippedToolsCount, 1);
    // Eyes: 2 + tier bonus of max(2, 4) = 2 + lucky 1.5; Ears: 2.
    EXPECT_FLOAT_EQ(summary.totalLuckyChancePercent, 2.0f + 2.0f + 1.5f + 2.0f);
    const auto* veg = summary.resources.find(LaborResourceType::CropFreshVegetables);
    ASSERT_NE(veg, nullptr);
    EXPECT_EQ(veg->partCount, 2);
    EXPECT_EQ(veg->minYield, 100);
    EXPECT_EQ(veg->maxYield, 300);
    EXPECT_EQ(summary.totalPartsCount, 4);
}

TEST(LabourPreview, NoMorbleAndNoParts) {
    // A null Morble is accepted and gives a placeholder summary, so a caller can display the
    // result without checking first.
    const auto none = MorbleLaborAffinityService::CalculateMorbleLaborSummary(nullptr, nullptr, nullptr);
    EXPECT_EQ(none.morbleName, "Unknown");
    EXPECT_EQ(none.morbleLevel, 1);
    EXPECT_TRUE(none.morbleId.empty());
    const auto bare = MorbleLaborAffinityService::CalculateMorbleLaborSummary(morbleWith("b", 3, {}).get(), nullptr, nullptr);
    EXPECT_EQ(bare.totalPartsCount, 0);
    // Unlike a claim, the preview lists no general labour for a Morble with an empty part list.
    EXPECT_TRUE(bare.resources.empty());
    EXPECT_EQ(bare.morbleLevel, 3);
}

TEST(ShippedPartLabor, EveryStarterPartAndEveryGeneClassAndTypeHasAConfigWithStagesZeroToFive) {
    const auto db = Configs::MakeShippedPartLaborDatabase();
    for (const auto& starter : Services::GetFallbackStarterVozerud())
        for (const auto& p : starter->parts) {
            const auto c = db->GetPart(p.type, p.name);
            ASSERT_NE(c, nullptr) << p.name;
            // The type is checked as well as the name, because a lookup without a typed match
            // falls back to the bare name and may return a config of another type.
            EXPECT_EQ(c->partType, p.type) << p.name;
            EXPECT_EQ(c->partName, p.name);
            for (int stage = 0; stage <= 5; ++stage) EXPECT_TRUE(c->HasStage(stage)) << p.name << " " << stage;
            EXPECT_FALSE(c->laborToolChain.empty());
        }
    // The casts rely on both enums running from 0 without gaps up to their counts.
    for (int cls = 0; cls < Model::MorbleClassTypeCount; ++cls)
        for (int type = 0; type < Model::MorblePartTypeCount; ++type) {
            const auto partType = static_cast<MorblePartType>(type);
            // Config names follow the pattern class, space, part type, taken from ToString;
            // changing either text without the shipped names breaks the lookup.
            const std::string name = Model::ToString(static_cast<Model::MorbleClassType>(cls)) + " " + Model::ToString(partType);
            const auto c = db->GetPart(partType, name);
            ASSERT_NE(c, nullptr) << name;
            EXPECT_EQ(static_cast<int>(c->classType), cls);
            // Eyes and Ears raise chance instead of gathering, so their stage 0 must have neither
            // the gathering perk nor a resource.
            const bool gathers = partType != MorblePartType::Eyes && partType != MorblePartType::Ears;
            EXPECT_EQ(c->GetStage(0)->perkType == Configs::MorbleLaborPerkType::ResourceGathering, gathers) << name;
            EXPECT_EQ(c->GetStage(0)->primaryResource != LaborResourceType::None, gathers) << name;
        }
}
