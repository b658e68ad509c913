// The shop online, through the game's root against the loopback backend: a purchase with gold
// credits its reward once and moves the wallet on screen and on the backend; a dropped reply,
// a time-out and a server error credit nothing and say so; a double tap buys once; a reroll
// refreshes the rotation; after the next synchronisation the backend and the game agree.
#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "account/auth/DrevikonAuth.h"
#include "account/auth/PlayerSessionData.h"
#include "account/auth/SupabaseSettings.h"
#include "account/state/GameStateSaveManager.h"
#include "shell/navigation/NavigationTabManager.h"
#include "shop/integration/SupabaseShopBackendProvider.h"
#include "tests/account/signin/SignInFixture.h"
#include "tests/board/e2e/BoardPlayRig.h"
#include "tests/engine/render/VisualTest.h"
#include "tests/game_support/OnlineSignIn.h"
#include "tests/shop/e2e/ShopScreenRig.h"
#include "tests/support/LoopbackBackend.h"

namespace {

using namespace shop_tests;
using Drevikon::Auth::DrevikonAuth;
using Drevikon::Auth::PlayerSessionData;
using Fault = testing_support::LoopbackBackend::Fault;
using Keeper = Drevikon::Core::Saves::GameStateSaveManager;

// An upper limit only, as a wait ends once its condition holds. It has to outlast the game's own
// request time-out, because in the hanging case the error is logged only after that has passed.
constexpr std::chrono::milliseconds kStateTimeout{15000};
constexpr int kEnergyCard = 2;  // rot_energy_small in the backend's first rotation: 2,000 gold for 25 energy

class ShopOnline : public e2e_tests::BoardPlay {
protected:
    // The base class is set up first, then the shell is asked for before any test starts the game.
    // The sink keeps a copy of each log line under the mutex, because entries may arrive from
    // other threads.
    void SetUp() override {
        BoardPlay::SetUp();
        withShell = true;
        sink = engine::Log::addSink([this](const engine::LogEntry& entry) {
            std::lock_guard lock(logMutex);
            lines.push_back(entry.text);
        });
    }
    // The keeper goes first, with a frame to carry out its destruction while the game still
    // exists. The sink goes after the game, because it points into this fixture and the game may
    // log while shutting down.
    void TearDown() override {
        if (keeperObject) keeperObject->destroy();
        step();
        game.reset();
        engine::Log::removeSink(sink);
        BoardPlay::TearDown();
    }

    // An online player the backend knows with 10,000 gold, signed in, in the running game on
    // the Shop tab.
    void startOnline() {
        // The same store goes to the sign-in and later to the keeper, so both work on one set of
        // stored data.
        auto store = std::make_shared<signin_tests::MemoryStore>();
        ASSERT_TRUE(await(testing_support::signInWithIdToken(backend, settings, store, {}, "g-ana", "ana@example.com",
                                                             "nonce-shop-0123456789")));
        auto& session = PlayerSessionData::Instance();
        userId = backend.userIdForSubject("g-ana");
        // The wallet is filled before the game starts, so the 10,000 gold reaches the game through
        // its cloud start and is not set locally.
        backend.updatePlayer(userId, [](auto& p) {
            p.exists = true;
            p.wallet.gold = 10'000;
        });
        keeperObject = &engine::GameObject::create("GameStateSaveManager");
        // Inactive until its fields are filled, so the keeper wakes with its session and store in
        // place and auto-save already off.
        keeperObject->setActive(false);
        keeper = &keeperObject->add<Keeper>();
        // With auto-save off, the tests choose the moment of a synchronisation themselves by
        // calling sync().
        keeper->autoSaveEnabled = false;
        keeper->playerSessionData = &session;
        keeper->SetProtectedStore(store);
        keeperObject->setActive(true);

        onlineBackend = backend.url();
        startGame();
        // A failed ASSERT inside startGame() leaves only that function, so the failure has to be
        // checked here to stop this one too.
        if (HasFatalFailure()) return;
        // The gold can be compared only once the cloud start is over, since the backend's wallet
        // arrives with it.
        ASSERT_TRUE(stepUntil([&] { return keeper->CloudStartFinished(); }, std::chrono::seconds(30)));
        ASSERT_EQ(user->SoftCurrency().Value(), 10'000);
        Drevikon::UI::NavigationTabManager::Instance()->SwitchTab(Drevikon::UI::NavigationTabType::Shop);
        ASSERT_TRUE(stepUntil([] { return shopCards().size() == 4; }, kStateTimeout)) << "the rotation never showed";
        // Ties the index to its offer, because the sums in the tests rely on this card's price of
        // 2,000 gold and reward of 25 energy.
        ASSERT_EQ(shopCardIds()[kEnergyCard], "rot_energy_small");
        settle();
    }
    // Asks the backend directly, so a test can compare it with what the game believes.
    std::int64_t serverGold() const { return backend.player(userId).wallet.gold; }
    bool sync() { return await(keeper->SyncSnapshotToCloudAsync()); }
    // Matches part of a line, so a prefix such as "[ShopViewController] Error: " finds the message
    // whatever follows it.
    bool logged(const std::string& text) {
        std::lock_guard lock(logMutex);
        for (const auto& line : lines)
            if (line.find(text) != std::string::npos) return true;
        return false;
    }
    void clearLog() {
        std::lock_guard lock(logMutex);
        lines.clear();
    }
    // Looks the card up again on every call, as the cards may have been replaced since the last
    // one. A card number out of range throws.
    engine::GameObject& buyButton(int card) { return shopCards().at(card)->primaryBuyButton.lock()->gameObject(); }
    // True only when the screen exists and no purchase or reroll is still running on it.
    bool calm() const { return shopView() && !shopView()->ActionInFlight(); }

    testing_support::LoopbackBackend backend;
    Drevikon::Auth::SupabaseSettings settings;
    std::string userId;
    engine::GameObject* keeperObject = nullptr;
    Keeper* keeper = nullptr;
    int sink = 0;
    // Guards lines, which the log sink fills while a test searches or clears it.
    std::mutex logMutex;
    std::vector<std::string> lines;
};

TEST_F(ShopOnline, APurchaseWithGoldCreditsItsRewardOnceAndMovesTheWalletEverywhere) {
    startOnline();
    const int energy = user->Energy().Value();
    tap(buyButton(kEnergyCard));
    ASSERT_TRUE(stepUntil([&] { return logged("[ShopViewController] Purchase successful!"); }, kStateTimeout));
    // The success line may come before the action has ended, so the amounts are compared only once
    // the screen is calm.
    ASSERT_TRUE(stepUntil([&] { return calm(); }, kStateTimeout));
    EXPECT_EQ(user->Energy().Value(), energy + 25);
    EXPECT_EQ(serverGold(), 8'000);
    EXPECT_EQ(user->SoftCurrency().Value(), 8'000) << "the game's wallet shows the purchase at once";
    EXPECT_EQ(shopText("Balances/Gold/Value"), "8,000");
    EXPECT_TRUE(shopCards()[kEnergyCard]->Listing()->is_sold_out);
    EXPECT_EQ(backend.player(userId).purchasedIds, std::vector<std::string>{"rot_energy_small"});
    settle();
    const engine::Image shot = render();
    ASSERT_FALSE(shot.empty());
    ASSERT_TRUE(shot.savePng((render_tests::artifactsDir() / "shop_online_bought_phone_540x960.png").string()));

    // Local earnings must be added to the purchase: 8,000 + 50 = 8,050. Undoing the purchase would
    // give 10,050, and charging it again 6,050.
    user->SoftCurrency().SetValue(user->SoftCurrency().Value() + 50);  // earned on the board meanwhile
    ASSERT_TRUE(sync());
    EXPECT_EQ(serverGold(), 8'050) << "the next synchronisation neither undoes nor repeats the purchase";
    EXPECT_EQ(user->SoftCurrency().Value(), 8'050);
    // Nothing has changed since the last synchronisation, so a second one must not send the 50
    // again, which would make 8,100.
    ASSERT_TRUE(sync());
    EXPECT_EQ(serverGold(), 8'050);
    EXPECT_EQ(user->SoftCurrency().Value(), 8'050);
    EXPECT_EQ(user->Energy().Value(), energy + 25);
}

struct FailedPurchase {
    const char* name;
    Fault fault;
    // Tells whether the backend took the gold although the game got no good answer. It selects the
    // expected backend balance, 8,000 or 10,000.
    bool appliedByServer;
};

// GoogleTest uses this to print the parameter by its name and not as raw bytes.
void PrintTo(const FailedPurchase& c, std::ostream* os) { *os << c.name; }

class ShopOnlineFailure : public ShopOnline, public ::testing::WithParamInterface<FailedPurchase> {};

TEST_P(ShopOnlineFailure, LeavesNoCreditAndAClearToastAndTheWalletsAgreeAfterTheNextSync) {
    startOnline();
    const int energy = user->Energy().Value();
    // Set only after the start, and for the purchase call alone, so sign-in and the cloud start
    // run undisturbed.
    backend.injectFault("rpc/execute_shop_purchase", GetParam().fault);
    // Earlier lines are dropped so that whatever logged() finds belongs to this purchase.
    clearLog();
    tap(buyButton(kEnergyCard));
    ASSERT_TRUE(stepUntil([&] { return logged("[ShopViewController] Error: "); }, kStateTimeout));
    ASSERT_TRUE(stepUntil([&] { return calm(); }, kStateTimeout));
    EXPECT_FALSE(logged("Purchase successful!"));
    EXPECT_EQ(shopText("Toast/Text"), std::string("Error: ") + Drevikon::Shop::Integration::SupabaseShopBackendProvider::NoAnswerMessage);
    EXPECT_EQ(user->Energy().Value(), energy) << "nothing is credited";
    // The game's wallet stays at 10,000 even in the dropped-reply case, where the backend already
    // holds 8,000. The two differ until the synchronisation below.
    EXPECT_EQ(user->SoftCurrency().Value(), 10'000);
    EXPECT_FALSE(shopCards()[kEnergyCard]->Listing()->is_sold_out);
    EXPECT_EQ(serverGold(), GetParam().appliedByServer ? 8'000 : 10'000);
    backend.clearFaults();
    ASSERT_TRUE(sync());
    // The backend's figure wins: after a dropped reply the game comes down from 10,000 to 8,000,
    // and in the other cases both stay at 10,000.
    EXPECT_EQ(user->SoftCurrency().Value(), serverGold()) << "the game and the backend agree on the wallet";
    EXPECT_EQ(serverGold(), GetParam().appliedByServer ? 8'000 : 10'000);
}

// Only the dropped reply happens after the backend has applied the purchase. The hanging call and
// the 503 leave its wallet untouched.
const FailedPurchase kFailures[] = {
    {"DroppedReply", {Fault::Kind::DropAfterApply, 0, 0, 1}, true},
    {"TimeOut", {Fault::Kind::Hang, 0, 0, 1}, false},
    {"ServerError", {Fault::Kind::Status, 503, 0, 1}, false},
};

INSTANTIATE_TEST_SUITE_P(EachFailure, ShopOnlineFailure, ::testing::ValuesIn(kFailures),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ShopOnline, ADoubleTapBuysOnce) {
    startOnline();
    const int energy = user->Energy().Value();
    // The delayed answer keeps the first purchase in flight while the further presses arrive.
    backend.injectFault("rpc/execute_shop_purchase", {Fault::Kind::Delay, 0, 400, 1});
    auto* button = shopCards()[kEnergyCard]->primaryBuyButton.lock();
    button->press();
    step();
    // press() reaches the button directly, whatever may lie over it, while the tap that follows
    // goes through the screen. Neither may start a second request.
    button->press();  // what a second finger or a quick second tap delivers, cover or not
    tap(buyButton(kEnergyCard));
    ASSERT_TRUE(stepUntil([&] { return logged("Purchase successful!"); }, kStateTimeout));
    ASSERT_TRUE(stepUntil([&] { return calm(); }, kStateTimeout));
    // More frames pass before counting, so that a second request sent late would still be seen.
    step(30);
    EXPECT_EQ(backend.requestCount("rpc/execute_shop_purchase"), 1);
    EXPECT_EQ(user->Energy().Value(), energy + 25);
    EXPECT_EQ(serverGold(), 8'000);
    EXPECT_EQ(user->SoftCurrency().Value(), 8'000);
}

TEST_F(ShopOnline, ARerollRefreshesTheRotationAndAPaidOneMovesTheWallet) {
    startOnline();
    tap(*shopObject("RerollBar/RerollButton"));
    ASSERT_TRUE(stepUntil([] { return shopText("RerollBar/Count") == "Rerolls today: 1"; }, kStateTimeout));
    // The energy offer has moved from index 2 to index 1, so kEnergyCard no longer points at it
    // after a reroll.
    EXPECT_EQ(shopCardIds(), (std::vector<std::string>{"rot_stone_50", "rot_energy_small", "rot_iron_30", "rot_clay_40"}));
    EXPECT_EQ(shopText("RerollBar/RerollButton/Cost"), "500");
    EXPECT_EQ(backend.player(userId).rerollCountToday, 1);
    // The count can change before the action has ended, so the second tap waits until the screen
    // is calm.
    ASSERT_TRUE(stepUntil([&] { return calm(); }, kStateTimeout));
    tap(*shopObject("RerollBar/RerollButton"));
    ASSERT_TRUE(stepUntil([] { return shopText("RerollBar/Count") == "Rerolls today: 2"; }, kStateTimeout));
    ASSERT_TRUE(stepUntil([&] { return calm(); }, kStateTimeout));
    // Two rerolls cost 500 in all, 10,000 - 500 = 9,500, which shows that the first was free and
    // the second was charged once.
    EXPECT_EQ(serverGold(), 9'500);
    EXPECT_EQ(user->SoftCurrency().Value(), 9'500);
    EXPECT_EQ(shopText("Balances/Gold/Value"), "9,500");
    ASSERT_TRUE(sync());
    EXPECT_EQ(serverGold(), 9'500);
    EXPECT_EQ(user->SoftCurrency().Value(), 9'500);
}

}  // namespace
