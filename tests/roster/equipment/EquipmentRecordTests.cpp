/*
 * Checks the equipment records by value: which body part a slot pairs with, which bonuses a slot
 * and tier give, and how a loadout stores, totals and consumes its items. The bonus table is
 * pinned first by known answers; the loadout tests then fill slots with items built from that same
 * table, so a changed bonus shows up in both places. Slot number 9, one past the last, is used
 * throughout as the out-of-range case.
 */
#include <gtest/gtest.h>

#include <ostream>

#include "roster/equipment/MorbleEquipmentBonuses.h"
#include "roster/equipment/MorbleEquippedLoadout.h"
#include "tests/support/ParamNames.h"

using namespace Drevikon::Vozerud::Equipment;
using Drevikon::Vozerud::Model::MorblePartType;

namespace {

// Takes its bonuses from the real table, so expected totals follow from slot and tier. The id
// depends on the tier alone: items of different slots and equal tier share it.
MorbleEquipmentItemPtr item(MorbleEquipmentSlotType slot, int tier, bool singleUse = true) {
    auto i = std::make_shared<MorbleEquipmentItem>();
    i->id = "cfg-" + std::to_string(tier);
    i->slotType = slot;
    i->itemLevel = tier;
    i->isConsumedOnDispatch = singleUse;
    MorbleEquipmentBonuses::For(slot, tier).ApplyTo(*i);
    return i;
}

TEST(EquipmentSlots, PairWithTheBodyPartOfTheSameNumberElseEyes) {
    const MorblePartType expected[] = {MorblePartType::Eyes, MorblePartType::Ears, MorblePartType::Mouth,
                                       MorblePartType::Horn, MorblePartType::Back, MorblePartType::Tail,
                                       MorblePartType::Eyes, MorblePartType::Eyes, MorblePartType::Eyes};
    // The expected array has nine entries and is indexed by slot number, so a new slot needs an
    // entry here too. Slots 6 to 8 have no part of their own and fall back to Eyes.
    for (int s = 0; s < MorbleEquipmentSlotCount; ++s)
        EXPECT_EQ(PairedPartType(static_cast<MorbleEquipmentSlotType>(s)), expected[s]) << s;
    EXPECT_EQ(PairedPartType(static_cast<MorbleEquipmentSlotType>(9)), MorblePartType::Eyes);
}

struct BonusCase {
    MorbleEquipmentSlotType slot;
    int tier;
    float yield, lucky, duration, dungeon;
};
// Has to stay in the namespace of BonusCase, where googletest finds it by argument lookup. The
// last case prints as slot9_tier5.
void PrintTo(const BonusCase& c, std::ostream* os) { *os << "slot" << static_cast<int>(c.slot) << "_tier" << c.tier; }
class EquipmentBonuses : public ::testing::TestWithParam<BonusCase> {};
TEST_P(EquipmentBonuses, BySlotAndTier) {
    const auto& c = GetParam();
    const auto b = MorbleEquipmentBonuses::For(c.slot, c.tier);
    EXPECT_FLOAT_EQ(b.yieldBonusPercent, c.yield);
    EXPECT_FLOAT_EQ(b.luckyProcBonusPercent, c.lucky);
    EXPECT_FLOAT_EQ(b.durationReductionPercent, c.duration);
    EXPECT_FLOAT_EQ(b.dungeonSuccessBonusPercent, c.dungeon);
}
using S = MorbleEquipmentSlotType;
// The numbers after the tier are yield, lucky, duration and dungeon, in percent. Boots at tiers 2
// and 10 show growth in proportion, 5 to 25 and 4 to 20; Provisions' duration does not follow it,
// going from 5 to 30 over tiers 1 to 10. An unknown slot gives zeros.
INSTANTIATE_TEST_SUITE_P(KnownAnswers, EquipmentBonuses,
                         ::testing::Values(BonusCase{S::Helmet, 2, 10, 0, 0, 0}, BonusCase{S::Provisions, 1, 0, 1, 5, 0},
                                           BonusCase{S::Provisions, 10, 0, 10, 30, 0}, BonusCase{S::Armor, 3, 6, 0, 0, 9},
                                           BonusCase{S::Backpack, 4, 16, 4, 0, 0}, BonusCase{S::Gloves, 2, 4, 3, 0, 0},
                                           BonusCase{S::Boots, 2, 0, 0, 5, 4}, BonusCase{S::Boots, 10, 0, 0, 25, 20},
                                           BonusCase{S::Rune, 2, 8, 3, 0, 0}, BonusCase{S::Gem, 5, 0, 10, 0, 0},
                                           BonusCase{S::Amulet, 1, 3, 0, 0, 4},
                                           BonusCase{static_cast<S>(9), 5, 0, 0, 0, 0}),
                         testing_support::PrintedParamName());

TEST(EquippedLoadout, DurationReductionSumsAndClampsTo75) {
    MorbleEquippedLoadout loadout;
    loadout.SetSlot(S::Provisions, item(S::Provisions, 10));  // 30
    loadout.SetSlot(S::Boots, item(S::Boots, 10));            // 25
    EXPECT_FLOAT_EQ(loadout.TotalDurationReduction(), 55.0f);
    // 30 + 25 + 40 = 95, cut to 75.
    auto extra = item(S::Rune, 1);
    extra->durationReductionPercent = 40.0f;
    loadout.SetSlot(S::Rune, extra);
    EXPECT_FLOAT_EQ(loadout.TotalDurationReduction(), 75.0f);
    // Changed through the pointer after SetSlot: the loadout holds this same item and sums on each
    // call. 55 - 500 = -445, raised to 0.
    extra->durationReductionPercent = -500.0f;
    EXPECT_FLOAT_EQ(loadout.TotalDurationReduction(), 0.0f);
}

TEST(EquippedLoadout, OtherTotalsAreUnlimitedSums) {
    MorbleEquippedLoadout loadout;
    for (const auto slot : AllEquipmentSlots) loadout.SetSlot(slot, item(slot, 10));
    // Summands in the order Helmet, Armor, Backpack, Gloves, Rune, Amulet: 200 in all, well past
    // the 75 at which duration stops.
    EXPECT_FLOAT_EQ(loadout.TotalYieldBonus(), 50 + 20 + 40 + 20 + 40 + 30);
    EXPECT_FLOAT_EQ(loadout.TotalLuckyProcBonus(), 10 + 10 + 15 + 15 + 20);
    EXPECT_FLOAT_EQ(loadout.TotalDungeonSuccessBonus(), 30 + 20 + 40);
    EXPECT_EQ(loadout.GetAllEquipped().size(), 9u);
}

TEST(EquippedLoadout, SlotsOutsideTheNineAreNothing) {
    MorbleEquippedLoadout loadout;
    // Setting an unknown slot is silently ignored rather than stored or thrown on.
    loadout.SetSlot(static_cast<S>(9), item(S::Helmet, 1));
    EXPECT_EQ(loadout.GetSlot(static_cast<S>(9)), nullptr);
    EXPECT_TRUE(loadout.GetAllEquipped().empty());
    loadout.SetSlot(S::Gem, item(S::Gem, 1));
    loadout.SetSlot(S::Helmet, item(S::Helmet, 1));
    const auto all = loadout.GetAllEquipped();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0]->slotType, S::Helmet);  // slot order, not the order of setting
    loadout.ClearSlot(S::Gem);
    EXPECT_EQ(loadout.GetSlot(S::Gem), nullptr);
}

TEST(EquippedLoadout, ConsumeAllSingleUseKeepsTheOthers) {
    MorbleEquippedLoadout loadout;
    loadout.SetSlot(S::Helmet, item(S::Helmet, 1));
    // The false marks the boots as reusable, so only the helmet's slot is emptied.
    loadout.SetSlot(S::Boots, item(S::Boots, 1, false));
    loadout.ConsumeAllSingleUse();
    EXPECT_EQ(loadout.GetSlot(S::Helmet), nullptr);
    EXPECT_NE(loadout.GetSlot(S::Boots), nullptr);
}

TEST(EquipmentItem, ConstructionValuesAndClone) {
    MorbleEquipmentItem fresh;
    EXPECT_EQ(fresh.itemLevel, 4);
    EXPECT_TRUE(fresh.isConsumedOnDispatch);
    const auto original = item(S::Gloves, 3);
    const auto copy = original->Clone();
    // Compares pointers, the next line values: without a separate object the equality would prove
    // nothing about Clone().
    EXPECT_NE(copy, original);
    EXPECT_EQ(*copy, *original);
}

}  // namespace
