/*
 * Covers what tapping an element does. For items and consumables the first tap selects and the
 * second sells or uses, possibly after a question to the player; a generator drops an item on each
 * tap. Tests place elements, call start(), set the balances and tap, then compare balances, cells,
 * messages and save requests. Whether a question is asked depends on the amount and on
 * notifications being plugged in, and the answer arrives later through a stored callback.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

#include "board/messages/FieldFullMessage.h"
#include "core/field/GeneratorOpenParameters.h"
#include "board/messages/GeneratorBusyMessage.h"
#include "board/messages/ResetHintsMessage.h"
#include "board/messages/SelectedElementMessage.h"
#include "tests/board/rules_support/BoardRig.h"

namespace {

using namespace rules_tests;
using Core::Configs::Types::ConsumableOperationType;
using Core::Configs::Types::ConsumableTargetType;

// The centre of the open area used here, rows 2 to 6 and columns 2 to 4, so all eight neighbours
// are open and six drops fit around it.
const GridPoint Middle(4, 3);

class TapRules : public BoardRig {
public:
    void SetUp() override {
        BoardRig::SetUp();
        items = configs->addChain("item", 4);
        mills = configs->addChain("mill", 3);
        for (auto& kind : mills->Chain) makeGenerator(kind, {{items->Chain[0], 1}});
    }
    // A consumable kind of its own chain.
    ElementConfigPtr consumable(ConsumableTargetType target, int value,
                                ConsumableOperationType operation = ConsumableOperationType::Add) {
        // The number of existing chains goes into the name, so several consumables in one test get
        // different chain names.
        auto chain = configs->addChain("consumable" + std::to_string(configs->chains.size()), 1);
        auto kind = chain->Chain[0];
        kind->CommonSettings.IsConsumable = true;
        kind->CommonSettings.ConsumableSettings = {target, operation, value};
        return kind;
    }
    // One tap to select and one to act, which is what it takes to sell or use an element.
    void tapTwice(GridPoint at) {
        tap(at);
        tap(at);
    }
    // Counts a diagonal step as one, so each of the eight neighbours is at distance 1.
    int distance(GridPoint a, GridPoint b) const { return std::max(std::abs(a.X() - b.X()), std::abs(a.Y() - b.Y())); }

    EvolutionDataPtr items, mills;
};

// A sale is questioned from a price of 30 on, and only when notifications are there to ask
// through: 29 sells at once, 30 asks, and 500 without them sells at once. A price of 0 means the
// element cannot be sold at all.
TEST_F(TapRules, TheFirstTapSelectsAndTheSecondSellsForItsPriceInItsCurrency) {
    using Core::Configs::Types::CurrencyType;
    const struct {
        const char* name;
        CurrencyType currency;
        int price;
        bool withHook;
        bool asks;
        bool sold;
        const char* currencyName;
    } cases[] = {
        {"no price", CurrencyType::Hard, 0, true, false, false, ""},
        {"cheap gold, with the shell", CurrencyType::Soft, 29, true, false, true, "Gold"},
        {"dear vTARNEL, with the shell", CurrencyType::Hard, 30, true, true, true, "vTARNEL"},
        {"dear vTARNEL, without the shell", CurrencyType::Hard, 500, false, false, true, "vTARNEL"},
        {"splitters", CurrencyType::Splitter, 2, true, false, true, "Splitters"},
        {"energy", CurrencyType::Energy, 3, true, false, true, "Energy"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        items->Chain[1]->CommonSettings.SellCostSettings = {c.currency, c.price};
        auto element = place(items->Chain[1], GridPoint(3, 3));
        std::shared_ptr<RecordingNotifications> hook;
        if (c.withHook) hook = plugNotifications();
        start();
        // The order must match the numeric values of CurrencyType, because the loop below compares
        // the index with the cast currency. Reordering the array would check the wrong balance.
        Game::Services::ProtectedBindableInt* balances[] = {&user->SoftCurrency(), &user->HardCurrency(), &user->Splitters(),
                                            &user->Energy()};
        for (auto* balance : balances) balance->SetValue(10);
        auto selected = record<Game::Messages::SelectedElementMessage>();

        tap(GridPoint(3, 3));
        EXPECT_EQ(viewAt(GridPoint(3, 3))->GetModel()->ClicksCount(), 1);
        EXPECT_TRUE(viewAt(GridPoint(3, 3))->GetModel()->Selected());
        EXPECT_EQ(selected->size(), 1u);
        EXPECT_EQ(at(GridPoint(3, 3)), element) << "the first tap only selects";

        tap(GridPoint(3, 3));
        const std::string priceText = std::to_string(c.price) + " " + c.currencyName;
        if (c.asks) {
            ASSERT_EQ(hook->confirmations.size(), 1u);
            EXPECT_EQ(hook->confirmations[0].title, "Sell Item?");
            EXPECT_EQ(hook->confirmations[0].message, "Are you sure you want to sell item.2 for " + priceText + "?");
            EXPECT_EQ(hook->confirmations[0].confirmLabel, "Sell");
            EXPECT_EQ(at(GridPoint(3, 3)), element) << "nothing happens before the player confirms";
            hook->confirmLast();
        } else if (hook) {
            EXPECT_TRUE(hook->confirmations.empty());
        }
        EXPECT_EQ(at(GridPoint(3, 3)) == nullptr, c.sold);
        for (int i = 0; i < 4; ++i) {
            // Only the balance of the price's currency may change. For 30 vTARNEL, balance 1 goes
            // from 10 to 40 and the other three stay at 10.
            const bool paid = c.sold && static_cast<int>(c.currency) == i;
            EXPECT_EQ(balances[i]->Value(), paid ? 10 + c.price : 10) << "balance " << i;
        }
        // The toast is checked after any confirmation has been answered, since the sale is not
        // done before that.
        if (c.sold && hook) {
            EXPECT_EQ(hook->toasts.back(), "Sold item.2 for +" + priceText + "!");
        }
    }
}

// Using the coin pays 25 and selling the item pays 5, which makes the final 30. After each action,
// the save request must cover board and profile in one.
TEST_F(TapRules, UsingOrSellingSavesTheBoardWithTheProfileOnceTheElementIsGone) {
    auto coin = consumable(ConsumableTargetType::SoftCurrency, 25);
    items->Chain[0]->CommonSettings.SellCostSettings = {Core::Configs::Types::CurrencyType::Soft, 5};
    place(coin, GridPoint(3, 2));
    place(items->Chain[0], GridPoint(3, 4));
    start();
    user->SoftCurrency().SetValue(0);
    // Drops the requests made so far, so that only those caused by the taps are counted.
    saves->requests.clear();

    for (GridPoint point : {GridPoint(3, 2), GridPoint(3, 4)}) {
        tapTwice(point);
        EXPECT_FALSE(at(point));
        EXPECT_TRUE(requested(GameSaveType::Field | GameSaveType::User));
        // A saved profile with the payment next to a saved board that still holds the element
        // would let it be paid for twice after loading.
        EXPECT_FALSE(requested(GameSaveType::User)) << "never the profile alone while the board still holds the element";
        saves->requests.clear();
    }
    EXPECT_EQ(user->SoftCurrency().Value(), 30);
}

// Each target has its own threshold, and the amount equal to it already asks: 160 gold asks and
// 159 does not. Splitters have no threshold, so even 1000 are used at once. With or without a
// question, the element ends up used and the hints are reset.
TEST_F(TapRules, ConsumablesAskFromTheirThresholdWhenTheShellCanAsk) {
    const struct {
        const char* name;
        ConsumableTargetType target;
        int value;
        bool asks;
        const char* title;
    } cases[] = {
        {"gold under 160", ConsumableTargetType::SoftCurrency, 159, false, ""},
        {"gold from 160", ConsumableTargetType::SoftCurrency, 160, true, "Claim Gold?"},
        {"vTARNEL from 120", ConsumableTargetType::HardCurrency, 120, true, "Claim vTARNEL?"},
        {"energy from 50", ConsumableTargetType::Energy, 50, true, "Claim Energy?"},
        {"energy under 50", ConsumableTargetType::Energy, 49, false, ""},
        {"TARNEL from 12", ConsumableTargetType::TarnelToken, 12, true, "Claim TARNEL?"},
        {"splitters never ask", ConsumableTargetType::Splitter, 1000, false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        auto kind = consumable(c.target, c.value);
        place(kind, GridPoint(2, 2));
        auto hook = plugNotifications();
        start();
        auto resets = record<Game::Messages::ResetHintsMessage>();
        tapTwice(GridPoint(2, 2));
        if (c.asks) {
            ASSERT_EQ(hook->confirmations.size(), 1u);
            EXPECT_EQ(hook->confirmations[0].title, c.title);
            EXPECT_EQ(hook->confirmations[0].confirmLabel, "Claim");
            // The consumable must still be on the board while the question is open.
            EXPECT_TRUE(at(GridPoint(2, 2)));
            hook->confirmLast();
        } else {
            EXPECT_TRUE(hook->confirmations.empty());
        }
        EXPECT_FALSE(at(GridPoint(2, 2)));
        EXPECT_FALSE(resets->empty());
    }
}

// The amount of 200 is above the gold threshold of 160, so the question with this text appears.
TEST_F(TapRules, TheClaimTextNamesTheAmountAndTheCurrency) {
    place(consumable(ConsumableTargetType::SoftCurrency, 200), GridPoint(2, 2));
    auto hook = plugNotifications();
    start();
    tapTwice(GridPoint(2, 2));
    ASSERT_EQ(hook->confirmations.size(), 1u);
    EXPECT_EQ(hook->confirmations[0].message, "Do you want to claim +200 Gold now, or keep merging to higher tiers?");
}

// Several of these amounts would raise a question with notifications plugged in, such as 500 gold
// or 40 TARNEL. The cases also cover the three operations on a balance of 10: adding 500 gives
// 510, multiplying by 3 gives 30, and subtracting 50 stops at 0 instead of going to -40.
TEST_F(TapRules, WithoutTheShellEveryConsumableIsUsedAtOnce) {
    const struct {
        ConsumableTargetType target;
        ConsumableOperationType operation;
        int value;
        // Read through a function so that the balance is looked up after the taps, on the user
        // that belongs to the current run.
        std::function<int()> balance;
        int expected;
    } cases[] = {
        {ConsumableTargetType::SoftCurrency, ConsumableOperationType::Add, 500, [this] { return user->SoftCurrency().Value(); }, 510},
        {ConsumableTargetType::HardCurrency, ConsumableOperationType::Multiply, 3, [this] { return user->HardCurrency().Value(); }, 30},
        {ConsumableTargetType::Energy, ConsumableOperationType::Subtract, 50, [this] { return user->Energy().Value(); }, 0},
        {ConsumableTargetType::Splitter, ConsumableOperationType::Add, 2, [this] { return user->Splitters().Value(); }, 12},
        {ConsumableTargetType::TarnelToken, ConsumableOperationType::Add, 40, [this] { return user->TarnelToken().Value(); }, 50},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.target));
        restart();
        place(consumable(c.target, c.value, c.operation), GridPoint(2, 2));
        start();
        for (auto* balance : {&user->SoftCurrency(), &user->HardCurrency(), &user->Energy(), &user->Splitters(),
                              &user->TarnelToken()})
            balance->SetValue(10);
        tapTwice(GridPoint(2, 2));
        EXPECT_EQ(c.balance(), c.expected);
        EXPECT_FALSE(at(GridPoint(2, 2)));
    }
}

// These two kinds have their use elsewhere, so a second tap only shows a hint and leaves the
// element in place. The toasts are expected in the order of the taps.
TEST_F(TapRules, TimeAndExperienceConsumablesAreNotUsedByTapping) {
    auto time = consumable(ConsumableTargetType::Time, 600);
    auto potion = consumable(ConsumableTargetType::Experience, 5);
    place(time, GridPoint(2, 2));
    place(potion, GridPoint(2, 3));
    auto hook = plugNotifications();
    start();
    user->Experience().SetValue(0);
    tapTwice(GridPoint(2, 2));
    tapTwice(GridPoint(2, 3));
    EXPECT_TRUE(at(GridPoint(2, 2)));
    EXPECT_TRUE(at(GridPoint(2, 3)));
    EXPECT_EQ(user->Experience().Value(), 0);
    EXPECT_EQ(hook->toasts, (std::vector<std::string>{
                                "Drag this speedup onto a charging generator to recharge it!",
                                "Use EXP Potions directly from the Vozerud Roster on your NFT Vozerud!"}));
}

// The callback has to find the same element on the same cell as at the tap. Here the coin still
// exists, but on (2, 4), and (2, 2) holds another element, so confirming must neither pay for the
// coin nor remove either of them.
TEST_F(TapRules, AConfirmationActsOnlyOnTheElementSeenAtTheTap) {
    auto coin = consumable(ConsumableTargetType::SoftCurrency, 300);
    place(coin, GridPoint(2, 2));
    auto hook = plugNotifications();
    start();
    user->SoftCurrency().SetValue(0);
    tapTwice(GridPoint(2, 2));
    ASSERT_EQ(hook->confirmations.size(), 1u);

    // Before the player answers, the coin is moved away and another element takes the cell.
    drag(GridPoint(2, 2), GridPoint(2, 4));
    place(items->Chain[0], GridPoint(2, 2));
    hook->confirmLast();

    EXPECT_EQ(user->SoftCurrency().Value(), 0);
    EXPECT_TRUE(at(GridPoint(2, 2)));
    EXPECT_TRUE(at(GridPoint(2, 4)));
}

// The item has a price and no notifications are plugged in, so without the block the second tap
// would sell it at once.
TEST_F(TapRules, ABlockedElementIsNeitherUsedNorSold) {
    items->Chain[0]->CommonSettings.SellCostSettings = {Core::Configs::Types::CurrencyType::Soft, 5};
    place(items->Chain[0], GridPoint(3, 3), /*blocked=*/true);
    start();
    tapTwice(GridPoint(3, 3));
    EXPECT_TRUE(at(GridPoint(3, 3)));
}

// A generator needs no selecting tap: the first one already drops. A new generator holds 6 drops,
// so six taps empty it and take the energy from 10 to 4, one for each item.
TEST_F(TapRules, EveryTapOnAGeneratorDropsOneItemNearItForOneEnergy) {
    auto generator = place(mills->Chain[0], Middle);
    start();
    user->Energy().SetValue(10);
    auto created = record<Game::Messages::CreateElementMessage>();

    for (int drop = 1; drop <= 6; ++drop) {
        tap(Middle);
        EXPECT_EQ(user->Energy().Value(), 10 - drop);
        ASSERT_EQ(created->size(), static_cast<size_t>(drop));
        const auto& message = created->back();
        EXPECT_EQ(distance(message.ToPoint, Middle), 1) << "a free neighbour first";
        // The message and the board must agree on the new element and its cell.
        EXPECT_EQ(at(message.ToPoint), message.NewElement);
        EXPECT_EQ(message.NewElement->ConfigParameters()->ElementConfig(), items->Chain[0]);
        EXPECT_TRUE(message.FromPosition.has_value());
    }
    EXPECT_EQ(generator->GeneratorParameters()->AvailableToDrop(), 0);
    EXPECT_TRUE(requested(GameSaveType::Field));
}

// Each case removes one condition for a drop and names the log line that must explain the refusal.
// A drop table without any usable weight is reported in the same way as a generator that is still
// charging. Energy, stock, elements and saves must all stay untouched, so the checks have to come
// before anything is spent.
TEST_F(TapRules, RefusedDropsSpendNothing) {
    const struct {
        const char* name;
        // Receives the fixture as an argument and runs once the generator is placed and the board
        // started, so it can spoil one condition of a working setup.
        std::function<void(TapRules&, const FieldElementPtr&)> arrange;
        const char* logged;
        bool busy, full;
    } cases[] = {
        {"no energy", [](TapRules& t, const FieldElementPtr&) { t.user->Energy().SetValue(0); },
         "[FieldGenerationProcessor] Not enough energy.", false, false},
        {"not opened yet",
         [](TapRules&, const FieldElementPtr& g) {
             // Freshly made open parameters describe a generator that is neither open nor opening.
             g->SetGeneratorOpenParameters(std::make_shared<Core::FieldElements::GeneratorOpenParameters>());
         },
         "[FieldGenerationProcessor] Generator should be open or opening.", false, false},
        {"nothing ready", [](TapRules&, const FieldElementPtr& g) { g->GeneratorParameters()->SetAvailableToDrop(0); },
         "[FieldGenerationProcessor] Generation impossible. Generator charging.", true, false},
        {"every weight 0",
         [](TapRules& t, const FieldElementPtr&) { t.mills->Chain[0]->GeneratorSettings.GenerateItems = {{t.items->Chain[0], 0}}; },
         "[FieldGenerationProcessor] Generation impossible. Generator charging.", true, false},
        {"empty drop table",
         [](TapRules& t, const FieldElementPtr&) { t.mills->Chain[0]->GeneratorSettings.GenerateItems.clear(); },
         "[FieldGenerationProcessor] Generation impossible. Generator charging.", true, false},
        {"board full",
         [](TapRules& t, const FieldElementPtr&) {
             // Occupies each open cell that is still empty, which leaves the drop nowhere to go.
             for (const auto& p : t.board->UnlockedCells)
                 if (!t.at(p)) t.place(t.items->Chain[3], p);
         },
         "[FieldGenerationProcessor] Generation impossible. Field is full.", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        auto generator = place(mills->Chain[0], Middle);
        start();
        user->Energy().SetValue(5);
        c.arrange(*this, generator);
        // These values are taken after arrange, which may itself change energy, stock or elements.
        // The recorders and the cleared save list come after it for the same reason.
        const int ready = generator->GeneratorParameters()->AvailableToDrop();
        const int energy = user->Energy().Value();
        const size_t elements = board->FieldElements.size();
        auto busy = record<Game::Messages::GeneratorBusyMessage>();
        auto full = record<Game::Messages::FieldFullMessage>();
        saves->requests.clear();
        engine::LogCapture log;

        tap(Middle);

        EXPECT_TRUE(log.contains(c.logged));
        EXPECT_EQ(user->Energy().Value(), energy);
        EXPECT_EQ(generator->GeneratorParameters()->AvailableToDrop(), ready);
        EXPECT_EQ(board->FieldElements.size(), elements);
        EXPECT_EQ(busy->size(), c.busy ? 1u : 0u);
        EXPECT_EQ(full->size(), c.full ? 1u : 0u);
        EXPECT_TRUE(saves->requests.empty());
    }
}

// With MaxDrop 2 and no refill, the second drop is the last one and the generator disappears with
// it. Two items remain on the board, and the energy has gone from 100 to 98.
TEST_F(TapRules, ALimitedGeneratorLeavesTheBoardWithItsLastDrop) {
    auto& settings = mills->Chain[0]->GeneratorSettings;
    settings.IsUnlimited = false;
    settings.MaxDrop = 2;
    settings.Stack = 1;
    place(mills->Chain[0], Middle);
    start();
    tap(Middle);
    EXPECT_TRUE(at(Middle));
    tap(Middle);
    EXPECT_FALSE(at(Middle)) << "used up";
    EXPECT_EQ(user->Energy().Value(), 98);
    EXPECT_EQ(board->FieldElements.size(), 2u);
}

// The kind is made without being added to a chain, so the drop cannot be built. The failure has to
// come before paying: energy stays at 100, the stock at 6, and the generator is the only element.
TEST_F(TapRules, ADropOfAKindNoChainHoldsSpendsNothing) {
    auto stray = makeKind("stray");  // kept alive here: drop tables hold their kinds weakly
    mills->Chain[0]->GeneratorSettings.GenerateItems = {{stray, 1}};
    auto generator = place(mills->Chain[0], Middle);
    start();
    engine::LogCapture log;
    tap(Middle);
    EXPECT_EQ(user->Energy().Value(), 100);
    EXPECT_EQ(generator->GeneratorParameters()->AvailableToDrop(), 6);
    EXPECT_EQ(board->FieldElements.size(), 1u);
    EXPECT_TRUE(log.contains(engine::LogLevel::Error, "which no chain of the level holds"));
}

// Being blocked does not stop this generator from dropping, but the item it drops is blocked too.
TEST_F(TapRules, ABlockedGeneratorDropsBlockedItemsWhenItsKindSaysSo) {
    mills->Chain[0]->GeneratorSettings.GenerateBlocked = true;
    place(mills->Chain[0], Middle, /*blocked=*/true);
    start();
    auto created = record<Game::Messages::CreateElementMessage>();
    tap(Middle);
    ASSERT_EQ(created->size(), 1u);
    EXPECT_TRUE(created->back().NewElement->InfoParameters()->IsBlocked());
}

}  // namespace
