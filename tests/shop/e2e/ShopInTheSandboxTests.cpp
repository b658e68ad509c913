// The shop in the developer sandbox, through the game's root: the Shop tab (and the top bar's
// market) shows the built-in catalogue with its balances and five tabs, a purchase marks its
// card sold out and a reroll clears the mark; every tab is photographed at a phone's and a
// desktop window's size, its texts readable and inside the screen.
#include <gtest/gtest.h>

#include <string>

#include "board/services/user/UserServiceModel.h"
#include "engine/text/NumberFormat.h"
#include "shop/integration/PellucineShopManager.h"
#include "tests/shell/tabs/ShellRig.h"
#include "tests/shop/e2e/ShopScreenRig.h"

namespace {

using namespace shell_tests;
using namespace shop_tests;
using Drevikon::Shop::Core::ShopCategory;

// One entry per run of each parameterized test. The name also ends the file name of each picture,
// as in "shop_gold_phone_540x960".
constexpr ScreenSize kShotSizes[] = {{540, 960, "phone_540x960"}, {1280, 720, "desktop_1280x720"}};

class ShopInTheSandbox : public ShellRig, public ::testing::WithParamInterface<ScreenSize> {
protected:
    // Waits in two stages, since the selected tab changes before the cards are sure to be there.
    // The six cards are the sandbox's rotation, and the extra frames let the screen settle before
    // it is tapped or measured.
    void openShop() {
        tap(*tabButton(4));
        ASSERT_TRUE(stepUntil([&] { return tabs->CurrentTab() == Drevikon::UI::NavigationTabType::Shop; }, kStateTimeout));
        ASSERT_TRUE(stepUntil([] { return shopCards().size() == 6; }, kStateTimeout)) << "the rotation never showed";
        step(20);
    }
    // Measures the shop as it is laid out now. Labels outside the cards must lie within all four
    // edges, cards only within the left and right ones, and each price button within the sides of
    // its card. Half a pixel of rounding is allowed: at a width of 540 a right edge of 540.4
    // passes and 541 fails.
    void expectOnScreen(const char* what) {
        SCOPED_TRACE(what);
        // The rectangles read below are only meaningful once pending layout has been applied.
        engine::ui::UISystem::ensureLayout();
        auto* view = shopView();
        ASSERT_NE(view, nullptr);
        const engine::RectF screen{0, 0, static_cast<float>(size.x), static_cast<float>(size.y)};
        for (auto* label : engine::SceneManager::findObjectsOfType<engine::ui::Label>(false)) {
            // Hidden and empty labels show nothing, so where their rectangles lie does not matter.
            if (!label->gameObject().activeInHierarchy() || label->text().empty()) continue;
            // The search covers the whole scene, so labels with no shop controller above them,
            // such as those of the shell, are left out.
            if (!label->gameObject().getInParent<Drevikon::Shop::UI::ShopViewController>()) continue;
            const engine::RectF r = label->rect().screenRect();
            // Cards below the list's fold are clipped by it, not off the screen.
            if (label->gameObject().getInParent<Drevikon::Shop::UI::ShopCardView>()) continue;
            EXPECT_GE(r.x, screen.x - 0.5f) << label->text();
            EXPECT_LE(r.right(), screen.right() + 0.5f) << label->text();
            EXPECT_GE(r.y, screen.y - 0.5f) << label->text();
            EXPECT_LE(r.bottom(), screen.bottom() + 0.5f) << label->text();
        }
        // Top and bottom are not checked here, because the list scrolls and a lower card may
        // rightly lie past the fold.
        for (auto* card : shopCards()) {
            const engine::RectF r = card->gameObject().get<engine::ui::RectTransform>()->screenRect();
            EXPECT_GE(r.x, screen.x - 0.5f);
            EXPECT_LE(r.right(), screen.right() + 0.5f);
            auto* buy = card->primaryBuyButton.lock();
            ASSERT_NE(buy, nullptr);
            const engine::RectF b = buy->rect().screenRect();
            EXPECT_GE(b.x, r.x) << "the price button leaves its card";
            EXPECT_LE(b.right(), r.right() + 0.5f);
        }
    }
};

TEST_P(ShopInTheSandbox, EveryTabOfTheBuiltInShopIsShownReadableAndPhotographed) {
    startGame(GetParam().width, GetParam().height);
    openShop();
    // The order counts as well as the content, because the purchase test taps the card at index 0.
    EXPECT_EQ(shopCardIds(), (std::vector<std::string>{"rot_wood_50", "rot_energy_small", "rot_stone_50", "rot_iron_30",
                                                       "rot_clay_40", "rot_herbs_30"}));
    // One wallet: the shop shows the player's balances, the ones the top bar shows, not
    // the built-in replies' own.
    auto* user = Blendora::SimpleDI::DiContainer::Get<Blendora::Game::Services::UserServiceModel>();
    ASSERT_NE(user, nullptr);
    EXPECT_EQ(shopText("Balances/Gold/Value"), engine::formatNumber(user->SoftCurrency().Value(), "N0"));
    EXPECT_EQ(shopText("Balances/VirtualTarnel/Value"), engine::formatNumber(user->HardCurrency().Value(), "N0"));
    EXPECT_EQ(shopText("Balances/Tarnel/Value"), "25");
    EXPECT_NE(shopText("Balances/Gold/Value"), "1,000,000");
    ASSERT_NE(shopObject("Tabs/TabSpecial"), nullptr);
    EXPECT_TRUE(shopObject("Tabs/TabSpecial")->activeSelf()) << "the sandbox has a special offer";
    EXPECT_EQ(shopText("RerollBar/Count"), "Rerolls today: 0");
    EXPECT_EQ(shopText("RerollBar/RerollButton/Cost"), "FREE");

    // The button is a path below the shop screen, the name labels failures and pictures, and cards
    // is the number that tab must show.
    struct TabCase {
        const char* button;
        const char* name;
        ShopCategory category;
        size_t cards;
    };
    const TabCase tabsToShow[] = {{"Tabs/TabRotating", "rotating", ShopCategory::Rotating, 6},
                                  {"Tabs/TabGold", "gold", ShopCategory::Gold, 5},
                                  {"Tabs/TabVTarnel", "vtarnel", ShopCategory::VirtualTarnel, 6},
                                  {"Tabs/TabTarnel", "tarnel", ShopCategory::Tarnel, 3},
                                  {"Tabs/TabSpecial", "special", ShopCategory::Special, 1}};
    for (const TabCase& t : tabsToShow) {
        SCOPED_TRACE(t.name);
        tap(*shopObject(t.button));
        // The category is waited for first and ten frames follow, so the count below belongs to
        // the tab just chosen and not to the one before.
        ASSERT_TRUE(stepUntil([&] { return shopView()->CurrentCategory() == t.category; }, kStateTimeout));
        step(10);
        EXPECT_EQ(shopCards().size(), t.cards);
        // The bar must be visible on the rotating tab and hidden on the other four.
        EXPECT_EQ(shopObject("RerollBar")->activeSelf(), t.category == ShopCategory::Rotating);
        expectOnScreen(t.name);
        shoot(std::string("shop_") + t.name + "_" + GetParam().name);
    }
    // The streamed message is evaluated only when the check fails, which means there is at least
    // one line for front() to return.
    EXPECT_TRUE(errorLines().empty()) << errorLines().front();
}

TEST_P(ShopInTheSandbox, APurchaseMarksItsCardSoldOutAndARerollClearsIt) {
    startGame(GetParam().width, GetParam().height);
    openShop();
    tap(shopCards()[0]->primaryBuyButton.lock()->gameObject());
    // Emptiness is tested before index 0 is read, because this condition is polled every step and
    // the list could be empty at one of them.
    ASSERT_TRUE(stepUntil([] { return !shopCards().empty() && shopCards()[0]->Listing()->is_sold_out; }, kStateTimeout));
    EXPECT_EQ(shopText("Toast/Text"), "Purchase successful!");
    // The sandbox's purchases are free: the wallet shown stays the player's.
    auto* user = Blendora::SimpleDI::DiContainer::Get<Blendora::Game::Services::UserServiceModel>();
    EXPECT_EQ(shopText("Balances/Gold/Value"), engine::formatNumber(user->SoftCurrency().Value(), "N0"));
    // Sold out has to show in two ways: the overlay appears and the price button stops reacting.
    EXPECT_TRUE(shopCards()[0]->soldOutOverlay.lock()->activeSelf());
    EXPECT_FALSE(shopCards()[0]->primaryBuyButton.lock()->interactable());
    step(20);
    shoot(std::string("shop_sold_out_") + GetParam().name);

    tap(*shopObject("RerollBar/RerollButton"));
    // The counter going from 0 to 1 is the sign that the reroll has been answered, so the card is
    // looked at only after it.
    ASSERT_TRUE(stepUntil([] { return shopText("RerollBar/Count") == "Rerolls today: 1"; }, kStateTimeout));
    EXPECT_FALSE(shopCards()[0]->Listing()->is_sold_out);
    // The first reroll was the free one, so the button, which read "FREE" before, now names a
    // price.
    EXPECT_EQ(shopText("RerollBar/RerollButton/Cost"), "500");
    EXPECT_EQ(shopText("Toast/Text"), "Rotating bazaar refreshed!");
    runFor(3.0);
    EXPECT_FALSE(shopObject("Toast")->activeSelf()) << "the toast hides after its time";
}

// Each of the two tests above runs once per size, which makes four runs.
INSTANTIATE_TEST_SUITE_P(Sizes, ShopInTheSandbox, ::testing::ValuesIn(kShotSizes),
                         [](const auto& info) { return sizeTestName(info.param); });

// Has no size parameter, since the way in from the top bar is checked at the phone size alone.
class ShopFromTheTopBar : public ShellRig {};

TEST_F(ShopFromTheTopBar, TheMarketButtonOpensTheShopTab) {
    startGame(540, 960);
    engine::GameObject* market = find("SafeAreaRoot/DrevikonHud/MasterRow/ActionsContainer/MarketButton");
    ASSERT_NE(market, nullptr);
    tap(*market);
    ASSERT_TRUE(stepUntil([&] { return tabs->CurrentTab() == Drevikon::UI::NavigationTabType::Shop; }, kStateTimeout));
    ASSERT_TRUE(stepUntil([] { return shopCards().size() == 6; }, kStateTimeout));
    // Coming in through the market button must leave the shop's manager in place, just as the tab
    // does.
    ASSERT_NE(Drevikon::Shop::Integration::PellucineShopManager::Instance(), nullptr);
}

}  // namespace
