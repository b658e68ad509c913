/*
 * Checks the three paid actions on an element, selling, unlocking and splitting, by calling the
 * element service directly instead of tapping. Each test sets the balance after start(), runs the
 * action and then compares the cell, the balance and the messages. Successful actions must request
 * one save that covers board and profile together, so that an element and its price cannot be
 * stored apart. Refused actions must leave both the element and the balance as they were.
 */
#include <gtest/gtest.h>

#include "board/messages/ResetSelectionMessage.h"
#include "board/messages/SplitElementMessage.h"
#include "board/messages/UnlockElementMessage.h"
#include "tests/board/rules_support/BoardRig.h"

namespace {

using namespace rules_tests;
using Core::Configs::Types::CurrencyType;

class ElementActions : public BoardRig {
public:
    void SetUp() override {
        BoardRig::SetUp();
        items = configs->addChain("item", 3);
        // All item tiers share the same prices, so a test may pick any tier: sell for 40 soft,
        // unlock for 5 hard, split for 1 splitter.
        for (auto& kind : items->Chain) {
            kind->CommonSettings.SellCostSettings = {CurrencyType::Soft, 40};
            kind->CommonSettings.UnlockCostSettings = {CurrencyType::Hard, 5};
            kind->CommonSettings.SplitCostSettings = {CurrencyType::Splitter, 1};
        }
        mills = configs->addChain("mill", 1);
        makeGenerator(mills->Chain[0], {{items->Chain[0], 1}});
        // The mill gets a sell price too, so a refused sale cannot be put down to a missing price.
        mills->Chain[0]->CommonSettings.SellCostSettings = {CurrencyType::Soft, 40};
    }
    EvolutionDataPtr items, mills;
};

// No notifications are plugged in, so there is nobody to ask and the sale at 40 goes through at
// once.
TEST_F(ElementActions, SellingCreditsThePriceAndSavesBoardAndProfileTogether) {
    auto element = place(items->Chain[1], GridPoint(3, 3));
    start();
    user->SoftCurrency().SetValue(0);
    auto resets = record<Game::Messages::ResetSelectionMessage>();
    elementService->TrySell(element);
    EXPECT_FALSE(at(GridPoint(3, 3)));
    EXPECT_EQ(user->SoftCurrency().Value(), 40);
    EXPECT_EQ(resets->size(), 1u);
    EXPECT_TRUE(requested(GameSaveType::Field | GameSaveType::User));
}

// With notifications plugged in, a price of 40 is high enough to need an answer, and the element
// stays on the board until it comes. The answer can arrive late, so the confirm callback has to
// look at the board again before paying.
TEST_F(ElementActions, ADearSaleWaitsForTheConfirmationAndChecksTheElementIsStillThere) {
    auto element = place(items->Chain[1], GridPoint(3, 3));
    auto hook = plugNotifications();
    start();
    user->SoftCurrency().SetValue(0);
    elementService->TrySell(element);
    ASSERT_EQ(hook->confirmations.size(), 1u);
    EXPECT_EQ(hook->confirmations[0].message, "Are you sure you want to sell item.2 for 40 Gold?");
    EXPECT_TRUE(at(GridPoint(3, 3)));

    // Both questions are open at once. The first answer removes the element, and the second must
    // then find it gone and pay nothing, leaving 40 and not 80.
    elementService->TrySell(element);  // asked twice before answering
    hook->confirmations[0].onConfirm();
    hook->confirmations[1].onConfirm();
    EXPECT_EQ(user->SoftCurrency().Value(), 40) << "sold once";
}

// The price is changed to hard currency before the element is placed. The question must name that
// currency, and the payment must go to the matching balance.
TEST_F(ElementActions, TheConfirmationNamesTheCurrencyThePricePaysIn) {
    items->Chain[1]->CommonSettings.SellCostSettings = {CurrencyType::Hard, 35};
    auto element = place(items->Chain[1], GridPoint(3, 3));
    auto hook = plugNotifications();
    start();
    user->HardCurrency().SetValue(0);
    elementService->TrySell(element);
    ASSERT_EQ(hook->confirmations.size(), 1u);
    EXPECT_EQ(hook->confirmations[0].message, "Are you sure you want to sell item.2 for 35 vTARNEL?");
    hook->confirmLast();
    EXPECT_EQ(user->HardCurrency().Value(), 35);
}

// The refusal concerns the kind, not the price, and it is logged as a warning while the generator
// keeps its cell.
TEST_F(ElementActions, GeneratorsAreNeverSold) {
    auto generator = place(mills->Chain[0], GridPoint(3, 3));
    start();
    engine::LogCapture log;
    elementService->TrySell(generator);
    EXPECT_TRUE(at(GridPoint(3, 3)));
    EXPECT_TRUE(log.contains(engine::LogLevel::Warning,
                             "[ElementService] Selling generators is strictly prohibited to prevent softlocking the player."));
}

// The price is 5, so 4 is one short and 5 is just enough, leaving 0. The element's blocked flag
// and the locked look of its view must change together.
TEST_F(ElementActions, UnlockingPaysAndFreesTheElement) {
    auto element = place(items->Chain[0], GridPoint(3, 3), /*blocked=*/true);
    start();
    auto unlocked = record<Game::Messages::UnlockElementMessage>();
    user->HardCurrency().SetValue(4);
    elementService->TryUnlock(element);
    EXPECT_TRUE(element->InfoParameters()->IsBlocked()) << "not enough vTARNEL";
    EXPECT_TRUE(unlocked->empty());

    user->HardCurrency().SetValue(5);
    elementService->TryUnlock(element);
    EXPECT_FALSE(element->InfoParameters()->IsBlocked());
    EXPECT_EQ(user->HardCurrency().Value(), 0);
    EXPECT_EQ(unlocked->size(), 1u);
    EXPECT_FALSE(viewAt(GridPoint(3, 3))->IsLocked());
    EXPECT_TRUE(requested(GameSaveType::Field | GameSaveType::User));

    // The element is free by now, so a repeated call must send no second message.
    elementService->TryUnlock(element);
    EXPECT_EQ(unlocked->size(), 1u) << "an unblocked element is not paid for again";
}

// The split replaces the element on its own cell with one of the tier below and puts a second one
// on another free cell. Tier 3 becomes two of tier 2, for one splitter.
TEST_F(ElementActions, SplittingMakesTwoOfThePreviousTier) {
    auto element = place(items->Chain[2], GridPoint(3, 3));
    start();
    user->Splitters().SetValue(1);
    auto splits = record<Game::Messages::SplitElementMessage>();
    elementService->TrySplit(element);
    ASSERT_EQ(splits->size(), 1u);
    EXPECT_EQ(user->Splitters().Value(), 0);
    auto first = at(GridPoint(3, 3));
    auto second = splits->back().SplitElement2;
    ASSERT_TRUE(first);
    EXPECT_EQ(first, splits->back().SplitElement1);
    EXPECT_EQ(first->ConfigParameters()->ElementConfig(), items->Chain[1]);
    // The second half may land on any free cell, so its position is taken from the element itself
    // and checked against the board.
    EXPECT_EQ(at(second->InfoParameters()->LogicPosition()), second);
    EXPECT_EQ(second->ConfigParameters()->ElementConfig(), items->Chain[1]);
    EXPECT_EQ(board->FieldElements.size(), 2u);
    EXPECT_TRUE(requested(GameSaveType::Field | GameSaveType::User));
}

// Each case removes one condition and keeps the others: a lower tier, a splitter to pay with, or a
// cell for the second half. The splitter count must not change, so all conditions have to be
// checked before paying.
TEST_F(ElementActions, SplitsThatCannotHappenPayNothing) {
    const struct {
        const char* name;
        int tier;
        int splitters;
        bool fullBoard;
    } cases[] = {{"first of its chain", 0, 5, false}, {"no splitter", 2, 0, false}, {"no free cell", 2, 5, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        auto element = place(items->Chain[c.tier], GridPoint(3, 3));
        // Fills the 15 cells of rows 2 to 6 and columns 2 to 4, skipping the one that already
        // holds the element to split.
        if (c.fullBoard)
            for (int row = 2; row <= 6; ++row)
                for (int column = 2; column <= 4; ++column)
                    if (!at(GridPoint(row, column))) place(mills->Chain[0], GridPoint(row, column));
        start();
        user->Splitters().SetValue(c.splitters);
        auto splits = record<Game::Messages::SplitElementMessage>();
        elementService->TrySplit(element);
        EXPECT_TRUE(splits->empty());
        EXPECT_EQ(user->Splitters().Value(), c.splitters);
        EXPECT_EQ(at(GridPoint(3, 3)), element);
    }
}

}  // namespace
