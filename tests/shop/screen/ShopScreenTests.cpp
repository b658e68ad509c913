// The shop screen on its own over the shop service and a fake backend: the Special tab shows
// only with special offers, a card's price buttons follow its prices, the reroll bar its cost,
// and clicks are refused while the catalogue loads or another purchase is on its way.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/scene/GameObject.h"
#include "engine/ui/UI.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/events/EventSystem.h"
#include "shop/core/ShopService.h"
#include "shop/ui/ShopCardView.h"
#include "shop/ui/ShopRerollBarView.h"
#include "shop/ui/ShopScreen.h"
#include "shop/ui/ShopViewController.h"
#include "tests/shop/library/FakeShopBackend.h"
#include "engine/tasks/Awaiters.h"
#include "engine/tasks/Tasks.h"
#include "tests/support/EngineFixture.h"

namespace {

using namespace Drevikon::Shop;
using Core::ShopCategory;
using shop_tests::FakeShopBackend;

// Only the listings and the cost of the next reroll vary; the wallet, the 3 rerolls and the
// rotation of r1 and r2 stay fixed. The text is pasted between the brackets as it stands, so it
// has to be JSON objects joined by commas, with none after the last.
std::string catalogWith(const std::string& listings, std::int64_t rerollCost = 0) {
    return R"({"wallet":{"gold_balance":1234567,"virtual_tarnel_balance":5,"tarnel_balance":0},"listings":[)" + listings +
           R"(],"rotating_state":{"reroll_count_today":3,"rotating_listing_ids":["r1","r2"],"next_reroll_cost_gold":)" +
           std::to_string(rerollCost) + R"(,"purchased_listing_ids":[]}})";
}

// Each listing covers its own card case: r1 has no price and a badge reading null in odd case with
// blanks around it, r2 has a free price and one in a currency the shop does not know, s1 is the
// only special offer. The literals join into one string, so the commas ending the first two belong
// to the JSON.
const std::string kListings =
    R"({"id":"r1","category":"rotating","title":"One","badge_text":" NuLL ","prices":[]},)"
    R"({"id":"r2","category":"rotating","title":"Two","badge_text":"HOT","prices":[{"amount":0,"currency":"free"},{"amount":7,"currency":"Gems"}]},)"
    R"({"id":"s1","category":"special","title":"Bundle","prices":[{"amount":15000,"currency":"gold"},{"amount":25,"currency":"virtual_tarnel"}]})";

class ShopScreenTest : public testing_support::EngineFixture {
protected:
    // The base goes first: it resets the globals and makes the clock, and the rest is then set up
    // on that clean engine.
    void SetUp() override {
        EngineFixture::SetUp();
        engine::ui::UISystem::setScreenSize({540, 960});
        backend = std::make_shared<FakeShopBackend>();
        backend->replies["get_shop_catalog"] = catalogWith(kListings, 2500);
        backend->replies["execute_shop_purchase"] = R"({"success":true,"listing_id":"s1"})";
        service = std::make_shared<Core::ShopService>(backend, nullptr);
    }
    // Hands the view whatever service the fixture holds at this moment, so a test that wants
    // another one must replace it before the call. The two frames let the first catalogue load end
    // and the cards appear, which is why tests may read them at once.
    UI::ShopViewController& open() {
        auto& canvas = engine::ui::createCanvas("ShopCanvas");
        auto& panel = engine::ui::createChild(canvas, "ShopViewPanel");
        panel.get<engine::ui::RectTransform>()->stretch();
        auto& view = UI::ShopScreen::Build(panel);
        view.Initialize(service, 6);
        step(2);
        return view;
    }
    static std::string text(UI::ShopViewController& view, const std::string& path) {
        auto* object = view.gameObject().find(path);
        auto* label = object ? object->get<engine::ui::Label>() : nullptr;
        return label ? label->text() : "<none>";
    }
    // The view gives out weak pointers, so fetch the card again after anything that may rebuild
    // the cards rather than keep the reference. An index past the end throws from at().
    static UI::ShopCardView& card(UI::ShopViewController& view, size_t i) { return *view.SpawnedCards().at(i).lock(); }

    std::shared_ptr<FakeShopBackend> backend;
    std::shared_ptr<Core::ShopService> service;
};

TEST_F(ShopScreenTest, ShowsTheBalancesTheRotationAndItsRerollBar) {
    auto& view = open();
    EXPECT_EQ(text(view, "Balances/Gold/Value"), "1,234,567");
    // Two of the three listings: s1 belongs to the Special tab.
    ASSERT_EQ(view.SpawnedCards().size(), 2u);
    EXPECT_EQ(text(view, "RerollBar/Count"), "Rerolls today: 3");
    EXPECT_EQ(text(view, "RerollBar/RerollButton/Cost"), "2,500");
    EXPECT_TRUE(view.gameObject().find("RerollBar/RerollButton/CurrencyIcon")->activeSelf());
    EXPECT_TRUE(view.gameObject().find("Tabs/TabSpecial")->activeSelf());
}

TEST_F(ShopScreenTest, ACardFollowsItsPricesAndItsBadge) {
    auto& view = open();
    UI::ShopCardView& none = card(view, 0);
    // With no price at all the first button stays in sight but cannot be pressed, while the second
    // is hidden altogether.
    EXPECT_FALSE(none.primaryBuyButton.lock()->interactable());
    EXPECT_EQ(none.primaryPriceText.lock()->text(), "---");
    EXPECT_FALSE(none.secondaryBuyButton.lock()->gameObject().activeSelf());
    EXPECT_FALSE(none.badgeContainer.lock()->activeSelf()) << "a badge reading null is none";

    UI::ShopCardView& two = card(view, 1);
    EXPECT_TRUE(two.badgeContainer.lock()->activeSelf());
    EXPECT_EQ(two.primaryPriceText.lock()->text(), "FREE");
    EXPECT_FALSE(two.primaryCurrencyIcon.lock()->gameObject().activeSelf());
    EXPECT_EQ(two.secondaryPriceText.lock()->text(), "FREE") << "a currency the shop does not know is free";
    // Bound again, a card still buys once per click, with the currency text as written.
    const Core::ShopListingDTO listing = *two.Listing();
    // The new callback records the currency as a call's name, in the same list that holds the
    // backend's real calls.
    two.Bind(&listing, [&](const Core::ShopListingDTO&, const std::string& currency) { backend->calls.push_back({currency, {}}); },
             std::nullopt);
    two.secondaryBuyButton.lock()->press();
    // One call from the catalogue load in open() and one from the press. A handler left over from
    // the first binding would show here as an extra call.
    ASSERT_EQ(backend->calls.size(), 2u);
    EXPECT_EQ(backend->calls.back().name, "Gems");
}

TEST_F(ShopScreenTest, TheSpecialTabShowsOnlyWithSpecialOffersAndFallsBackToTheRotation) {
    auto& view = open();
    view.SwitchTab(ShopCategory::Special);
    ASSERT_EQ(view.SpawnedCards().size(), 1u);
    // Cards shorten 15000 to 15K, while the gold balance and the reroll cost are written out with
    // separators.
    EXPECT_EQ(card(view, 0).primaryPriceText.lock()->text(), "15K");
    EXPECT_FALSE(view.gameObject().find("RerollBar")->activeSelf());
    // The new catalogue has no special listing, and its reroll cost falls back to the default 0,
    // which the bar must show as FREE without an icon.
    backend->replies["get_shop_catalog"] = catalogWith(R"({"id":"r1","category":"rotating","prices":[]})");
    // Nothing is called on the view between this load and the checks: it has to follow the service
    // by itself, even though the tab it was showing is gone.
    ASSERT_TRUE(await(service->LoadCatalogAsync(6, true)));
    EXPECT_FALSE(view.gameObject().find("Tabs/TabSpecial")->activeSelf());
    EXPECT_EQ(view.CurrentCategory(), ShopCategory::Rotating);
    EXPECT_EQ(text(view, "RerollBar/RerollButton/Cost"), "FREE");
    EXPECT_FALSE(view.gameObject().find("RerollBar/RerollButton/CurrencyIcon")->activeSelf());
}

TEST_F(ShopScreenTest, AClickWhileTheCatalogueLoadsOrAPurchaseRunsBuysNothing) {
    // The backend answers only while its gate is open.
    struct Gated final : Core::IShopBackendProvider {
        std::shared_ptr<FakeShopBackend> inner;
        bool open = true;
        // The name and parameters come by value, so they live in the coroutine's frame while it
        // waits at the gate.
        engine::Task<std::string> CallRpcAsync(std::string name, Core::ShopRpcParameters parameters) override {
            co_await engine::waitUntil([this] { return open; });
            co_return co_await inner->CallRpcAsync(std::move(name), std::move(parameters));
        }
    };
    auto gated = std::make_shared<Gated>();
    gated->inner = backend;
    // Set before open(), which passes the fixture's service on to the view.
    service = std::make_shared<Core::ShopService>(gated, nullptr);
    auto& view = open();
    view.SwitchTab(ShopCategory::Special);
    ASSERT_EQ(view.SpawnedCards().size(), 1u);

    // Closed only now, since open() needed an answer to have any card to click.
    gated->open = false;
    // The service travels as a parameter and not as a capture: captures die with the temporary
    // lambda, while parameters are kept in the coroutine's frame until it ends.
    engine::Tasks::run([](std::shared_ptr<Core::ShopService> s) -> engine::Task<> {
        co_await s->LoadCatalogAsync(6, true);
    }(service));
    // Without this the press below could pass for the wrong reason, with no load under way.
    ASSERT_TRUE(service->IsLoading());
    card(view, 0).primaryBuyButton.lock()->press();
    gated->open = true;
    // Enough frames for the load to end and for a purchase wrongly started by the press to reach
    // the backend, so that the count of 0 means something.
    step(3);
    EXPECT_EQ(backend->count("execute_shop_purchase"), 0) << "a click while the catalogue loads buys nothing";
    ASSERT_FALSE(service->IsLoading());

    gated->open = false;
    card(view, 0).primaryBuyButton.lock()->press();
    // The purchase is now waiting at the closed gate, so the second press meets it halfway.
    step();
    EXPECT_TRUE(view.ActionInFlight());
    ASSERT_FALSE(view.SpawnedCards().empty());
    card(view, 0).primaryBuyButton.lock()->press();
    gated->open = true;
    step(3);
    EXPECT_EQ(backend->count("execute_shop_purchase"), 1) << "a second click while the first purchase runs buys nothing";
    EXPECT_FALSE(view.ActionInFlight());
}

}  // namespace
