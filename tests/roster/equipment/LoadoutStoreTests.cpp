/*
 * Drives a MorbleLoadoutStore through the text kept in engine::Prefs and counts how often it marks
 * the game state dirty. Tests of reading put a text under PrefsLoadoutsKey by hand and then call
 * LoadLoadouts; tests of writing change the store and look at the text and the counter. The
 * fixture supplies the store, the emptied prefs and the counter, so a test starts with nothing
 * stored and no marks. A save is counted only after SetInitialized(true), so tests that expect a
 * mark make that call first.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/log/Log.h"
#include "engine/prefs/Prefs.h"
#include "roster/equipment/MorbleEquipmentBonuses.h"
#include "roster/equipment/MorbleLoadoutStore.h"
#include "roster/state/GameStateDirtyMarker.h"
#include "tests/support/Globals.h"

using namespace Drevikon::Vozerud;
using namespace Drevikon::Vozerud::Equipment;
using S = MorbleEquipmentSlotType;

namespace {

MorbleEquipmentItemPtr item(S slot, int tier) {
    auto i = std::make_shared<MorbleEquipmentItem>();
    i->id = "element-" + std::to_string(tier);
    i->name = "Tool " + std::to_string(tier);
    i->slotType = slot;
    i->itemLevel = tier;
    // The bonus fields are filled by the rule for this slot and tier, so an item made here can
    // equal one the store rebuilds on reading.
    MorbleEquipmentBonuses::For(slot, tier).ApplyTo(*i);
    return i;
}

class LoadoutStore : public testing_support::FreshGlobals {
protected:
    void SetUp() override {
        FreshGlobals::SetUp();
        // The tests take an empty stored() to mean that nothing was saved, which holds only if no
        // text is left from before.
        engine::Prefs::deleteAll();
        // The callback captures this fixture, so it has to be bound anew for each test to count
        // into that test's own counter.
        GameStateDirtyMarker::Bind([this] { ++dirty; });
    }
    std::string stored() const { return engine::Prefs::getString(MorbleLoadoutStore::PrefsLoadoutsKey); }

    MorbleLoadoutStore store;
    int dirty = 0;
};

TEST_F(LoadoutStore, GetLoadoutKeepsOnePerIdAndAnEmptyIdGetsAThrowawayOne) {
    const auto a = store.GetLoadout("123");
    EXPECT_EQ(a->morbleId, "123");
    EXPECT_EQ(store.GetLoadout("123"), a);
    // The id is compared exactly: a trailing space is not trimmed and makes a second loadout.
    EXPECT_NE(store.GetLoadout("123 "), a);
    EXPECT_NE(store.GetLoadout("starter-Tobbo"), store.GetLoadout("starter-tobbo"));  // exact letter case
    const auto blank1 = store.GetLoadout("");
    const auto blank2 = store.GetLoadout("");
    EXPECT_NE(blank1, blank2);
    EXPECT_TRUE(blank1->morbleId.empty());
    // The four are "123", "123 " and the two letter cases of the starter id; the two blank ones
    // were handed out but not kept.
    EXPECT_EQ(store.AllLoadouts().size(), 4u);
    EXPECT_TRUE(stored().empty());  // creating does not save
}

TEST_F(LoadoutStore, ConsumeOnDispatchSavesOnlyForAKeptLoadout) {
    store.SetInitialized(true);
    // Dispatching an id without a kept loadout must leave both the prefs and the counter
    // untouched, even on an initialized store.
    store.ConsumeLoadoutOnDispatch("nobody");
    EXPECT_TRUE(stored().empty());
    EXPECT_EQ(dirty, 0);
    auto loadout = store.GetLoadout("7");
    // Each slot is filled, so the empty result below shows that no slot's item outlives a
    // dispatch.
    for (const auto slot : AllEquipmentSlots) loadout->SetSlot(slot, item(slot, 2));
    store.ConsumeLoadoutOnDispatch("7");
    EXPECT_TRUE(loadout->GetAllEquipped().empty());
    EXPECT_EQ(dirty, 1);
    EXPECT_FALSE(stored().empty());
}

TEST_F(LoadoutStore, SavedFormHasSlotsThenTotalsAndReadsBack) {
    store.SetInitialized(true);
    auto loadout = store.GetLoadout("42");
    loadout->SetSlot(S::Provisions, item(S::Provisions, 10));
    loadout->SetSlot(S::Boots, item(S::Boots, 10));
    store.SaveLoadouts();
    EXPECT_EQ(dirty, 1);
    // The ordered form keeps members as they were written; the plain json type would sort the keys
    // and hide the order checked here.
    const auto json = nlohmann::ordered_json::parse(stored());
    const auto& entry = json["42"];
    std::vector<std::string> keys;
    for (const auto& m : entry.items()) keys.push_back(m.key());
    // Empty slots are written as null instead of being left out, so seven unfilled slots still
    // appear in this list.
    const std::vector<std::string> expected = {"morbleId", "helmet", "provisions", "armor", "backpack", "gloves", "boots",
                                               "rune", "gem", "amulet", "TotalYieldBonus", "TotalLuckyProcBonus",
                                               "TotalDurationReduction", "TotalDungeonSuccessBonus"};
    EXPECT_EQ(keys, expected);
    EXPECT_TRUE(entry["helmet"].is_null());
    // The total counts both tier 10 items, the provisions and the boots together.
    EXPECT_EQ(entry["TotalDurationReduction"], 55.0);
    EXPECT_EQ(entry["provisions"].begin().key(), "id");
    EXPECT_EQ(entry["provisions"]["slotType"], 1);
    EXPECT_EQ(entry["provisions"]["isConsumedOnDispatch"], true);

    // The second store shares nothing with the first but the prefs text, so whatever it returns
    // was truly written and read.
    MorbleLoadoutStore reloaded;
    reloaded.LoadLoadouts();
    ASSERT_EQ(reloaded.AllLoadouts().size(), 1u);
    const auto back = reloaded.GetLoadout("42");
    ASSERT_NE(back->GetSlot(S::Boots), nullptr);
    // Compared by content, since reading builds new item objects.
    EXPECT_EQ(*back->GetSlot(S::Boots), *loadout->GetSlot(S::Boots));
    EXPECT_FLOAT_EQ(back->TotalDurationReduction(), 55.0f);
}

TEST_F(LoadoutStore, StoredBonusesAreRecomputedNeverTrusted) {
    // The stored numbers contradict the rule on purpose: the helmet claims a yield of 5000 and no
    // consumption, and the gem claims the helmet's slot number and tier 250.
    engine::Prefs::setString(MorbleLoadoutStore::PrefsLoadoutsKey, R"({"9":{"morbleId":"9",
        "helmet":{"id":"element-2","name":"Cap","slotType":0,"itemLevel":2,"yieldBonusPercent":5000,
                  "luckyProcBonusPercent":900,"durationReductionPercent":75,"dungeonSuccessBonusPercent":100,
                  "isConsumedOnDispatch":false},
        "gem":{"id":"element-x","slotType":0,"itemLevel":250,"yieldBonusPercent":1e30},
        "TotalYieldBonus":5000}})");
    store.LoadLoadouts();
    const auto loadout = store.GetLoadout("9");
    const auto helmet = loadout->GetSlot(S::Helmet);
    ASSERT_NE(helmet, nullptr);
    // Only the tier counts: a tier 2 helmet yields 10, whatever the stored 5000 says.
    EXPECT_FLOAT_EQ(helmet->yieldBonusPercent, 10.0f);
    EXPECT_FLOAT_EQ(helmet->luckyProcBonusPercent, 0.0f);
    EXPECT_FLOAT_EQ(helmet->durationReductionPercent, 0.0f);
    EXPECT_TRUE(helmet->isConsumedOnDispatch);
    const auto gem = loadout->GetSlot(S::Gem);
    ASSERT_NE(gem, nullptr);
    EXPECT_EQ(gem->slotType, S::Gem);  // the slot it sits in
    EXPECT_EQ(gem->itemLevel, 10);     // held to the tiers items are made with
    // Follows from the corrected slot and tier: a gem of tier 10 gives 20 lucky proc and no yield,
    // so the stored 1e30 is gone.
    EXPECT_FLOAT_EQ(gem->luckyProcBonusPercent, 20.0f);
    EXPECT_FLOAT_EQ(gem->yieldBonusPercent, 0.0f);
    // Summed from the rebuilt items, helmet 10 plus gem 0; the stored total of 5000 plays no part.
    EXPECT_FLOAT_EQ(loadout->TotalYieldBonus(), 10.0f);
}

TEST_F(LoadoutStore, TheTierComesFromTheElementConfigWhenItIsKnown) {
    // Must be set before LoadLoadouts, which asks it for each item's tier while reading. An empty
    // answer means the id is unknown and the stored tier stands.
    store.SetItemTierSource([](std::string_view id) -> std::optional<int32_t> {
        if (id == "element-known") return 3;
        return std::nullopt;
    });
    engine::Prefs::setString(MorbleLoadoutStore::PrefsLoadoutsKey,
                             R"({"1":{"armor":{"id":"element-known","itemLevel":10},"gloves":{"id":"gone","itemLevel":2}}})");
    store.LoadLoadouts();
    const auto loadout = store.GetLoadout("1");
    EXPECT_EQ(loadout->GetSlot(S::Armor)->itemLevel, 3);
    // The bonus follows the looked-up tier 3, not the stored 10, so the tier has to be settled
    // before the bonuses are computed.
    EXPECT_FLOAT_EQ(loadout->GetSlot(S::Armor)->dungeonSuccessBonusPercent, 9.0f);
    EXPECT_EQ(loadout->GetSlot(S::Gloves)->itemLevel, 2);
}

TEST_F(LoadoutStore, ReadingTheStoredShapes) {
    engine::Prefs::setString(MorbleLoadoutStore::PrefsLoadoutsKey, "  []");
    store.LoadLoadouts();
    EXPECT_TRUE(store.AllLoadouts().empty());

    // Three kinds of entry: one without a morbleId takes its key as id, a null one is dropped, and
    // one whose id differs from its key keeps both.
    engine::Prefs::setString(MorbleLoadoutStore::PrefsLoadoutsKey, R"({"123":{"helmet":null},"456":null,"9":{"morbleId":"other"}})");
    store.LoadLoadouts();
    ASSERT_EQ(store.AllLoadouts().size(), 2u);
    EXPECT_EQ(store.AllLoadouts().at("123")->morbleId, "123");
    EXPECT_EQ(store.AllLoadouts().at("9")->morbleId, "other");  // the member name is the key

    // In a list the morbleId becomes the key, so the entry with an empty id has nowhere to go and
    // is dropped like the null one.
    engine::Prefs::setString(MorbleLoadoutStore::PrefsLoadoutsKey,
                             R"([{"morbleId":"a","helmet":{"itemLevel":1}},{"morbleId":""},null,{"morbleId":"a"}])");
    store.LoadLoadouts();
    ASSERT_EQ(store.AllLoadouts().size(), 1u);
    // The second "a" has no helmet and the first one's is not merged in, so the slot ends up
    // empty.
    EXPECT_EQ(store.AllLoadouts().at("a")->GetSlot(S::Helmet), nullptr);  // a later entry replaces
}

TEST_F(LoadoutStore, AnUnreadableTextLeavesTheMapEmptyAndIsLogged) {
    // Something must be in memory first, or the empty map below would not show that a failed load
    // clears it.
    store.GetLoadout("x");
    engine::Prefs::setString(MorbleLoadoutStore::PrefsLoadoutsKey, R"({"1": {)");
    // Has to exist before the load to catch the line it writes.
    engine::LogCapture log;
    store.LoadLoadouts();
    EXPECT_TRUE(store.AllLoadouts().empty());
    EXPECT_TRUE(log.contains(engine::LogLevel::Error, "[MorbleInventoryService] Error loading loadouts: "));
}

TEST_F(LoadoutStore, SnapshotApplyReplacesWholeWithoutMarkingDirty) {
    store.SetInitialized(true);
    store.GetLoadout("old");
    // A null list means no loadouts were sent and keeps the map as it is, unlike the empty list
    // further down, which clears it.
    store.ApplySnapshotLoadouts(nullptr);
    EXPECT_EQ(store.AllLoadouts().size(), 1u);

    auto fromCloud = std::make_shared<MorbleEquippedLoadout>();
    fromCloud->morbleId = "cloud";
    auto cheat = item(S::Helmet, 1);
    cheat->yieldBonusPercent = 999.0f;
    fromCloud->SetSlot(S::Helmet, cheat);
    // Only the first entry can be kept: the second is null and the third has no id.
    std::vector<MorbleEquippedLoadoutPtr> list = {fromCloud, nullptr, std::make_shared<MorbleEquippedLoadout>()};
    store.ApplySnapshotLoadouts(&list);
    ASSERT_EQ(store.AllLoadouts().size(), 1u);
    EXPECT_EQ(store.AllLoadouts().at("cloud"), fromCloud);  // the snapshot's own objects
    // The item is corrected in place: the forged 999 becomes the 5 that a tier 1 helmet gives,
    // visible through the pointer the test still holds.
    EXPECT_FLOAT_EQ(cheat->yieldBonusPercent, 5.0f);
    // The snapshot's text is written to the prefs, yet no mark is made, even though the store is
    // initialized.
    EXPECT_EQ(dirty, 0);
    EXPECT_NE(stored().find("cloud"), std::string::npos);
    // Saving afterwards marks again.
    store.SaveLoadouts();
    EXPECT_EQ(dirty, 1);

    std::vector<MorbleEquippedLoadoutPtr> empty;
    store.ApplySnapshotLoadouts(&empty);
    EXPECT_TRUE(store.AllLoadouts().empty());
    // An empty snapshot is stored as an empty object, so a later load finds no loadouts.
    EXPECT_EQ(stored(), "{}");
    EXPECT_EQ(dirty, 1);
}

TEST_F(LoadoutStore, SavesBeforeStartDoNotMarkDirty) {
    store.SetLoadout(std::make_shared<MorbleEquippedLoadout>());  // no id: ignored
    EXPECT_TRUE(store.AllLoadouts().empty());
    auto loadout = std::make_shared<MorbleEquippedLoadout>();
    loadout->morbleId = "5";
    store.SetLoadout(loadout);
    EXPECT_EQ(store.AllLoadouts().at("5"), loadout);
    // SetLoadout saves at once, as the stored text shows, but SetInitialized was not called, so
    // the save is not counted.
    EXPECT_EQ(dirty, 0);
    EXPECT_FALSE(stored().empty());
}

}  // namespace
