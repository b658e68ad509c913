/*
 * Exercises a player's material amounts together with the bookkeeping that syncs them to a shared
 * copy. Local changes raise an event and mark the game state dirty; ExportDeltas then reports each
 * total minus the last synced total and holds it as in flight until AcknowledgeDeltas, an import
 * or a rebase settles it. The fixture gives each test a new inventory on emptied prefs, and
 * records events and dirty marks for comparison. The later tests cover changes made during a
 * running call, lost replies and the optional local copy kept in prefs.
 */
#include <gtest/gtest.h>

#include <limits>
#include <tuple>
#include <vector>

#include "engine/log/Log.h"
#include "engine/prefs/Prefs.h"
#include "roster/materials/PlayerMaterialsInventory.h"
#include "roster/state/GameStateDirtyMarker.h"
#include "tests/support/Globals.h"

using namespace Drevikon::Vozerud;
using namespace Drevikon::Vozerud::Labor;
using Configs::LaborResourceType;
using Json = nlohmann::ordered_json;

namespace {

constexpr auto kMax = std::numeric_limits<int32_t>::max();

// Gives each test one inventory plus a record of what it announced. Tests that prepare amounts
// first clear the events, so that only the step under test is counted.
class MaterialsInventory : public testing_support::FreshGlobals {
protected:
    void SetUp() override {
        FreshGlobals::SetUp();
        // Has to run before the inventory is built, because its constructor already works on the
        // prefs, and keys left by an earlier test would show up in the hasKey checks.
        engine::Prefs::deleteAll();
        // Counts each dirty mark, which lets tests tell player changes, which mark, from imports
        // and resets, which do not.
        GameStateDirtyMarker::Bind([this] { ++dirty; });
        inventory.emplace();
        inventory->OnMaterialChanged.add(
            [this](LaborResourceType t, int32_t total, int32_t change) { events.emplace_back(t, total, change); });
    }

    // Optional so that it can be built after the prefs are emptied, and so that a test can build
    // it anew with emplace to act out a restart.
    std::optional<PlayerMaterialsInventory> inventory;
    // Each entry is the type, the new total and the signed change, in the order announced.
    std::vector<std::tuple<LaborResourceType, int32_t, int32_t>> events;
    int dirty = 0;
};

TEST_F(MaterialsInventory, ObsoletePerMaterialPrefsAreDeletedUnread) {
    engine::Prefs::setInt("Player_Material_WoodPine", 40);
    engine::Prefs::setInt("Player_Material_ArcaneStarDust", 2);
    engine::Prefs::setInt("Unrelated", 1);
    // Construction alone does the cleanup. The amount stays 0 instead of 40, which shows that the
    // old value was dropped and not taken over, and the unrelated key survives.
    PlayerMaterialsInventory fresh;
    EXPECT_FALSE(engine::Prefs::hasKey("Player_Material_WoodPine"));
    EXPECT_FALSE(engine::Prefs::hasKey("Player_Material_ArcaneStarDust"));
    EXPECT_TRUE(engine::Prefs::hasKey("Unrelated"));
    EXPECT_EQ(fresh.GetAmount(LaborResourceType::WoodPine), 0);
}

TEST_F(MaterialsInventory, AddAnnouncesMarksDirtyAndLogs) {
    engine::LogCapture log;
    inventory->AddMaterial(LaborResourceType::WoodPine, 5);
    // A zero amount, a negative amount and the type None are all ignored without an event or a
    // dirty mark, so the counts below stay at the one real addition.
    inventory->AddMaterial(LaborResourceType::WoodPine, 0);
    inventory->AddMaterial(LaborResourceType::WoodPine, -5);
    inventory->AddMaterial(LaborResourceType::None, 5);
    EXPECT_EQ(inventory->GetAmount(LaborResourceType::WoodPine), 5);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0], std::make_tuple(LaborResourceType::WoodPine, 5, 5));
    EXPECT_EQ(dirty, 1);
    EXPECT_TRUE(inventory->IsTouched(LaborResourceType::WoodPine));
    EXPECT_TRUE(log.contains("[MaterialsInventory] Added 5 WoodPine. New total: 5"));
}

// An id outside the registry must not create an entry: amounts stay 0, the full list stays at 32
// and nothing reaches the deltas.
TEST_F(MaterialsInventory, UnknownIdsAreRefused) {
    inventory->AddMaterial(static_cast<LaborResourceType>(999), 5);
    inventory->SetMaterial(static_cast<LaborResourceType>(999), 5);
    EXPECT_EQ(inventory->GetAmount(static_cast<LaborResourceType>(999)), 0);
    EXPECT_FALSE(inventory->TryConsumeMaterial(static_cast<LaborResourceType>(999), 1));
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(inventory->GetAllMaterials().size(), 32u);
    Json deltas = Json::object();
    inventory->ExportDeltas(&deltas);
    EXPECT_TRUE(deltas.empty());
}

TEST_F(MaterialsInventory, AddsSaturateAtTheLimit) {
    // Two below the limit, so adding 10 can only take effect as 2. The event must report that real
    // change and not the requested 10.
    inventory->SetMaterial(LaborResourceType::OreIron, kMax - 2);
    events.clear();
    inventory->AddMaterial(LaborResourceType::OreIron, 10);
    EXPECT_EQ(inventory->GetAmount(LaborResourceType::OreIron), kMax);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0], std::make_tuple(LaborResourceType::OreIron, kMax, 2));
    // Already at the limit the change is 0, and AddMaterial stays silent, whereas SetMaterial
    // announces even without a change.
    inventory->AddMaterial(LaborResourceType::OreIron, kMax);
    EXPECT_EQ(inventory->GetAmount(LaborResourceType::OreIron), kMax);
    EXPECT_EQ(events.size(), 1u);  // nothing changed, nothing said
}

TEST_F(MaterialsInventory, ConsumeRefusesMoreThanHeld) {
    inventory->AddMaterial(LaborResourceType::OreIron, 9);
    events.clear();
    // A request above the held amount is refused whole: nothing is taken and nothing is announced.
    EXPECT_FALSE(inventory->TryConsumeMaterial(LaborResourceType::OreIron, 10));
    EXPECT_EQ(inventory->GetAmount(LaborResourceType::OreIron), 9);
    EXPECT_TRUE(events.empty());
    // Consuming zero succeeds, but the type None cannot be consumed.
    EXPECT_TRUE(inventory->TryConsumeMaterial(LaborResourceType::OreIron, 0));
    EXPECT_FALSE(inventory->TryConsumeMaterial(LaborResourceType::None, 1));
    EXPECT_TRUE(inventory->TryConsumeMaterial(LaborResourceType::OreIron, 4));
    EXPECT_EQ(inventory->GetAmount(LaborResourceType::OreIron), 5);
    // A consumption is announced with a negative change: 9 - 4 leaves 5, change -4.
    EXPECT_EQ(events.back(), std::make_tuple(LaborResourceType::OreIron, 5, -4));
    EXPECT_TRUE(inventory->HasMaterial(LaborResourceType::OreIron, 5));
    EXPECT_FALSE(inventory->HasMaterial(LaborResourceType::OreIron, 6));
    // A need of 0 is met even for None, so a cost entry of zero never blocks.
    EXPECT_TRUE(inventory->HasMaterial(LaborResourceType::None, 0));
}

TEST_F(MaterialsInventory, SetClampsNegativeAndAnnouncesEvenWithoutChange) {
    // -3 is clamped to 0, which is also the starting amount. Both calls therefore change nothing,
    // yet each raises an event with change 0 and marks the state dirty.
    inventory->SetMaterial(LaborResourceType::StoneMarble, -3);
    inventory->SetMaterial(LaborResourceType::StoneMarble, 0);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[1], std::make_tuple(LaborResourceType::StoneMarble, 0, 0));
    EXPECT_EQ(dirty, 2);
}

TEST_F(MaterialsInventory, ImportOfTheHeldAmountOnlySettlesTheBookkeeping) {
    inventory->AddMaterial(LaborResourceType::StoneGranite, 40);
    Json deltas = Json::object();
    // Puts the 40 in flight, so that the import below has something to settle.
    inventory->ExportDeltas(&deltas);
    events.clear();
    // The shared total equals the held amount. The import records 40 as synced, clears the touched
    // flag and the in-flight entry, and raises no event because the amount did not move.
    const Json shared = {{"StoneGranite", 40}};
    EXPECT_TRUE(inventory->ImportFromSharedInventory(&shared));
    EXPECT_EQ(inventory->LastSyncedTotal(LaborResourceType::StoneGranite), 40);
    EXPECT_FALSE(inventory->IsTouched(LaborResourceType::StoneGranite));
    EXPECT_EQ(inventory->InFlightCount(), 0u);
    EXPECT_TRUE(events.empty());
}

TEST_F(MaterialsInventory, ImportResolvesAliasesSkipsUnknownKeysAndDoesNotMarkDirty) {
    // Covers an alias, an unknown key, a null value and a registry id as key. "gold" and the null
    // are passed over without failing the import, and "501" resolves to WoodPine.
    const Json shared = {{"stone_granite", 12}, {"gold", 5}, {"OreIron", nullptr}, {"501", -3}};
    EXPECT_TRUE(inventory->ImportFromSharedInventory(&shared));
    EXPECT_EQ(inventory->GetAmount(LaborResourceType::StoneGranite), 12);
    EXPECT_EQ(inventory->GetAmount(LaborResourceType::OreIron), 0);
    EXPECT_EQ(inventory->GetAmount(LaborResourceType::WoodPine), -3);  // taken unchanged
    EXPECT_EQ(dirty, 0);
    // An array or a null pointer counts as nothing to import: the call succeeds and the amounts
    // stay as they were.
    const Json notAnObject = Json::array({1, 2});
    EXPECT_TRUE(inventory->ImportFromSharedInventory(&notAnObject));
    EXPECT_TRUE(inventory->ImportFromSharedInventory(static_cast<const Json*>(nullptr)));
    EXPECT_EQ(inventory->GetAmount(LaborResourceType::StoneGranite), 12);
}

TEST_F(MaterialsInventory, ImportWithABadValueIsRefusedWhole) {
    engine::LogCapture log;
    // The bad value stands between two good ones. Both of those staying at 0 shows that all values
    // are checked before the first one is applied.
    const Json shared = {{"WoodPine", 7}, {"OreIron", "lots"}, {"StoneGranite", 3}};
    EXPECT_FALSE(inventory->ImportFromSharedInventory(&shared));
    EXPECT_EQ(inventory->GetAmount(LaborResourceType::WoodPine), 0);
    EXPECT_EQ(inventory->GetAmount(LaborResourceType::StoneGranite), 0);
    EXPECT_TRUE(events.empty());
    EXPECT_TRUE(log.contains(engine::LogLevel::Warning, "[MaterialsInventory]"));
    // 4294967296 is 2^32 and would wrap to 0 in 32 bits, so a value out of range must refuse the
    // import just as text does.
    const Json huge = nlohmann::json::parse(R"({"WoodPine": 4294967296})");
    EXPECT_FALSE(inventory->ImportFromSharedInventory(&huge));
}

TEST_F(MaterialsInventory, DeltasAreResentUntilAcknowledged) {
    const Json shared = {{"WoodPine", 20}};
    inventory->ImportFromSharedInventory(&shared);
    // 20 are synced and 25 are now held, so the delta is 25 - 20 = 5.
    inventory->AddMaterial(LaborResourceType::WoodPine, 5);
    Json first = Json::object();
    inventory->ExportDeltas(&first);
    EXPECT_EQ(first, Json({{"WoodPine", 5}}));
    Json second = Json::object();
    // Exporting does not count as syncing. Without an acknowledgement the same 5 goes out again,
    // so a failed call loses nothing.
    inventory->ExportDeltas(&second);
    EXPECT_EQ(second, Json({{"WoodPine", 5}}));
    // With no totals from the backend the delta sent is taken as applied: 20 + 5 = 25 becomes the
    // synced total, and the next export is empty.
    inventory->AcknowledgeDeltas(nullptr);
    EXPECT_EQ(inventory->LastSyncedTotal(LaborResourceType::WoodPine), 25);
    EXPECT_FALSE(inventory->IsTouched(LaborResourceType::WoodPine));
    Json third = Json::object();
    inventory->ExportDeltas(&third);
    EXPECT_TRUE(third.empty());
}

TEST_F(MaterialsInventory, AcknowledgeWithTheBackendsAnswerTakesItsTotals) {
    inventory->AddMaterial(LaborResourceType::WoodPine, 5);
    inventory->AddMaterial(LaborResourceType::OreCoal, 2);
    Json deltas = Json::object();
    inventory->ExportDeltas(&deltas);
    // The backend reports 8 where 5 are held here; its total wins, for the amount as well as for
    // the synced total.
    const Json answer = {{"WoodPine", 8}};
    inventory->AcknowledgeDeltas(&answer);
    EXPECT_EQ(inventory->GetAmount(LaborResourceType::WoodPine), 8);
    EXPECT_EQ(inventory->LastSyncedTotal(LaborResourceType::WoodPine), 8);
    // Not listed: its delta is dropped without being counted as synced.
    EXPECT_EQ(inventory->LastSyncedTotal(LaborResourceType::OreCoal), 0);
    EXPECT_EQ(inventory->InFlightCount(), 0u);
    EXPECT_FALSE(inventory->IsTouched(LaborResourceType::OreCoal));
}

TEST_F(MaterialsInventory, ResetToZeroAfterASyncResetsTheSyncedTotalsToo) {
    const Json shared = {{"WoodPine", 7}, {"OreIron", 3}};
    inventory->ImportFromSharedInventory(&shared);
    // Drops the events of the import so that only those of the reset are counted.
    events.clear();
    inventory->ResetToZero();
    EXPECT_EQ(inventory->GetAmount(LaborResourceType::WoodPine), 0);
    // Only the two materials that held something are announced; the ones already at 0 stay silent.
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0], std::make_tuple(LaborResourceType::WoodPine, 0, -7));
    EXPECT_TRUE(inventory->IsTouched(LaborResourceType::WoodPine));
    EXPECT_EQ(dirty, 0);
    Json deltas = Json::object();
    inventory->ExportDeltas(&deltas);
    // Never minus the old totals: the cloud holds nothing to take them from.
    EXPECT_EQ(deltas, Json({{"WoodPine", 0}, {"OreIron", 0}}));
    // The synced total is 0 after the reset, so the next delta is 4 - 0 = 4. Measured against the
    // old total it would have been 4 - 7 = -3.
    inventory->AddMaterial(LaborResourceType::WoodPine, 4);
    Json next = Json::object();
    inventory->ExportDeltas(&next);
    EXPECT_EQ(next["WoodPine"], 4);
}

// The order check relies on Json being ordered_json, which keeps insertion order. The plain
// nlohmann::json type sorts its keys, and the first key would no longer show the registry order.
TEST_F(MaterialsInventory, ExportToSharedInventoryListsEveryMaterialInRegistryOrder) {
    inventory->AddMaterial(LaborResourceType::OreTin, 6);
    const Json all = inventory->ExportToSharedInventory();
    ASSERT_EQ(all.size(), 32u);
    EXPECT_EQ(all.begin().key(), "WoodPine");
    EXPECT_EQ(all["OreTin"], 6);
    EXPECT_EQ(all["WoodPine"], 0);
}

// From the lowest to the highest int32_t the true change is 4294967295. The event's 32-bit change
// stops at 2147483647, but the delta is computed in 64 bits and stays exact.
TEST_F(MaterialsInventory, DeltasCannotOverflow) {
    const Json shared = {{"WoodPine", std::numeric_limits<int32_t>::min()}};
    inventory->ImportFromSharedInventory(&shared);
    inventory->SetMaterial(LaborResourceType::WoodPine, kMax);
    EXPECT_EQ(std::get<2>(events.back()), kMax);  // saturated change
    Json deltas = Json::object();
    inventory->ExportDeltas(&deltas);
    EXPECT_EQ(deltas["WoodPine"].get<int64_t>(), int64_t{kMax} - std::numeric_limits<int32_t>::min());
    // The wide delta must also add up without wrapping: -2147483648 + 4294967295 = 2147483647.
    inventory->AcknowledgeDeltas(nullptr);
    EXPECT_EQ(inventory->LastSyncedTotal(LaborResourceType::WoodPine), kMax);
}

}  // namespace

namespace {

TEST_F(MaterialsInventory, WhatChangedWhileTheCallRanIsKeptAndSentNextTime) {
    const Json shared = {{"WoodPine", 20}};
    inventory->ImportFromSharedInventory(&shared);
    inventory->AddMaterial(LaborResourceType::WoodPine, 5);
    Json sent = Json::object();
    inventory->ExportDeltas(&sent);
    inventory->AddMaterial(LaborResourceType::WoodPine, 2);  // during the call
    // The backend has applied the 5 that were sent, 20 + 5 = 25, and knows nothing of the 2 added
    // meanwhile. Those are put on top of its total: 25 + 2 = 27 held, 25 synced, 2 left to send.
    const Json answer = {{"WoodPine", 25}};
    inventory->AcknowledgeDeltas(&answer);
    EXPECT_EQ(inventory->GetAmount(LaborResourceType::WoodPine), 27);
    EXPECT_EQ(inventory->LastSyncedTotal(LaborResourceType::WoodPine), 25);
    Json next = Json::object();
    inventory->ExportDeltas(&next);
    EXPECT_EQ(next, Json({{"WoodPine", 2}}));
    // The same without the backend's totals.
    inventory->AddMaterial(LaborResourceType::OreIron, 1);
    // Settles only what the last export carried, the 2 WoodPine. The OreIron was added after that
    // export, so it stays unsent and shows up in the next one.
    inventory->AcknowledgeDeltas(nullptr);
    Json last = Json::object();
    inventory->ExportDeltas(&last);
    EXPECT_EQ(last, Json({{"OreIron", 1}}));
}

TEST_F(MaterialsInventory, RebaseTakesTheBackendsTotalsAsSyncedAndKeepsTheAmountsHere) {
    const Json shared = {{"WoodPine", 20}};
    inventory->ImportFromSharedInventory(&shared);
    inventory->AddMaterial(LaborResourceType::WoodPine, 5);
    Json lost = Json::object();
    inventory->ExportDeltas(&lost);  // the reply to this never came; the backend did apply it
    const Json backend = {{"WoodPine", 25}};
    // The backend's 25 becomes the synced total while the 25 held here stay, so the difference is
    // 0 and the lost delta is not applied twice. An import would also overwrite amounts; a rebase
    // leaves them alone.
    ASSERT_TRUE(inventory->RebaseSharedInventory(&backend));
    EXPECT_EQ(inventory->GetAmount(LaborResourceType::WoodPine), 25);
    EXPECT_EQ(inventory->InFlightCount(), 0u);
    Json next = Json::object();
    inventory->ExportDeltas(&next);
    // Accepts both a missing entry and an explicit 0, since neither changes the backend's total.
    EXPECT_TRUE(next.empty() || next["WoodPine"] == 0) << next.dump();
    // Nothing held by the backend: everything here is still to be sent.
    ASSERT_TRUE(inventory->RebaseSharedInventory(nullptr));
    Json all = Json::object();
    inventory->ExportDeltas(&all);
    EXPECT_EQ(all, Json({{"WoodPine", 25}}));
    // Malformed totals are refused as they are for an import.
    const Json bad = {{"WoodPine", "many"}};
    EXPECT_FALSE(inventory->RebaseSharedInventory(&bad));
}

}  // namespace

namespace {

// The sandbox has no cloud to hold the materials: before, every start began at 0 of each.
TEST_F(MaterialsInventory, TheSandboxsLocalCopyKeepsTheAmountsThroughARestart) {
    // Has to be on before the changes below for them to be kept.
    inventory->SetKeepsLocalCopy(true);
    inventory->AddMaterial(LaborResourceType::WoodPine, 5);
    inventory->AddMaterial(LaborResourceType::StoneGranite, 7);
    ASSERT_TRUE(inventory->TryConsumeMaterial(LaborResourceType::StoneGranite, 2));
    inventory.emplace();  // the next launch
    EXPECT_EQ(inventory->GetAmount(LaborResourceType::WoodPine), 0) << "nothing is read without the local copy";
    // Switching the copy on is also what reads it: WoodPine goes from 0 to 5 here, and
    // StoneGranite comes back as 7 - 2 = 5. The prefs last through the emplace because they are
    // emptied only in SetUp.
    inventory->SetKeepsLocalCopy(true);
    EXPECT_EQ(inventory->GetAmount(LaborResourceType::WoodPine), 5);
    EXPECT_EQ(inventory->GetAmount(LaborResourceType::StoneGranite), 5);
    EXPECT_EQ(inventory->InFlightCount(), 0u);
}

TEST_F(MaterialsInventory, WithoutTheLocalCopyNothingIsKeptAndABadCopyIsLeftAlone) {
    inventory->AddMaterial(LaborResourceType::WoodPine, 5);
    EXPECT_FALSE(engine::Prefs::hasKey(PlayerMaterialsInventory::LocalMaterialsKey));
    // Valid JSON, but the amount is text, so the copy can be parsed and still not be used.
    engine::Prefs::setString(PlayerMaterialsInventory::LocalMaterialsKey, "{\"WoodPine\": \"many\"}");
    engine::Log::setConsoleEnabled(false);
    inventory->SetKeepsLocalCopy(true);
    engine::Log::setConsoleEnabled(true);
    // The 5 held in memory survive, because a copy that cannot be used must not replace or clear
    // current amounts.
    EXPECT_EQ(inventory->GetAmount(LaborResourceType::WoodPine), 5);
    // Starting a new game zeroes the amounts and also turns the local copy off, so a caller that
    // wants it must switch it on again.
    inventory->ResetForNewGame();
    EXPECT_FALSE(inventory->KeepsLocalCopy());
    EXPECT_EQ(inventory->GetAmount(LaborResourceType::WoodPine), 0);
}

}  // namespace
