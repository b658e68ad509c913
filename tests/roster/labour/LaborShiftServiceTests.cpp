/*
 * Drives the labour shift service through dispatch, waiting and claiming, then through restoring
 * shifts from a snapshot, stored preferences and JSON. Dispatch tests read the active shift back
 * to check its chance and duration. Claim tests give the shift a zero duration or step the clock,
 * queue numbers in the scripted random source, and compare materials, currency and messages. The
 * queue order matters, because a claim consumes the numbers in a fixed sequence. The tests that
 * need a service run on the LabourRig fixture, under an alias.
 */
#include <gtest/gtest.h>

#include "engine/log/Log.h"
#include "roster/labour/LaborShiftJson.h"
#include "roster/labour/ShippedPartLabor.h"
#include "roster/materials/LaborResourceRegistry.h"
#include "roster/state/GameClock.h"
#include "tests/roster/labour/LabourRig.h"

using namespace labour_test;
using Configs::LaborResourceRegistry;
using Configs::LaborResourceType;
using Configs::MorblePartLaborConfigSO;
using Configs::MorblePartLaborDatabaseSO;
using Configs::MorbleLaborPerkType;
using Model::MorblePartType;

namespace {

using LabourService = LabourRig;

// Each config gets one stage and the name "Cfg " plus its type, for example "Cfg Horn". A part
// must carry exactly that name for a dispatch to find the stage; the rig's default part names
// begin with "NoConfig" and match none of them.
std::shared_ptr<MorblePartLaborDatabaseSO> dbWith(std::vector<std::pair<MorblePartType, Configs::MorblePartStageConfig>> stages) {
    std::vector<Configs::MorblePartLaborConfigPtr> parts;
    for (auto& [type, stage] : stages) {
        auto c = std::make_shared<MorblePartLaborConfigSO>();
        c->partName = "Cfg " + Model::ToString(type);
        c->partType = type;
        c->stages.push_back(stage);
        parts.push_back(c);
    }
    return std::make_shared<MorblePartLaborDatabaseSO>(std::move(parts));
}

// Both bonuses are whole percents: a lucky value of 5 adds 0.05 to the chance, and a reduction of
// 20 takes 20 percent off the duration. Other stage fields keep their defaults.
Configs::MorblePartStageConfig stage(MorbleLaborPerkType perk, LaborResourceType resource, float lucky, float reduction) {
    Configs::MorblePartStageConfig s;
    s.perkType = perk;
    s.primaryResource = resource;
    s.luckyProcBonusPercent = lucky;
    s.durationReductionPercent = reduction;
    return s;
}

}  // namespace

TEST(LaborSlots, ByPlayerLevel) {
    // The rows sit on both sides of each step: two slots open together at level 5, one more comes
    // at 11, 14 and 15, and level 99 shows that five is the ceiling. A negative level is simply
    // locked.
    const std::pair<int, int> table[] = {{-1, 0}, {4, 0}, {5, 2}, {10, 2}, {11, 3}, {13, 3}, {14, 4}, {15, 5}, {99, 5}};
    for (auto [level, slots] : table) EXPECT_EQ(LaborShiftService::GetMaxWorkersForPlayerLevel(level), slots) << level;
}

TEST_F(LabourService, ReasonsInTheirOrder) {
    std::string reason;
    user->Level().SetValue(4);
    // The level gate runs before the null check: the same null Morble gives the locked message at
    // level 4 and "Invalid Morble." at level 10.
    EXPECT_FALSE(service->CanDispatchMorble(nullptr, reason));
    EXPECT_EQ(reason, "[LOCKED] Labor Shifts unlock at Player Level 5!");
    user->Level().SetValue(10);
    EXPECT_FALSE(service->CanDispatchMorble(nullptr, reason));
    EXPECT_EQ(reason, "Invalid Morble.");
    auto a = morbleWith("a", 1, {});
    auto b = morbleWith("b", 1, {});
    auto c = morbleWith("c", 1, {});
    ASSERT_TRUE(service->TryDispatchMorble(a.get(), 0.0f, 0, 0, LaborShiftType::Labor8h, 0));  // ready at once
    // Only one of the two slots is taken here, so the refusal comes from the Morble's own shift
    // and not from a full squad. A finished shift still counts as active until it is claimed.
    EXPECT_FALSE(service->CanDispatchMorble(a.get(), reason));
    EXPECT_EQ(reason, "Name-a is already assigned to an active shift.");
    ASSERT_TRUE(service->TryDispatchMorble(b.get(), 100.0f, 0, 0, LaborShiftType::Labor8h, 0));
    EXPECT_FALSE(service->CanDispatchMorble(c.get(), reason));
    EXPECT_EQ(reason, "Squad full! (2/2 active). Reach higher Player Level to unlock more slots.");
    // The optional third argument replaces the profile's level. Level 11 has three slots, so this
    // Morble fits although the profile is still at level 10 with both of its slots in use.
    EXPECT_TRUE(service->CanDispatchMorble(c.get(), reason, 11));
    EXPECT_EQ(reason, "Available for shift.");
}

TEST_F(LabourService, WithoutAProfileTheLevelIsZero) {
    // Removes the profile that SetUp registered, after the service was created. The Morble passed
    // below is valid, so the locked message can only come from the level having dropped to 0.
    Blendora::SimpleDI::DiContainer::Clear();
    std::string reason;
    EXPECT_FALSE(service->CanDispatchMorble(morbleWith("a", 1, {}).get(), reason));
    EXPECT_EQ(reason, "[LOCKED] Labor Shifts unlock at Player Level 5!");
}

TEST_F(LabourService, DispatchWithoutConfigsKeepsTheCallersDurationAndTheGearChance) {
    auto m = morbleWith("m", 3, {part(MorblePartType::Eyes), part(MorblePartType::Horn)});
    int started = 0, changed = 0;
    // Handlers are added before the dispatch, which must raise each event exactly once; the
    // queries and the clock step that follow must raise neither.
    service->OnShiftStarted.add([&](const LaborShiftActive&) { ++started; });
    service->OnShiftsStateChanged.add([&] { ++changed; });
    ASSERT_TRUE(service->TryDispatchMorble(m.get(), 28800.0f, 10.0f, 4.0f, LaborShiftType::Labor8h, 0.0f));
    const auto* shift = service->GetActiveShift("m");
    ASSERT_NE(shift, nullptr);
    EXPECT_EQ(shift->parts.size(), 2u);
    EXPECT_EQ(shift->parts[1].partType, MorblePartType::Horn);
    // Without stage perks the chance is the base 0.015 plus a hundredth of the gear's lucky bonus,
    // here 4 / 100. The 10 passed before it is the yield bonus and has no effect on the chance.
    EXPECT_FLOAT_EQ(shift->luckyProcChance, 0.015f + 0.04f);
    EXPECT_FLOAT_EQ(shift->durationSeconds, 28800.0f);
    EXPECT_EQ(shift->morbleLevel, 3);
    EXPECT_EQ(shift->startTimeUtcTicks, GameClock::UtcTicksNow());
    EXPECT_FLOAT_EQ(shift->RemainingSeconds(), 28800.0f);
    // Moving the clock is enough to change what is left, 28800 - 800 = 28000; the stored duration
    // stays the same.
    clock->advance(800.0);
    EXPECT_FLOAT_EQ(shift->RemainingSeconds(), 28000.0f);
    EXPECT_EQ(started, 1);
    EXPECT_EQ(changed, 1);
    EXPECT_FALSE(service->IsMorbleWorking(""));
    EXPECT_TRUE(service->IsMorbleWorking("m"));
    EXPECT_FALSE(service->IsMorbleWorking("M"));  // exact keys
}

TEST_F(LabourService, StagePerksShapeChanceAndDuration) {
    service->SetPartDatabaseForTesting(dbWith({
        {MorblePartType::Eyes, stage(MorbleLaborPerkType::LuckyChance, LaborResourceType::None, 0, 30)},
        {MorblePartType::Horn, stage(MorbleLaborPerkType::ResourceGathering, LaborResourceType::OreTin, 5, 20)},
    }));
    // The part names repeat the names dbWith builds. At level 20 the Eyes perk gives three points
    // of chance, while the Horn's gathering perk adds only its own bonus of 5.
    auto m = morbleWith("p", 20, {part(MorblePartType::Eyes, "Cfg Eyes"), part(MorblePartType::Horn, "Cfg Horn")});
    ASSERT_TRUE(service->TryDispatchMorble(m.get(), 1000.0f, 0, -50.0f, LaborShiftType::Labor8h, 0));
    const auto* shift = service->GetActiveShift("p");
    // 0.015 + (20 / 10 + 1) / 100 + 5 / 100; the negative gear bonus is ignored.
    EXPECT_NEAR(shift->luckyProcChance, 0.015f + 0.03f + 0.05f, 1e-6);
    // The reductions are summed before they are applied: 30 + 20 = 50 percent of 1000 seconds.
    // Applying them one after the other would leave 560.
    EXPECT_FLOAT_EQ(shift->durationSeconds, 500.0f);
}

TEST_F(LabourService, ChanceIsCappedAndFullReductionMakesTheShiftReadyAtOnce) {
    service->SetPartDatabaseForTesting(dbWith({
        {MorblePartType::Horn, stage(MorbleLaborPerkType::ResourceGathering, LaborResourceType::OreTin, 25, 60)},
        {MorblePartType::Tail, stage(MorbleLaborPerkType::ResourceGathering, LaborResourceType::OreTin, 25, 40)},
    }));
    auto m = morbleWith("q", 1, {part(MorblePartType::Horn, "Cfg Horn"), part(MorblePartType::Tail, "Cfg Tail")});
    ASSERT_TRUE(service->TryDispatchMorble(m.get(), 28800.0f, 0, 90.0f, LaborShiftType::Labor8h, 0));
    const auto* shift = service->GetActiveShift("q");
    // Uncapped, the sum would be 0.015 + 0.25 + 0.25 + 0.90 = 1.415; the cap holds it at 0.96, so
    // a lucky roll can still miss.
    EXPECT_FLOAT_EQ(shift->luckyProcChance, 0.96f);
    // 60 + 40 percent removes the whole duration, so the shift is ready without any clock step.
    EXPECT_FLOAT_EQ(shift->durationSeconds, 0.0f);
    EXPECT_TRUE(shift->IsReady());
}

TEST_F(LabourService, DrinksShortenARunningShiftOnly) {
    auto m = morbleWith("d", 1, {});
    ASSERT_TRUE(service->TryDispatchMorble(m.get(), 3000.0f, 0, 0, LaborShiftType::Labor8h, 0));
    // An unknown id and a reduction of zero are both refused, and neither changes the running
    // shift: the full 3000 seconds are there for the next call to cut to 2000.
    EXPECT_FALSE(service->TryReduceShiftDuration("nobody", 100.0f));
    EXPECT_FALSE(service->TryReduceShiftDuration("d", 0.0f));
    ASSERT_TRUE(service->TryReduceShiftDuration("d", 1000.0f));
    EXPECT_FLOAT_EQ(service->GetActiveShift("d")->RemainingSeconds(), 2000.0f);
    // A reduction larger than the 2000 seconds left still succeeds and finishes the shift. The
    // same call made again is refused, so a drink is not spent on a shift that has nothing left to
    // shorten.
    ASSERT_TRUE(service->TryReduceShiftDuration("d", 3600.0f));  // more than is left
    EXPECT_TRUE(service->GetActiveShift("d")->IsReady());
    EXPECT_FALSE(service->TryReduceShiftDuration("d", 3600.0f));  // already ready
}

TEST_F(LabourService, ClaimIsRefusedWhileTimeRemains) {
    auto m = morbleWith("r", 1, {});
    ASSERT_TRUE(service->TryDispatchMorble(m.get(), 10.0f, 0, 0, LaborShiftType::Labor8h, 0));
    std::optional<LaborShiftRewardResult> result;
    // A refused claim leaves the result empty and the shift in place, so callers must test the
    // return value before reading the result.
    EXPECT_FALSE(service->TryClaimRewards("r", result));
    EXPECT_FALSE(result.has_value());
    EXPECT_TRUE(service->IsMorbleWorking("r"));
    // Reaching the end exactly is enough: ten seconds into a ten-second shift the claim succeeds,
    // and that success is what removes the shift.
    clock->advance(10.0);
    EXPECT_TRUE(service->TryClaimRewards("r", result));
    EXPECT_FALSE(service->IsMorbleWorking("r"));
}

TEST_F(LabourService, AClaimWithoutAProfileIsRefusedAndTheShiftKept) {
    auto m = morbleWith("u", 1, {});
    // Zero duration and a success rate of 100 rule out the other reasons to refuse, leaving the
    // missing profile as the cause.
    ASSERT_TRUE(service->TryDispatchMorble(m.get(), 0.0f, 0, 0, LaborShiftType::Dungeon24h, 100.0f));
    Blendora::SimpleDI::DiContainer::Clear();
    const int32_t iron = amount(LaborResourceType::OreIron);
    std::optional<LaborShiftRewardResult> result;
    EXPECT_FALSE(service->TryClaimRewards("u", result));
    EXPECT_FALSE(result.has_value());
    // The refusal has to come before anything is paid or removed. Paying materials first would let
    // a later claim pay them again, and dropping the shift would lose the reward.
    EXPECT_TRUE(service->IsMorbleWorking("u"));
    EXPECT_EQ(amount(LaborResourceType::OreIron), iron);
}

TEST_F(LabourService, LabourClaimPaysEachGatheringPartAndTheGoldLuckyRoll) {
    auto m = morbleWith("l", 2, {part(MorblePartType::Eyes), part(MorblePartType::Horn, "Spike"), part(MorblePartType::Horn, "Spur")});
    ASSERT_TRUE(service->TryDispatchMorble(m.get(), 0.0f, 50.0f, 0, LaborShiftType::Labor8h, 0));
    const int32_t iron = amount(LaborResourceType::OreIron);
    const int32_t gold = user->SoftCurrency().Value();
    // The Eyes part draws no number, so the queue holds one integer for each Horn and then one for
    // the gold.
    random->ints = {11, 30, 200};   // the two Horn rolls (10..30), then the gold
    // 0.01 lies under the base chance of 0.015, so the lucky roll hits; the second float is drawn
    // only to choose the kind of prize.
    random->floats = {0.01f, 0.6f};  // lucky hit, gold
    std::optional<LaborShiftRewardResult> result;
    ASSERT_TRUE(service->TryClaimRewards("l", result));
    // The upper bound is exclusive, so 31 is what allows a roll of 30.
    EXPECT_EQ(random->intRanges[0], std::make_pair(10, 31));
    // 1.5 x 11 = 16.5 -> 16 (half to even), 1.5 x 30 = 45.
    ASSERT_EQ(result->materials.size(), 1u);
    // Materials are merged by type while the breakdown keeps a row per part: one iron entry of 61
    // against two rows of 16 and 45.
    EXPECT_EQ(*result->materials.find(LaborResourceType::OreIron), 16 + 45);
    ASSERT_EQ(result->breakdown.size(), 2u);
    EXPECT_EQ(result->breakdown[0].sourceName, "Horn: Spike (+50% Gear)");
    EXPECT_EQ(result->breakdown[1].amount, 45);
    EXPECT_EQ(amount(LaborResourceType::OreIron), iron + 61);
    EXPECT_TRUE(result->hasLuckyProc);
    EXPECT_EQ(result->luckyProcItemName, "+200 Oro");
    EXPECT_EQ(user->SoftCurrency().Value(), gold + 200);
    // The escapes are the two UTF-8 bytes of the accented e. A hex escape runs on through
    // following hex digits, and this one ends properly only because the next letter, x, is not
    // one.
    EXPECT_EQ(result->statusMessage, "Faena laboral completada con \xc3\xa9xito por Name-l.");
    EXPECT_TRUE(result->isDungeonSuccess);
}

TEST_F(LabourService, EyesAndEarsAloneYieldNothingAndAnEmptyPartListPaysLabourGeneral) {
    auto eyes = morbleWith("e", 1, {part(MorblePartType::Eyes), part(MorblePartType::Ears)});
    auto bare = morbleWith("b", 1, {});
    ASSERT_TRUE(service->TryDispatchMorble(eyes.get(), 0.0f, 0, 0, LaborShiftType::Labor8h, 0));
    ASSERT_TRUE(service->TryDispatchMorble(bare.get(), 0.0f, 0, 0, LaborShiftType::Labor8h, 0));
    // 1.0 is above the chance of 0.015. It has to be queued, because an empty queue answers 0,
    // which would count as a hit; the second claim queues it again for the same reason.
    random->floats = {1.0f};  // lucky roll misses
    std::optional<LaborShiftRewardResult> result;
    ASSERT_TRUE(service->TryClaimRewards("e", result));
    // Parts that gather nothing are not the same as no parts: the "Labor General" fallback applies
    // only when the part list itself is empty.
    EXPECT_TRUE(result->materials.empty());
    EXPECT_TRUE(result->breakdown.empty());
    EXPECT_FALSE(result->hasLuckyProc);
    // The fallback draws wood first and granite second, and pays both as drawn.
    random->ints = {7, 12};
    random->floats = {1.0f};
    ASSERT_TRUE(service->TryClaimRewards("b", result));
    ASSERT_EQ(result->breakdown.size(), 2u);
    EXPECT_EQ(result->breakdown[0].sourceName, "Labor General");
    EXPECT_EQ(result->breakdown[0].resourceType, LaborResourceType::WoodPine);
    EXPECT_EQ(result->breakdown[0].amount, 7);
    EXPECT_EQ(result->breakdown[1].resourceType, LaborResourceType::StoneGranite);
    EXPECT_EQ(result->breakdown[1].amount, 12);
}

TEST_F(LabourService, DungeonSuccessRoundsHalfToEvenAtLevelTen) {
    auto m = morbleWith("g", 10, {});
    ASSERT_TRUE(service->TryDispatchMorble(m.get(), 0.0f, 0, 0, LaborShiftType::Dungeon24h, 0.0f));
    random->floats = {0.0f};  // a rate of 0 still succeeds on a roll of exactly 0
    // The order is iron, wood, clay, herbs, granite, then gold and hard currency. At level 10 the
    // five materials are multiplied by 1.5, while the two currencies are paid as drawn.
    random->ints = {27, 25, 44, 30, 26, 500, 33};
    const int32_t gold = user->SoftCurrency().Value();
    const int32_t hard = user->HardCurrency().Value();
    std::optional<LaborShiftRewardResult> result;
    ASSERT_TRUE(service->TryClaimRewards("g", result));
    EXPECT_TRUE(result->isDungeonSuccess);
    // (10 x 0.05 + 1) x 27 = 40.5 -> 40.
    EXPECT_EQ(*result->materials.find(LaborResourceType::OreIron), 40);
    // Both ties are needed to pin the rounding: 40.5 goes down to 40 and 37.5 up to 38, which
    // rounding halves up or down would not give together.
    EXPECT_EQ(*result->materials.find(LaborResourceType::WoodPine), 38);  // 37.5 -> 38
    EXPECT_EQ(*result->materials.find(LaborResourceType::ArcaneSpiritClay), 66);
    EXPECT_EQ(*result->materials.find(LaborResourceType::HerbMedicinal), 45);
    EXPECT_EQ(*result->materials.find(LaborResourceType::StoneGranite), 39);
    EXPECT_EQ(random->intRanges[5], std::make_pair(400, 800));
    EXPECT_EQ(random->intRanges[6], std::make_pair(20, 50));
    EXPECT_EQ(result->luckyProcItemName, "+500 Gold, +33 vTARNEL");
    EXPECT_EQ(user->SoftCurrency().Value(), gold + 500);
    EXPECT_EQ(user->HardCurrency().Value(), hard + 33);
    EXPECT_EQ(result->breakdown[0].sourceName, "Dungeon Loot: " + LaborResourceRegistry::GetDisplayName(LaborResourceType::OreIron));
}

TEST_F(LabourService, DungeonFailurePaysRetreatSupplies) {
    auto m = morbleWith("f", 1, {});
    ASSERT_TRUE(service->TryDispatchMorble(m.get(), 0.0f, 0, 0, LaborShiftType::Dungeon24h, 50.0f));
    // The roll is on the same 0 to 100 scale as the success rate, and 50.5 is just above 50, so
    // the dungeon fails.
    random->floats = {50.5f};
    random->ints = {12, 9};
    std::optional<LaborShiftRewardResult> result;
    ASSERT_TRUE(service->TryClaimRewards("f", result));
    EXPECT_FALSE(result->isDungeonSuccess);
    EXPECT_FALSE(result->hasLuckyProc);
    // Retreat supplies are paid as drawn. The success factor at level 1 would be 1.05 and turn 12
    // into 13.
    EXPECT_EQ(*result->materials.find(LaborResourceType::WoodPine), 12);
    EXPECT_EQ(*result->materials.find(LaborResourceType::StoneGranite), 9);
    EXPECT_EQ(result->breakdown[0].sourceName, "Suministros de Repliegue");
}

TEST_F(LabourService, SnapshotRestoreKeepsTheLaterDuplicateAndNoListEmpties) {
    LaborShiftActive first, second, unnamed;
    first.morbleId = second.morbleId = "x";
    first.morbleName = "first";
    second.morbleName = "second";
    int changed = 0;
    service->OnShiftsStateChanged.add([&] { ++changed; });
    // The entry with no id sits between the duplicates: it is dropped, and of the two shifts with
    // id "x" the later one replaces the earlier.
    const std::vector<LaborShiftActive> list{first, unnamed, second};
    service->SetActiveShifts(&list);
    ASSERT_EQ(service->GetAllActiveShifts().size(), 1u);
    EXPECT_EQ(service->GetActiveShift("x")->morbleName, "second");
    // A null list is treated as an empty one and still raises the change event, which makes two
    // events for the two calls.
    service->SetActiveShifts(nullptr);
    EXPECT_TRUE(service->GetAllActiveShifts().empty());
    EXPECT_EQ(changed, 2);
}

TEST_F(LabourService, MigrationAdoptsAGoodEntryAndKeepsAnUnreadableOne) {
    LaborShiftActive shift;
    shift.morbleId = "old";
    shift.durationSeconds = 5.0f;
    // A list stored under this key is adopted once: after a successful load the key is deleted, so
    // it cannot be read in again.
    engine::Prefs::setString(LaborShiftService::ShiftsSaveKey, WriteShiftListWrapper({&shift}));
    service->LoadActiveShifts();
    EXPECT_TRUE(service->IsMorbleWorking("old"));
    EXPECT_FALSE(engine::Prefs::hasKey(LaborShiftService::ShiftsSaveKey));

    engine::LogCapture log;
    // The second entry has a number where the id should be text. That refuses the whole list, the
    // readable first entry included, and the key is kept so that the stored data is not lost.
    engine::Prefs::setString(LaborShiftService::ShiftsSaveKey, R"({"shifts":[{"morbleId":"a"},{"morbleId":7}]})");
    service->LoadActiveShifts();
    // The shift adopted earlier is gone as well: a load replaces the active shifts even when the
    // stored list cannot be read.
    EXPECT_TRUE(service->GetAllActiveShifts().empty());
    EXPECT_TRUE(engine::Prefs::hasKey(LaborShiftService::ShiftsSaveKey));
    EXPECT_TRUE(log.contains(engine::LogLevel::Error, "[LaborShiftService] Error migrating legacy active shifts: "));
}

TEST_F(LabourService, TheSandboxCopySurvivesARestart) {
    service->SetKeepsLocalCopy(true);
    auto m = morbleWith("k", 4, {part(MorblePartType::Tail, "Vine Tail", 2)});
    ASSERT_TRUE(service->TryDispatchMorble(m.get(), 600.0f, 5.0f, 0, LaborShiftType::Labor8h, 0));
    // Taken by value, because the service that owns the shift is destroyed before the comparison.
    const LaborShiftActive before = *service->GetActiveShift("k");
    engine::GameObject::create("again").add<LaborShiftService>();  // a second copy goes away
    // The old service must be gone before the next one is created; while it lives, an added copy
    // is the one that goes away, as on the line above.
    service->gameObject().destroyImmediate();
    auto& restarted = engine::GameObject::create("[LaborShiftService]").add<LaborShiftService>();
    restarted.SetKeepsLocalCopy(true);
    restarted.LoadActiveShifts();
    ASSERT_NE(restarted.GetActiveShift("k"), nullptr);
    EXPECT_EQ(*restarted.GetActiveShift("k"), before);
    EXPECT_EQ(LaborShiftService::Instance(), &restarted);
}

TEST(LaborShiftJson, RoundTripsAndRefusesAListWithOneBadShift) {
    LaborShiftActive shift;
    shift.morbleId = "42";
    shift.morbleName = "N";
    shift.shiftType = LaborShiftType::Dungeon24h;
    shift.parts.push_back({"42_Horn", "Spike", MorblePartType::Horn, 3, Model::MorbleClassType::Mech});
    shift.startTimeUtcTicks = 638'000'000'000'000'000;
    shift.durationSeconds = 86400.5f;
    shift.luckyProcChance = 0.2f;
    shift.dungeonSuccessRate = 61.0f;
    const auto json = ShiftToJson(shift);
    // Shows that fields keep the order they were written in; sorted by name, luckyProcChance would
    // come before morbleId.
    EXPECT_EQ(json.begin().key(), "morbleId");
    EXPECT_EQ(json["shiftType"], 1);
    // The float must be written in its own short form. Widened to double first, 0.2f would print
    // as 0.20000000298023224.
    EXPECT_EQ(json["luckyProcChance"].dump(), "0.2");
    EXPECT_EQ(ShiftFromJson(json), shift);
    const struct {
        const char* text;
        bool ok;
    } cases[] = {
        {R"({"shifts":[]})", true},
        {R"({"shifts":null})", true},
        {R"({})", true},
        {R"({"shifts":[{"morbleId":"a","durationSeconds":1e300}]})", false},
        {R"({"shifts":[{"morbleId":"a","parts":[{"stage":"x"}]}]})", false},
        {R"({"shifts":[{"morbleId":"a","startTimeUtcTicks":1.5}]})", false},
        {R"({"shifts":{}})", false},
        {R"([])", false},
        {R"(not json)", false},
    };
    // A missing or null "shifts" reads as an empty list, but one bad field refuses the whole text:
    // 1e300 does not fit a float, and 1.5 is not a whole number of ticks.
    for (const auto& c : cases) {
        std::string why;
        EXPECT_EQ(ParseShiftListWrapper(c.text, &why).has_value(), c.ok) << c.text << " " << why;
    }
}
