/*
 * Exercises what happens when a dragged element is dropped on the board: it moves, merges,
 * exchanges places, speeds up a generator, or snaps back. Each fixture test sets up kinds, places
 * elements, calls start() and then drags. The outcome is read from the board cells, the element
 * parameters, the requested saves and the recorded messages. Two checks call the merge processor's
 * static helpers directly, for the charge sum and the speed-up text, and the drag tests then show
 * the same numbers at work on the board.
 */
#include <gtest/gtest.h>

#include "board/messages/MergeElementsMessage.h"
#include "board/messages/ResetPositionMessage.h"
#include "board/messages/SwapElementsMessage.h"
#include "board/processors/FieldMergeProcessor.h"
#include "core/field/GeneratorParameters.h"
#include "core/services/IInventoryDropTarget.h"
#include "tests/board/rules_support/BoardRig.h"

namespace {

using namespace rules_tests;
using Core::Configs::Types::ConsumableOperationType;
using Core::Configs::Types::ConsumableTargetType;
using Game::Field::Actions::FieldMergeProcessor;

// Adds no members of its own, so its type is the only thing that tells the drop code that this is
// an inventory target.
struct StorageButton final : engine::Component, Core::Inventory::IInventoryDropTarget {};

class DropRules : public BoardRig {
public:
    void SetUp() override {
        BoardRig::SetUp();
        items = configs->addChain("item", 3);
        mills = configs->addChain("mill", 3);
        // Every mill tier becomes a generator that drops item.1 with weight 1, so the result of
        // merging two mills is a generator as well.
        for (auto& kind : mills->Chain) makeGenerator(kind, {{items->Chain[0], 1}});
        // The recorders are attached before a test calls start(), so messages sent during the
        // start would be counted too. The size checks below rely on there being none.
        snaps = record<Game::Messages::ResetPositionMessage>();
        swaps = record<Game::Messages::SwapElementsMessage>();
        merges = record<Game::Messages::MergeElementsMessage>();
    }
    // Builds a one-tier chain whose kind adds the given seconds as a Time consumable. The seconds
    // are part of the chain name, so different durations in one test get different names.
    ElementConfigPtr timeConsumable(int seconds) {
        auto chain = configs->addChain("time" + std::to_string(seconds), 1);
        chain->Chain[0]->CommonSettings.IsConsumable = true;
        chain->Chain[0]->CommonSettings.ConsumableSettings = {ConsumableTargetType::Time, ConsumableOperationType::Add,
                                                              seconds};
        return chain->Chain[0];
    }

    EvolutionDataPtr items, mills;
    std::shared_ptr<std::vector<Game::Messages::ResetPositionMessage>> snaps;
    std::shared_ptr<std::vector<Game::Messages::SwapElementsMessage>> swaps;
    std::shared_ptr<std::vector<Game::Messages::MergeElementsMessage>> merges;
};

// Four useless drops from the same cell must give four snap-backs. The element stays where it was
// between drags, which is why the same start cell can be used each time, and no save is requested
// because the board has not changed.
TEST_F(DropRules, DropsThatGoNowhereSnapBack) {
    auto a = place(items->Chain[0], GridPoint(3, 3));
    start();
    auto& nowhere = engine::GameObject::create("Sky");

    drag(GridPoint(3, 3), GridPoint(3, 3));           // onto itself
    drag(GridPoint(3, 3), GridPoint(0, 0));           // onto a locked cell
    dragOnto(GridPoint(3, 3), nullptr);               // onto nothing
    dragOnto(GridPoint(3, 3), &nowhere);              // onto something that is no cell

    EXPECT_EQ(snaps->size(), 4u);
    for (const auto& snap : *snaps) EXPECT_EQ(snap.From, GridPoint(3, 3));
    EXPECT_TRUE(swaps->empty());
    EXPECT_EQ(at(GridPoint(3, 3)), a);
    EXPECT_TRUE(cell(GridPoint(3, 3)).SelectorLit()) << "the snapped-back element is selected again";
    EXPECT_TRUE(saves->requests.empty());
}

// A move has to update two records together: the cell that holds the element and the element's own
// LogicPosition. The selection moves along to the new cell.
TEST_F(DropRules, ADropOnAnEmptyOpenCellMovesTheElement) {
    auto a = place(items->Chain[0], GridPoint(3, 3));
    start();
    drag(GridPoint(3, 3), GridPoint(5, 4));
    EXPECT_EQ(at(GridPoint(5, 4)), a);
    EXPECT_FALSE(at(GridPoint(3, 3)));
    EXPECT_EQ(a->InfoParameters()->LogicPosition(), GridPoint(5, 4));
    EXPECT_TRUE(viewAt(GridPoint(5, 4))->GetModel()->Selected());
    EXPECT_TRUE(requested(GameSaveType::Field));
}

// The pointer lands on the label, a child of the button, so the inventory target has to be found
// by walking up to the parent. The board then neither snaps the element back nor removes it.
TEST_F(DropRules, ADropOnTheStorageButtonIsLeftToTheInventory) {
    place(items->Chain[0], GridPoint(3, 3));
    start();
    auto& button = engine::GameObject::create("Storage");
    button.add<StorageButton>();
    auto& label = engine::GameObject::create("Label", &button);
    dragOnto(GridPoint(3, 3), &label);
    EXPECT_TRUE(snaps->empty());
    EXPECT_TRUE(at(GridPoint(3, 3)));
}

// Two elements go in and one comes out, so the board must end with a single element: item.2 on the
// drop cell. The message carries that same object and the cell the drag began on, and the new kind
// is reported as evolution progress.
TEST_F(DropRules, TwoEqualElementsMergeIntoTheNextTierOnTheDropCell) {
    place(items->Chain[0], GridPoint(3, 3));
    place(items->Chain[0], GridPoint(5, 2), /*blocked=*/true);
    start();
    drag(GridPoint(3, 3), GridPoint(5, 2));

    ASSERT_EQ(merges->size(), 1u);
    auto merged = at(GridPoint(5, 2));
    ASSERT_TRUE(merged);
    EXPECT_EQ(merged, merges->back().NewElement);
    EXPECT_EQ(merges->back().From, GridPoint(3, 3));
    EXPECT_EQ(merged->ConfigParameters()->ElementConfig(), items->Chain[1]);
    EXPECT_FALSE(merged->InfoParameters()->IsBlocked()) << "a blocked target merges and the result is free";
    EXPECT_FALSE(at(GridPoint(3, 3)));
    EXPECT_EQ(board->FieldElements.size(), 1u);
    EXPECT_TRUE(viewAt(GridPoint(5, 2))->GetModel()->Selected());
    EXPECT_EQ(evolutions->progressed, (std::vector<ElementConfigPtr>{items->Chain[1]}));
    EXPECT_TRUE(requested(GameSaveType::Field));
}

// Chain[2] is the last of three tiers, so two equal elements have nothing to merge into. Items
// then behave like different elements and swap, while generators stay put and the dragged one
// snaps back.
TEST_F(DropRules, TheEndOfAChainExchangesOrSnapsBack) {
    const struct {
        const char* name;
        bool generators;
        bool exchanged;
    } cases[] = {{"last-tier items exchange places", false, true}, {"last-tier generators snap back", true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        auto kind = c.generators ? mills->Chain[2] : items->Chain[2];
        auto a = place(kind, GridPoint(3, 3));
        auto b = place(kind, GridPoint(4, 4));
        start();
        drag(GridPoint(3, 3), GridPoint(4, 4));
        EXPECT_TRUE(merges->empty());
        // Both elements are of one kind, so only the pointers a and b can show whether they
        // changed places.
        EXPECT_EQ(at(GridPoint(3, 3)), c.exchanged ? b : a);
        EXPECT_EQ(at(GridPoint(4, 4)), c.exchanged ? a : b);
        EXPECT_EQ(snaps->size(), c.exchanged ? 0u : 1u);
    }
}

// With nothing to merge, the two elements swap and the selection follows the dragged one. A
// blocked element may not be pushed out of its cell, so dropping on it snaps the dragged element
// back.
TEST_F(DropRules, DifferentElementsExchangeUnlessTheTargetIsBlocked) {
    auto a = place(items->Chain[0], GridPoint(3, 3));
    auto b = place(items->Chain[1], GridPoint(4, 4));
    auto blocked = place(items->Chain[1], GridPoint(5, 4), /*blocked=*/true);
    start();
    drag(GridPoint(3, 3), GridPoint(4, 4));
    EXPECT_EQ(at(GridPoint(4, 4)), a);
    EXPECT_EQ(at(GridPoint(3, 3)), b);
    EXPECT_FALSE(viewAt(GridPoint(3, 3))->GetModel()->Selected());
    EXPECT_TRUE(viewAt(GridPoint(4, 4))->GetModel()->Selected());

    // The first drag left a on (4, 4), so this second drag moves the same element again.
    drag(GridPoint(4, 4), GridPoint(5, 4));
    EXPECT_EQ(at(GridPoint(5, 4)), blocked);
    EXPECT_EQ(snaps->size(), 1u);
}

// The validator is optional: without one the merge goes ahead. With one, its refusal cancels the
// merge, snaps the generator back and shows the given reason as a toast.
TEST_F(DropRules, AGeneratorMergeAsksTheValidatorWhenThereIsOne) {
    const struct {
        const char* name;
        bool plugged, allow;
        bool merged;
        std::vector<std::string> toasts;
    } cases[] = {
        {"no validator", false, false, true, {}},
        {"allowed", true, true, true, {}},
        {"refused with a reason", true, false, false, {"Requires Bakery Lv. 2 in Mall to merge!"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The expected merge counts are 1, 1 and 0, so each case depends on restart() handing it
        // empty recorders.
        restart();
        place(mills->Chain[0], GridPoint(3, 3));
        place(mills->Chain[0], GridPoint(4, 4));
        auto toasts = plugNotifications();
        std::shared_ptr<ScriptedValidator> validator;
        if (c.plugged) validator = plugValidator(c.allow, "Requires Bakery Lv. 2 in Mall to merge!");
        start();
        drag(GridPoint(3, 3), GridPoint(4, 4));
        EXPECT_EQ(merges->size(), c.merged ? 1u : 0u);
        EXPECT_EQ(snaps->size(), c.merged ? 0u : 1u);
        EXPECT_EQ(toasts->toasts, c.toasts);
        if (validator) {
            // The validator is asked once, with the kind being merged and the kind that would
            // result, mill.1 and mill.2.
            ASSERT_EQ(validator->asked.size(), 1u);
            EXPECT_EQ(validator->asked[0].first, mills->Chain[0]);
            EXPECT_EQ(validator->asked[0].second, mills->Chain[1]);
        }
    }
}

// Ready drops and gathered charges of both generators are added up: 2 + 1 from a and 3 + 0 from b
// give 6. That is below MinDrop, which is 8, so the merged generator keeps all 6 as charges and
// has nothing ready to drop. Charged is false here because a charged kind would start full
// instead.
TEST_F(DropRules, MergedGeneratorsKeepTheirCharges) {
    for (auto& kind : mills->Chain) {
        kind->GeneratorSettings.Charged = false;
        kind->GeneratorSettings.MaxDrop = 10;
        kind->GeneratorSettings.MinDrop = 8;
        kind->GeneratorSettings.ChargeTime = 600;
    }
    auto a = place(mills->Chain[0], GridPoint(3, 3));
    auto b = place(mills->Chain[0], GridPoint(4, 4));
    a->GeneratorParameters()->SetAvailableToDrop(2);
    a->GeneratorParameters()->SetChargedCount(1);
    b->GeneratorParameters()->SetAvailableToDrop(3);
    b->GeneratorParameters()->SetChargedCount(0);
    EXPECT_EQ(FieldMergeProcessor::CarriedCharges(*a->GeneratorParameters(), *b->GeneratorParameters()), 6);
    start();
    drag(GridPoint(3, 3), GridPoint(4, 4));
    auto merged = at(GridPoint(4, 4));
    ASSERT_TRUE(merged);
    EXPECT_EQ(merged->ConfigParameters()->ElementConfig(), mills->Chain[1]);
    EXPECT_EQ(merged->GeneratorParameters()->ChargedCount(), 6) << "6 gathered, still short of a batch of 8";
    EXPECT_EQ(merged->GeneratorParameters()->AvailableToDrop(), 0);
}

// The values set here add up to 2 * INT32_MAX + 1, which does not fit in 32 bits. The result has
// to stop at INT32_MAX instead of wrapping round to a negative count.
TEST_F(DropRules, MergedChargesNeverOverflow) {
    Core::FieldElements::GeneratorParameters a, b;
    a.SetAvailableToDrop(INT32_MAX);
    a.SetChargedCount(INT32_MAX);
    b.SetAvailableToDrop(1);
    EXPECT_EQ(FieldMergeProcessor::CarriedCharges(a, b), INT32_MAX);
}

// The drained generator a holds only 1 drop, yet the result has the MaxDrop of the new tier. For a
// kind that starts charged, the sum of the old charges does not decide the stock.
TEST_F(DropRules, AChargedKindStartsFullAfterAMerge) {
    auto a = place(mills->Chain[0], GridPoint(3, 3));
    place(mills->Chain[0], GridPoint(4, 4));
    a->GeneratorParameters()->SetAvailableToDrop(1);
    start();
    drag(GridPoint(3, 3), GridPoint(4, 4));
    EXPECT_EQ(at(GridPoint(4, 4))->GeneratorParameters()->AvailableToDrop(), mills->Chain[1]->GeneratorSettings.MaxDrop);
}

// The toast rounds down to whole units, but the generator gains the exact time. For 5400 seconds
// the text says 1h while the remaining time falls by all 5400, and for 59 seconds it says 0m while
// 59 seconds are still taken off.
TEST_F(DropRules, ATimeConsumableSpeedsUpAChargingGenerator) {
    const struct {
        int seconds;
        const char* toast;
    } cases[] = {{1800, "Generator accelerated! (-30m)"}, {7200, "Generator accelerated! (-2h)"},
                 {5400, "Generator accelerated! (-1h)"}, {59, "Generator accelerated! (-0m)"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.toast);
        restart();
        // The charge time is far longer than the largest speed-up, 7200 seconds, so the generator
        // is still charging after each drop and the difference can be measured.
        for (auto& kind : mills->Chain) kind->GeneratorSettings.ChargeTime = 100000;
        place(timeConsumable(c.seconds), GridPoint(3, 3));
        auto generator = place(mills->Chain[0], GridPoint(4, 4));
        generator->GeneratorParameters()->SetAvailableToDrop(0);
        generator->GeneratorParameters()->SetStartChargingTime(now);
        Game::Helpers::FieldGeneratorElementExtensions::UpdateGenerator(generator);
        // Read after the stock is emptied, the start time set and the generator updated, because
        // the final check is relative to this value.
        const float before = generator->GeneratorParameters()->RemainChargeTime();
        auto hook = plugNotifications();
        start();
        drag(GridPoint(3, 3), GridPoint(4, 4));
        EXPECT_FALSE(at(GridPoint(3, 3))) << "the speed-up is used up";
        EXPECT_FLOAT_EQ(generator->GeneratorParameters()->RemainChargeTime(), before - c.seconds);
        EXPECT_EQ(hook->toasts, (std::vector<std::string>{c.toast}));
        EXPECT_TRUE(requested(GameSaveType::Field));
    }
}

// A generator with nothing to recharge must not use up the consumable: it goes back to its cell
// and a toast gives the reason.
TEST_F(DropRules, ATimeConsumableOnAFullGeneratorSnapsBack) {
    place(timeConsumable(1800), GridPoint(3, 3));
    place(mills->Chain[0], GridPoint(4, 4));
    auto hook = plugNotifications();
    start();
    drag(GridPoint(3, 3), GridPoint(4, 4));
    EXPECT_TRUE(at(GridPoint(3, 3)));
    EXPECT_EQ(snaps->size(), 1u);
    EXPECT_EQ(hook->toasts, (std::vector<std::string>{"This generator is already fully charged!"}));
}

// The switch from minutes to hours lies at exactly 3600 seconds, and both sides divide without
// rounding up: 3599 / 60 gives 59m, and 5400 / 3600 gives 1h.
TEST(SpeedupText, WholeMinutesBelowAnHourElseWholeHours) {
    EXPECT_EQ(FieldMergeProcessor::SpeedupText(1800), "30m");
    EXPECT_EQ(FieldMergeProcessor::SpeedupText(3599), "59m");
    EXPECT_EQ(FieldMergeProcessor::SpeedupText(3600), "1h");
    EXPECT_EQ(FieldMergeProcessor::SpeedupText(5400), "1h");
}

}  // namespace
