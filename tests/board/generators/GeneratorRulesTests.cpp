/*
 * Exercises the static generator rules directly, without container or message bus, on elements
 * built in a chosen charge state. A test sets start times relative to a fixed Now, calls one rule
 * and reads the result back from the element's charge or opening parameters. Those parameters are
 * the only state the rules carry from call to call, so the start time, the gathered charges and
 * the remaining times must stay consistent with each other. The last tests cover the weighted
 * choice of a drop and the lookups along an evolution chain.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "board/generators/FieldElementExtensions.h"
#include "engine/log/Log.h"
#include "tests/board/generators/GeneratorTestSupport.h"

namespace {

using namespace generator_test;
using Game::Helpers::FieldElementExtensions;
using Rules = FieldGeneratorElementExtensions;

// MinDrop 3, MaxDrop 6, ChargeTime 60, unlimited.
board_test::ElementConfigPtr mill() { return board_test::generator("mill"); }

// One row of the catch-up table: how long ago charging began, then the state expected once
// UpdateGenerator has run.
struct CatchUpCase {
    const char* name;
    std::int64_t startedAgo;
    // Charges gathered towards the next batch; they return to 0 when the batch is released into
    // the available drops.
    std::int32_t chargedCount;
    std::int64_t startCharging;  // offset from now, or 0 for "not charging"
    bool charging;
    float remainChargeTime;
    // Wait until something can be dropped: the rest of the running period plus a full period for
    // each further charge the batch needs, or 0 while drops are ready.
    float minDropChargeTime;
    std::int32_t available;
};

class CatchUp : public testing::TestWithParam<CatchUpCase> {};

TEST_P(CatchUp, CountsWholePeriodsAndReleasesInBatchesOfMinDrop) {
    const CatchUpCase& c = GetParam();
    TestClock clock;
    auto g = makeGenerator(mill(), {.startCharging = Now - c.startedAgo});
    for (int run = 0; run < 2; ++run) {  // a second catch-up counts nothing twice
        SCOPED_TRACE(run);
        // Counted periods move the start time forward, from Now - 130 to Now - 10 in the first
        // row, so the second run finds only 10 seconds and no whole period.
        Rules::UpdateGenerator(g);
        auto& p = charge(g);
        EXPECT_EQ(p.ChargedCount(), c.chargedCount);
        EXPECT_EQ(p.StartChargingTime(), c.charging ? Now + c.startCharging : 0);
        EXPECT_FLOAT_EQ(p.RemainChargeTime(), c.remainChargeTime);
        EXPECT_FLOAT_EQ(p.MinDropChargeTime().Value(), c.minDropChargeTime);
        EXPECT_EQ(p.AvailableToDrop(), c.available);
        // A whole batch from nothing, 3 charges of 60 seconds, whatever has been gathered so far.
        EXPECT_FLOAT_EQ(p.MinDropFullChargeTime(), 180.0f);
    }
}

// 130 s is two periods and 10 s, leaving 50 s for the third and last charge of the batch. 190 s
// completes that batch, so 3 drops appear and the gathered count is 0 again. A day would give 1440
// charges, but the generator stops at MaxDrop 6 and no longer charges. After 59 s the wait is 1 +
// 2 * 60 = 121 s.
INSTANTIATE_TEST_SUITE_P(
    GeneratorRules, CatchUp,
    testing::Values(CatchUpCase{"TwoGathered", 130, 2, -10, true, 50.0f, 50.0f, 0},
                    CatchUpCase{"BatchReleased", 190, 0, -10, true, 50.0f, 0.0f, 3},
                    CatchUpCase{"FullAfterADay", 86'400, 0, 0, false, 0.0f, 0.0f, 6},
                    CatchUpCase{"NothingYet", 59, 0, -59, true, 1.0f, 121.0f, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(GeneratorRules, WithDropsReadyEachPeriodAddsOneAtOnce) {
    TestClock clock;
    auto g = makeGenerator(mill(), {.available = 2, .startCharging = Now - 61});
    Rules::UpdateGenerator(g);
    // Batching applies only to an empty generator. Here 2 drops are left, so the single period in
    // 61 s goes straight to the available drops, and the odd second stays in the start time.
    EXPECT_EQ(charge(g).AvailableToDrop(), 3);
    EXPECT_EQ(charge(g).StartChargingTime(), Now - 1);
    EXPECT_FLOAT_EQ(charge(g).MinDropChargeTime().Value(), 0.0f);
}

TEST(GeneratorRules, AClockThatWentBackDrainsNothing) {
    TestClock clock;
    auto g = makeGenerator(mill(), {.available = 2, .charged = 0, .startCharging = Now + 500});
    // The start lies 500 s in the future, so the elapsed time is negative. It must neither
    // subtract drops nor leave a start that would hold charging up until the clock reaches it
    // again.
    Rules::UpdateGenerator(g);
    EXPECT_EQ(charge(g).AvailableToDrop(), 2);
    EXPECT_EQ(charge(g).StartChargingTime(), Now);  // the period starts again from the earlier now
    EXPECT_FLOAT_EQ(charge(g).RemainChargeTime(), 60.0f);

    auto gathering = makeGenerator(mill(), {.charged = 2, .startCharging = Now + 500});
    Rules::UpdateGenerator(gathering);
    EXPECT_EQ(charge(gathering).ChargedCount(), 2);
    EXPECT_EQ(charge(gathering).AvailableToDrop(), 0);
    // Two charges survive the restart, so only the one new period of 60 s stands between the
    // generator and its batch.
    EXPECT_FLOAT_EQ(charge(gathering).MinDropChargeTime().Value(), 60.0f);
}

TEST(GeneratorRules, AChargeTimeOfZeroOrBelowFillsTheGeneratorWithoutFaulting) {
    TestClock clock;
    for (int chargeTime : {0, -5}) {
        SCOPED_TRACE(chargeTime);
        // Periods cannot be counted by dividing by such a charge time, so both the catch-up and
        // the time skip have to treat the generator as full at once: 6 drops and charging ended.
        auto kind = board_test::generator("instant", board_test::settings(3, 6, chargeTime));
        auto g = makeGenerator(kind, {.startCharging = Now - 10});
        Rules::UpdateGenerator(g);
        EXPECT_EQ(charge(g).AvailableToDrop(), 6);
        EXPECT_FALSE(charge(g).Charging());

        auto skipped = makeGenerator(kind, {.startCharging = Now - 10});
        Rules::TrySkipChargingTime(skipped, 30);
        EXPECT_EQ(charge(skipped).AvailableToDrop(), 6);
        EXPECT_FALSE(charge(skipped).Charging());
    }
}

TEST(GeneratorRules, OpeningEndsAtCatchUpOnceTheOpenTimeHasPassed) {
    TestClock clock;
    auto settings = board_test::settings(3, 6, 60);
    settings.OpenTime = 300;
    auto kind = board_test::generator("oven", settings);

    auto opened = makeGenerator(kind, {.available = 6});
    // Exactly the open time has passed, which already counts as open. Being open is expressed by
    // having no opening parameters at all.
    addOpening(opened, Now - 300);
    Rules::UpdateGenerator(opened);
    EXPECT_EQ(opened->GeneratorOpenParameters(), nullptr);

    auto opening = makeGenerator(kind, {.available = 6});
    addOpening(opening, Now - 100);
    Rules::UpdateGenerator(opening);
    ASSERT_NE(opening->GeneratorOpenParameters(), nullptr);
    EXPECT_FLOAT_EQ(opening->GeneratorOpenParameters()->RemainingTime().Value(), 200.0f);

    auto waiting = makeGenerator(kind, {.startCharging = Now - 130});
    // A start of 0 means the generator still needs opening but nobody has begun it, so no opening
    // time runs down.
    addOpening(waiting, 0);
    Rules::UpdateGenerator(waiting);
    ASSERT_NE(waiting->GeneratorOpenParameters(), nullptr);  // still waiting to be opened
    EXPECT_EQ(charge(waiting).ChargedCount(), 2);             // and charging meanwhile

    // Opening and charging at once: the catch-up brings both up to the clock.
    auto both = makeGenerator(kind, {.startCharging = Now - 130});
    addOpening(both, Now - 100);
    Rules::UpdateGenerator(both);
    ASSERT_NE(both->GeneratorOpenParameters(), nullptr);
    EXPECT_FLOAT_EQ(both->GeneratorOpenParameters()->RemainingTime().Value(), 200.0f);
    EXPECT_EQ(charge(both).ChargedCount(), 2);
    EXPECT_EQ(charge(both).StartChargingTime(), Now - 10);

    auto backwards = makeGenerator(kind, {.available = 6});
    addOpening(backwards, Now + 1000);
    Rules::UpdateGenerator(backwards);
    // With a start in the future the remaining time is held at the full 300 s; plain subtraction
    // would give 1300.
    EXPECT_FLOAT_EQ(backwards->GeneratorOpenParameters()->RemainingTime().Value(), 300.0f);
}

TEST(GeneratorRules, ALimitedGeneratorGivesMaxDropTimesStackDropsInAll) {
    TestClock clock;
    // MaxDrop 5 and a stack of 2 give a lifetime of 10 drops.
    auto kind = board_test::generator("limited", board_test::settings(3, 5, 60, false, 2));
    auto g = makeGenerator(kind, {.available = 5});
    std::vector<bool> answers;
    while (answers.size() < 10) {
        // Refills whenever the drops run out, so that the lifetime and not the charge ends the
        // loop.
        if (charge(g).AvailableToDrop() == 0) Rules::ChargeGenerator(g, 5);
        answers.push_back(Rules::TryGenerate(g).value());
    }
    // The answer tells whether the generator lives on after the drop. The tenth drop is still
    // given, but answers false because it was the last.
    EXPECT_EQ(answers, (std::vector<bool>{true, true, true, true, true, true, true, true, true, false}));
    EXPECT_EQ(charge(g).DroppedElements(), 10);
}

TEST(GeneratorRules, AnUnlimitedGeneratorNeverRunsOutAndKeepsItsCapacity) {
    TestClock clock;
    auto kind = board_test::generator("unlimited", board_test::settings(3, 5, 60, true, 2));
    auto g = makeGenerator(kind, {.available = 5});
    for (int drop = 0; drop < 30; ++drop) {
        if (charge(g).AvailableToDrop() == 0) Rules::ChargeGenerator(g, 5);
        // Thirty drops is three times what the same numbers would allow a limited generator, and
        // the answer stays true.
        ASSERT_TRUE(Rules::TryGenerate(g).value()) << drop;
    }
    // Drops are not counted here; the capacity therefore stays at MaxDrop instead of shrinking
    // with use.
    EXPECT_EQ(charge(g).DroppedElements(), 0);
    EXPECT_EQ(Rules::Capacity(charge(g), kind->GeneratorSettings), 5);
}

TEST(GeneratorRules, SpendingStartsChargingAndTheLastDropStartsTheBatchWait) {
    TestClock clock;
    // Below its maximum of 6 but not charging yet, so the first drop spent is what starts the
    // period.
    auto g = makeGenerator(mill(), {.available = 2});
    EXPECT_TRUE(Rules::TryGenerate(g).value());
    EXPECT_EQ(charge(g).StartChargingTime(), Now);
    EXPECT_FLOAT_EQ(charge(g).RemainChargeTime(), 60.0f);
    EXPECT_FLOAT_EQ(charge(g).MinDropChargeTime().Value(), 0.0f);

    clock.now = Now + 20;
    EXPECT_TRUE(Rules::TryGenerate(g).value());
    // Restarting the period on each drop would throw away the 20 s already waited.
    EXPECT_EQ(charge(g).StartChargingTime(), Now);  // the running period goes on
    EXPECT_EQ(charge(g).AvailableToDrop(), 0);
    // 60 left in the period (as last counted) and two more periods to a batch of 3.
    EXPECT_FLOAT_EQ(charge(g).MinDropChargeTime().Value(), 180.0f);
    EXPECT_FLOAT_EQ(charge(g).MinDropFullChargeTime(), 180.0f);
}

TEST(GeneratorRules, NothingIsSpentFromAnEmptyGeneratorOrAnOrdinaryElement) {
    TestClock clock;
    engine::LogCapture log;
    auto empty = makeGenerator(mill(), {.startCharging = Now});
    // No value means that nothing was spent, which callers must tell apart from false, the answer
    // for a last drop.
    EXPECT_EQ(Rules::TryGenerate(empty), std::nullopt);
    EXPECT_EQ(charge(empty).AvailableToDrop(), 0);
    EXPECT_TRUE(log.contains(engine::LogLevel::Error, "[FieldGeneratorElementExtensions] A drop was asked"));

    auto bun = makeGenerator(board_test::regular("bun"), {});
    EXPECT_EQ(Rules::TryGenerate(bun), std::nullopt);
    Rules::UpdateGenerator(bun);
    Rules::SkipCharging(bun);
    EXPECT_EQ(Rules::GetCandidateToGenerate(bun), std::nullopt);
}

TEST(GeneratorRules, ChargesGatherUntilABatchThenReleaseTogether) {
    TestClock clock;
    auto g = makeGenerator(mill(), {.startCharging = Now});
    Rules::ChargeGenerator(g, 1);
    Rules::ChargeGenerator(g, 1);
    EXPECT_EQ(charge(g).ChargedCount(), 2);
    EXPECT_EQ(charge(g).AvailableToDrop(), 0);
    Rules::ChargeGenerator(g, 1);
    EXPECT_EQ(charge(g).ChargedCount(), 0);
    EXPECT_EQ(charge(g).AvailableToDrop(), 3);
    EXPECT_TRUE(charge(g).Charging());
    // With 3 drops ready these charges are added directly. They reach MaxDrop 6, which ends
    // charging and clears the remaining time.
    Rules::ChargeGenerator(g, 3);
    EXPECT_EQ(charge(g).AvailableToDrop(), 6);
    EXPECT_FALSE(charge(g).Charging());
    EXPECT_FLOAT_EQ(charge(g).RemainChargeTime(), 0.0f);
}

TEST(GeneratorRules, TimeSkipsAddWholePeriodsAndKeepTheRest) {
    TestClock clock;
    // 20 s left in the running period.
    auto g = makeGenerator(mill(), {.startCharging = Now - 40});
    Rules::UpdateGenerator(g);
    // The first 20 s finish the running period and 60 s make another, so two charges are gathered.
    // The last 20 s go into the third period: 40 s remain, and the start moves to Now - 20 to
    // match.
    Rules::TrySkipChargingTime(g, 100);
    EXPECT_EQ(charge(g).ChargedCount(), 2);
    EXPECT_FLOAT_EQ(charge(g).RemainChargeTime(), 40.0f);
    EXPECT_EQ(charge(g).StartChargingTime(), Now - 20);

    auto small = makeGenerator(mill(), {.startCharging = Now - 40});
    Rules::UpdateGenerator(small);
    Rules::TrySkipChargingTime(small, 5);
    EXPECT_FLOAT_EQ(small->GeneratorParameters()->RemainChargeTime(), 15.0f);
    // The start moves back by the 5 s skipped, so a later catch-up from the clock agrees with the
    // 15 s left.
    EXPECT_EQ(charge(small).StartChargingTime(), Now - 45);

    auto full = makeGenerator(mill(), {.available = 6});
    Rules::TrySkipChargingTime(full, 100);
    EXPECT_EQ(charge(full).AvailableToDrop(), 6);
    EXPECT_FALSE(charge(full).Charging());
    EXPECT_FLOAT_EQ(charge(full).MinDropChargeTime().Value(), 0.0f);
}

TEST(GeneratorRules, PaidRefillGivesABatchAndKeepsThePeriodsProgress) {
    TestClock clock;
    auto g = makeGenerator(mill(), {.charged = 2, .startCharging = Now - 25});
    Rules::UpdateGenerator(g);
    // The refill makes up a whole batch of 3 rather than adding 3 to the 2 gathered charges, which
    // are used up. The 25 s already run in the current period stay.
    Rules::SkipCharging(g);
    EXPECT_EQ(charge(g).AvailableToDrop(), 3);
    EXPECT_EQ(charge(g).ChargedCount(), 0);
    EXPECT_FLOAT_EQ(charge(g).MinDropChargeTime().Value(), 0.0f);
    EXPECT_EQ(charge(g).StartChargingTime(), Now - 25);

    // A limited generator near its end gets only what its lifetime has left.
    auto kind = board_test::generator("last", board_test::settings(3, 5, 60, false, 1));
    auto nearEnd = makeGenerator(kind, {.startCharging = Now, .dropped = 4});
    Rules::SkipCharging(nearEnd);
    EXPECT_EQ(charge(nearEnd).AvailableToDrop(), 1);
}

TEST(GeneratorRules, OpeningTimeSkipsOnlyWhileOpening) {
    TestClock clock;
    auto g = makeGenerator(mill(), {.available = 6});
    addOpening(g, 0);
    g->GeneratorOpenParameters()->RemainingTime().SetValue(300.0f);
    Rules::TrySkipOpeningTime(g, 100);
    // The start is still 0, so the skip must leave the time alone.
    EXPECT_FLOAT_EQ(g->GeneratorOpenParameters()->RemainingTime().Value(), 300.0f);
    g->GeneratorOpenParameters()->SetStartOpeningTime(Now);
    Rules::TrySkipOpeningTime(g, 100);
    EXPECT_FLOAT_EQ(g->GeneratorOpenParameters()->RemainingTime().Value(), 200.0f);
    // Unlike a charging skip, this one lowers only the remaining time and leaves the start as it
    // was.
    EXPECT_EQ(g->GeneratorOpenParameters()->StartOpeningTime(), Now);
}

TEST(GeneratorRules, WeightedPickFindsTheRowTheRollLandsOn) {
    auto first = board_test::regular("first");
    auto second = board_test::regular("second");
    const std::vector<Core::Configs::Elements::GeneratableElement> items = {{first, 1}, {second, 3}};
    struct Roll {
        std::int64_t roll;
        board_test::ElementConfigPtr expected;
    };
    // Weights 1 and 3 split the rolls into 0 for the first row and 1 to 3 for the second. Roll 4
    // equals the total and lies past the last row, so it finds nothing.
    for (const Roll& r : {Roll{0, first}, Roll{1, second}, Roll{2, second}, Roll{3, second}, Roll{4, nullptr}}) {
        SCOPED_TRACE(r.roll);
        auto picked = Rules::CandidateAtRoll(items, r.roll);
        EXPECT_EQ(picked ? picked->Element() : nullptr, r.expected);
    }
    EXPECT_EQ(Rules::CandidateAtRoll({}, 0), std::nullopt);
    const std::vector<Core::Configs::Elements::GeneratableElement> zero = {{first, 0}, {second, 0}};
    // Rows of weight 0 can never be hit, even by roll 0.
    EXPECT_EQ(Rules::CandidateAtRoll(zero, 0), std::nullopt);

    auto settings = board_test::settings(3, 6, 60);
    settings.GenerateItems = zero;
    EXPECT_EQ(Rules::GetCandidateToGenerate(makeGenerator(board_test::generator("g", settings), {})), std::nullopt);
    settings.GenerateItems = items;
    auto any = Rules::GetCandidateToGenerate(makeGenerator(board_test::generator("g", settings), {}));
    ASSERT_TRUE(any.has_value());
    // The pick is random, so the test accepts either row and only requires that there is one.
    EXPECT_TRUE(any->Element() == first || any->Element() == second);
}

TEST(FieldElementExtensions, ChainNeighboursAndConsumableDescriptions) {
    auto a = board_test::regular("a");
    auto b = board_test::regular("b");
    auto c = board_test::regular("c");
    auto evolution = board_test::chain("abc", {a, b, c});
    auto onB = makeGenerator(b, {});
    onB->SetConfigParameters(std::make_shared<Core::FieldElements::ConfigParameters>(b, evolution));
    EXPECT_EQ(FieldElementExtensions::GetNextInEvolution(onB), c);
    EXPECT_EQ(FieldElementExtensions::GetPreviousInEvolution(onB), a);
    onB->SetConfigParameters(std::make_shared<Core::FieldElements::ConfigParameters>(c, evolution));
    // Both ends of the chain, and an element without any chain, answer null, so callers have to
    // check.
    EXPECT_EQ(FieldElementExtensions::GetNextInEvolution(onB), nullptr);
    onB->SetConfigParameters(std::make_shared<Core::FieldElements::ConfigParameters>(a, evolution));
    EXPECT_EQ(FieldElementExtensions::GetPreviousInEvolution(onB), nullptr);
    onB->SetConfigParameters(std::make_shared<Core::FieldElements::ConfigParameters>(a, nullptr));
    EXPECT_EQ(FieldElementExtensions::GetNextInEvolution(onB), nullptr);

    auto coins = board_test::regular("coins");
    coins->CommonSettings.Description = "Gives {0} gold.";
    // The placeholder is filled in only for consumables; other descriptions keep their text
    // untouched, braces included.
    EXPECT_EQ(FieldElementExtensions::GetDescription(*coins), "Gives {0} gold.");
    coins->CommonSettings.IsConsumable = true;
    coins->CommonSettings.ConsumableSettings.Value = 25;
    EXPECT_EQ(FieldElementExtensions::GetDescription(*coins), "Gives 25 gold.");
}

}  // namespace
