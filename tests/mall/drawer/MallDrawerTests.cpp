// The building drawer: card texts and colours, the upgrade button, the panel's cards and
// focus, the drawer toggle and the camera's bottom strip, the roof label, and the drawer's
// picture offscreen.
#include <gtest/gtest.h>

#include <cmath>

#include <memory>
#include <string>
#include <vector>

#include "board/services/localization/LocalizationService.h"
#include "engine/render/Texture.h"
#include "engine/render3d/ModelCache.h"
#include "engine/resources/Resources.h"
#include "tests/support/TempDir.h"
#include "engine/render3d/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Transform.h"
#include "engine/ui/UI.h"
#include "mall/camera/MallCameraController.h"
#include "mall/drawer/MallBuildingCardUI.h"
#include "mall/drawer/MallBuildingPicture.h"
#include "mall/drawer/MallBuildingWorldUI.h"
#include "mall/drawer/MallBuildingsDrawerToggle.h"
#include "mall/drawer/MallBuildingsDrawerUI.h"
#include "mall/drawer/MallBuildingsPanelUI.h"
#include "mall/plots/MallBuildingView.h"
#include "tests/engine/render/VisualTest.h"
#include "tests/mall/support/MallServiceFixture.h"

namespace {

using Blendora::Core::Configs::Elements::ElementConfig;
using Blendora::Core::Configs::Elements::ElementConfigPtr;
using Drevikon::Configs::Progression::MallTycoonUnlocksConfig;
using Drevikon::Configs::Progression::TycoonBuildingData;
using Drevikon::Configs::Progression::TycoonBuildingUpgradeData;
using Drevikon::Mall::MallBuildingService;
using Drevikon::Mall::MallBuildingView;
using Drevikon::Mall::CameraControl::MallCameraController;
using Drevikon::Mall::UI::MallBuildingCardUI;
using Drevikon::Mall::UI::MallBuildingsDrawerParts;
using Drevikon::Mall::UI::MallBuildingsDrawerToggle;
using Drevikon::Mall::UI::MallBuildingsPanelUI;
using Drevikon::Mall::UI::MallBuildingWorldUI;
using Resource = Drevikon::Vozerud::Configs::LaborResourceType;

// The workshop is the building that also costs wood, so the tests use it wherever a material has
// to block or free the upgrade.
constexpr const char* kWorkshop = "Building_02_Construction_Workshop";
constexpr const char* kTailor = "Building_09_Tailor_Shop";
constexpr const char* kCrateIcon = "Icons/WorkshopCrate";

// Name and asset name are set apart so a test can tell which one a card shows. An empty icon means
// the generator has no icon template to take a sprite from.
ElementConfigPtr generator(const std::string& id, const std::string& name, const std::string& assetName,
                           const std::string& icon = "") {
    auto k = std::make_shared<ElementConfig>(id);
    k->Type = Blendora::Core::Configs::Types::ElementType::Generator;
    k->CommonSettings.Name = name;
    k->CommonSettings.Icon = icon;
    k->AssetName = assetName;
    return k;
}

// The required player level equals the upgrade's own level, so reaching level 2 needs a level 2
// player. Costs other than gold keep the struct's defaults, and a null reward means the level
// gives no generator.
TycoonBuildingUpgradeData upgrade(int level, int gold, ElementConfigPtr reward = nullptr) {
    TycoonBuildingUpgradeData u;
    u.UpgradeLevel = level;
    u.RequiredPlayerLevel = level;
    u.GoldCost = gold;
    u.GeneratorReward = std::move(reward);
    return u;
}

// SetUp only fills the table. Each test calls makeService itself, so it can look at cards and
// panels before a service exists, or change the table first.
class Drawer : public mall_tests::MallServiceFixture {
protected:
    void SetUp() override {
        MallServiceFixture::SetUp();
        // The offscreen test draws at this same 540 by 960 size and compares pixels with layout
        // rectangles, so the two sizes must change together.
        engine::ui::UISystem::setScreenSize({540, 960});
        Drevikon::Mall::UI::RegisterMallDrawerTemplates();
        // Frame is an image without a sprite and comes before Art, so a card that simply took the
        // first image of the template would end up with no picture.
        engine::Templates::registerTemplate(kCrateIcon, [](engine::GameObject& root) {
            root.add<engine::ui::RectTransform>();
            engine::ui::createChild(root, "Frame").add<engine::ui::Image>(engine::ui::Color::white());
            engine::ui::createChild(root, "Art").add<engine::ui::Image>(crateSprite());
        });
        table = std::make_shared<MallTycoonUnlocksConfig>();
        // Ten levels cost 100 to 1000 gold, and only level 2 carries a reward. At level 1 the next
        // step therefore shows a reward, and at level 2 it shows none.
        TycoonBuildingData restaurant{MallBuildingService::RestaurantId, "Restaurant", "", 1, {}};
        for (int level = 1; level <= 10; ++level)
            restaurant.Upgrades.push_back(upgrade(level, 100 * level, level == 2 ? stoneMill : nullptr));
        TycoonBuildingData workshop{kWorkshop, "Construction Workshop", "", 1, {}};
        // One level only, for 500 gold and 20 wood: a single upgrade takes the workshop to the end
        // of its table.
        auto build = upgrade(1, 500, crate);
        build.WoodCost = 20;
        workshop.Upgrades.push_back(build);
        TycoonBuildingData tailor{kTailor, "Tailor Shop", "", 1, {upgrade(1, 300)}};
        table->Buildings = {restaurant, workshop, tailor};
        // Seven fillers, Building_4 to Building_10, bring the table to ten entries. That is enough
        // to overflow the drawer, and it makes Building_10 the last card, which the focus test
        // relies on.
        for (int i = 4; i <= 10; ++i)
            table->Buildings.push_back({"Building_" + std::to_string(i), "Building " + std::to_string(i), "", 1, {upgrade(1, 50)}});
    }
    void registerServices() override {
        Blendora::SimpleDI::DiContainer::RegisterInterfacesFor<Blendora::Game::Services::LocalizationService>().AsSingleton();
    }
    // The sprite lies on the built-in white texture, so no image file is needed. The tests
    // recognise it by its name, "crate".
    static engine::Sprite crateSprite() { return engine::Sprite::fromTexture(engine::Texture::white(), "crate"); }

    // A card with every field, as the card template makes it.
    MallBuildingCardUI& card(const std::string& buildingId) {
        auto& canvas = engine::ui::createCanvas("Canvas");
        auto* object = engine::Templates::instantiate(Drevikon::Mall::UI::CardTemplatePath, &canvas);
        // ASSERT_NE cannot be used here, because a fatal assertion returns without a value and
        // this function has to return a reference.
        EXPECT_NE(object, nullptr);
        auto& c = *object->get<MallBuildingCardUI>();
        // Setup writes the texts from the service, so a test that wants to read them makes the
        // service before it calls this helper.
        c.Setup(buildingId);
        return c;
    }
    MallBuildingsDrawerParts drawer(MallCameraController* camera = nullptr) {
        auto& canvas = engine::ui::createCanvas("MallCanvas", 10);
        return Drevikon::Mall::UI::BuildMallBuildingsDrawer(canvas, camera);
    }

    // Both generators are members with initialisers, so they exist before SetUp puts them into the
    // table.
    ElementConfigPtr stoneMill = generator("mill.2", "Stone Mill", "02_Stone_Mill");
    ElementConfigPtr crate = generator("crate.1", "Workshop Crate", "01_Workshop_Crate", kCrateIcon);
    std::shared_ptr<MallTycoonUnlocksConfig> table;
};

// Zero is unbuilt and 1 to 9 show the level against a fixed 10. Anything from 10 up, and a
// negative level too, reads as the maximum.
TEST(MallBuildingCard, BadgeTexts) {
    const std::pair<int, const char*> cases[] = {{0, "NOT BUILT"}, {1, "Lv. 1 / 10"}, {5, "Lv. 5 / 10"}, {9, "Lv. 9 / 10"},
                                                 {10, "MAX (Lv.10)"}, {11, "MAX (Lv.10)"}, {-1, "MAX (Lv.10)"}};
    for (const auto& [level, text] : cases) EXPECT_EQ(MallBuildingCardUI::BadgeText(level), text) << level;
}

// Gold is listed even at 0, while the other costs appear only when above 0. Materials show
// owned/needed, green once owned reaches needed: 12/20 is red, 20/20 green. vTARNEL shows just its
// price, without colour or an owned amount.
TEST(MallBuildingCard, CostTextsListEachCostAgainstWhatThePlayerOwns) {
    const auto cost = [](int gold, int vt, int wood, int stone, int iron) {
        TycoonBuildingUpgradeData u;
        u.GoldCost = gold;
        u.VTarnelCost = vt;
        u.WoodCost = wood;
        u.StoneCost = stone;
        u.IronCost = iron;
        return u;
    };
    const auto owned = [](int wood, int stone, int iron) {
        // Captured by value, because the returned lookup outlives the parameters it reads. Any
        // other resource counts as 0.
        return [=](Resource r) { return r == Resource::WoodPine ? wood : r == Resource::StoneGranite ? stone : r == Resource::OreIron ? iron : 0; };
    };
    const struct {
        TycoonBuildingUpgradeData upgrade;
        MallBuildingCardUI::OwnedAmount owned;
        const char* text;
    } cases[] = {
        {cost(500, 0, 20, 0, 0), owned(12, 0, 0), "Gold: 500 | <color=#FF6B6B>Wood: 12/20</color>"},
        {cost(500, 0, 20, 0, 0), owned(20, 0, 0), "Gold: 500 | <color=#A8FFB2>Wood: 20/20</color>"},
        {cost(0, 0, 0, 0, 0), owned(5, 5, 5), "Gold: 0"},
        {cost(1200, 4, 5, 3, 2), owned(9, 1, 2),
         "Gold: 1200 | vTARNEL: 4 | <color=#A8FFB2>Wood: 9/5</color> | <color=#FF6B6B>Stone: 1/3</color> | <color=#A8FFB2>Iron: 2/2</color>"},
        {cost(10, -3, -1, 0, 7), owned(0, 0, 0), "Gold: 10 | <color=#FF6B6B>Iron: 0/7</color>"},
        {cost(10, 0, 2, 0, 0), nullptr, "Gold: 10 | <color=#FF6B6B>Wood: 0/2</color>"},
    };
    // The last case passes no lookup at all, and the card then counts the player as owning 0 of
    // the material.
    for (const auto& c : cases) EXPECT_EQ(MallBuildingCardUI::CostText(c.upgrade, c.owned), c.text);
}

// A possible upgrade reads CONSTRUCT at level 0 and UPGRADE above it. A blocked one shows the
// given reason, or LOCKED when the reason is empty. A reward without a name falls back to its
// asset name.
TEST(MallBuildingCard, ButtonTextsAndRewardNames) {
    EXPECT_EQ(MallBuildingCardUI::UpgradeButtonText(true, 3, ""), "UPGRADE");
    EXPECT_EQ(MallBuildingCardUI::UpgradeButtonText(true, 0, ""), "CONSTRUCT");
    EXPECT_EQ(MallBuildingCardUI::UpgradeButtonText(false, 3, "Insufficient Gold (1/2)"), "Insufficient Gold (1/2)");
    EXPECT_EQ(MallBuildingCardUI::UpgradeButtonText(false, 0, ""), "LOCKED");
    EXPECT_EQ(MallBuildingCardUI::RewardName(*generator("a", "Stone Mill", "02_Stone_Mill")), "Stone Mill");
    EXPECT_EQ(MallBuildingCardUI::RewardName(*generator("a", "", "02_Stone_Mill")), "02_Stone_Mill");
}

// The generic cases fit this path: the prefixes Building_ and Gen_ go, then the first word, then
// underscores become blanks. Gen_Stone_Mill_Deluxe becomes Stone_Mill_Deluxe and then "Mill
// Deluxe". A lower-case prefix is not recognised, so it goes as the first word and the number
// stays. An underscore at the very start or end drops no word. The small "and" in the outpost's
// name does not follow from these steps.
TEST(MallBuildingWorldUI, FriendlyBuildingNames) {
    const std::pair<const char*, const char*> cases[] = {
        {"", "Building"},
        {"Building_01_Restaurant", "Restaurant"},
        {"Building_02_Construction_Workshop", "Construction Workshop"},
        {"Building_03_Alchemical_Laboratory", "Alchemical Laboratory"},
        {"Building_04_Tool_Blacksmith", "Tool Blacksmith"},
        {"Building_05_Combat_Armory", "Combat Armory"},
        {"Building_06_Armor_Workshop", "Armor Workshop"},
        {"Building_07_Furniture_Workshop", "Furniture Workshop"},
        {"Building_08_Jewelry_House", "Jewelry House"},
        {"Building_09_Tailor_Shop", "Tailor Shop"},
        {"Building_10_Hunting_And_Fishing_Outpost", "Hunting and Fishing Outpost"},
        {"Gen_Stone_Mill_Deluxe", "Mill Deluxe"},
        {"Building_11_Sky_Market", "Sky Market"},
        {"Restaurant", "Restaurant"},
        {"Gen_Bakery", "Bakery"},
        {"_Leading_Blank", " Leading Blank"},
        {"Trailing_", "Trailing "},
        {"building_01_restaurant", "01 restaurant"},
        {"Building_Gen_", ""},
    };
    for (const auto& [id, name] : cases) EXPECT_EQ(MallBuildingWorldUI::GetFriendlyBuildingName(id), name) << id;
}

// Position 1 is the top of the list and 0 the bottom. The card's middle is brought to the
// viewport's middle: for cardY -1200 that is 1200 + 125 - 450 = 875 of 2700 - 900 = 1800
// scrollable units, so 1 - 875/1800, about 0.514. For the last card 2450 + 125 - 450 = 2125 goes
// past 1800 and is held there.
TEST(MallBuildingsPanel, ScrollPositionForACard) {
    const struct {
        // cardY is the card's top edge in the content and runs negative downwards.
        float content, viewport, cardY, cardHeight, position;
    } cases[] = {
        {800, 900, -300, 250, 1.0f},         // the list fits: top
        {900.005f, 900, -300, 250, 1.0f},    // within the 0.01 allowance
        {2700, 900, 0, 250, 1.0f},           // the first card: offset below 0 is held at the top
        {2700, 900, -1200, 250, 1.0f - 875.0f / 1800.0f},
        {2700, 900, -2450, 250, 0.0f},       // the last card: held at the bottom
    };
    for (const auto& c : cases)
        EXPECT_NEAR(MallBuildingsPanelUI::ScrollPositionFor(c.content, c.viewport, c.cardY, c.cardHeight), c.position, 1e-5)
            << c.content << " " << c.cardY;
}

TEST_F(Drawer, AnUnbuiltCardShowsItsCostInRedUntilTheWoodIsThere) {
    auto& service = makeService(table);
    // 1000 gold covers the 500 asked for, so the wood is the only thing in the way.
    user->SoftCurrency().SetValue(1000);
    materials().SetMaterial(Resource::WoodPine, 12);
    auto& c = card(kWorkshop);
    EXPECT_EQ(c.NameText()->text(), "Construction Workshop");
    EXPECT_EQ(c.BadgeLabel()->text(), "NOT BUILT");
    EXPECT_EQ(c.CostLabel()->text(), "Gold: 500 | <color=#FF6B6B>Wood: 12/20</color>");
    EXPECT_EQ(c.RewardLabel()->text(), "Unlocks: Workshop Crate");
    ASSERT_TRUE(c.RewardIcon()->sprite());
    EXPECT_EQ(c.RewardIcon()->sprite()->name, "crate") << "the first image with a sprite in the icon template";
    EXPECT_TRUE(c.RewardIcon()->enabled());
    EXPECT_FALSE(c.UpgradeButton()->interactable());
    EXPECT_EQ(c.UpgradeButtonLabel()->text(), "Insufficient Wood (12/20)");

    materials().AddMaterial(Resource::WoodPine, 8);  // nothing else tells the card
    EXPECT_EQ(c.CostLabel()->text(), "Gold: 500 | <color=#A8FFB2>Wood: 20/20</color>");
    EXPECT_TRUE(c.UpgradeButton()->interactable());
    EXPECT_EQ(c.UpgradeButtonLabel()->text(), "CONSTRUCT");

    // The press goes through the card to the service, and the card then rewrites itself from the
    // new level without a new Setup or a frame step.
    c.UpgradeButton()->press();
    EXPECT_EQ(service.GetBuildingLevel(kWorkshop), 1);
    EXPECT_EQ(c.BadgeLabel()->text(), "Lv. 1 / 10");
    EXPECT_EQ(c.CostLabel()->text(), "Max expansion reached") << "the table ends at level 1";
    EXPECT_EQ(c.UpgradeButtonLabel()->text(), "MAXED");
}

// The tint has to follow the button's state in both directions, so the card is taken from blocked
// to affordable while the same graphic is watched.
TEST_F(Drawer, AnUpgradeButtonThatCannotBePressedIsGreyAndTakesItsColourBackWhenItCan) {
    makeService(table);
    user->SoftCurrency().SetValue(1000);
    materials().SetMaterial(Resource::WoodPine, 0);
    auto& c = card(kWorkshop);
    auto* graphic = c.UpgradeButton()->targetGraphic();
    ASSERT_NE(graphic, nullptr);
    // Grey means that red, green and blue lie close together, however light or dark the colour is.
    // White would pass as grey too.
    const auto grey = [](const engine::ui::Color& k) {
        return std::abs(k.r - k.g) < 0.08f && std::abs(k.g - k.b) < 0.08f;
    };
    ASSERT_FALSE(c.UpgradeButton()->interactable());
    EXPECT_TRUE(grey(graphic->color())) << "a disabled button looks like an enabled one";
    materials().AddMaterial(Resource::WoodPine, 20);
    ASSERT_TRUE(c.UpgradeButton()->interactable());
    EXPECT_FALSE(grey(graphic->color())) << "the button did not take its own colour back";
}

TEST_F(Drawer, ANextLevelWithoutARewardClearsTheOldRewardAndIcon) {
    auto& service = makeService(table);
    // The player has to afford level 2 before the press below, or the card would stay at level 1
    // and keep showing its reward.
    rich();
    auto& c = card(MallBuildingService::RestaurantId);
    EXPECT_EQ(c.BadgeLabel()->text(), "Lv. 1 / 10");
    EXPECT_EQ(c.RewardLabel()->text(), "Reward: Stone Mill");
    EXPECT_FALSE(c.RewardIcon()->enabled()) << "the stone mill has no icon template";
    EXPECT_EQ(c.UpgradeButtonLabel()->text(), "UPGRADE");
    // The icon is already off at this point, so without these two lines the last checks would pass
    // even if a refresh never touched it.
    c.RewardIcon()->setSprite(crateSprite());  // as an earlier refresh would have left it
    c.RewardIcon()->setEnabled(true);
    c.UpgradeButton()->press();
    ASSERT_EQ(service.GetBuildingLevel(MallBuildingService::RestaurantId), 2);
    EXPECT_EQ(c.RewardLabel()->text(), "") << "level 3 gives no generator";
    EXPECT_FALSE(c.RewardIcon()->sprite());
    EXPECT_FALSE(c.RewardIcon()->enabled());
}

// A card shows a picture of its own building in the square beside its name: walls and roof in
// the colours of that building's model, inside the square, faded while it is not built.
TEST_F(Drawer, EveryCardShowsAPictureOfItsOwnBuildingInItsSquare) {
    using Drevikon::Mall::UI::MallBuildingPicture;
    // Set before the first card is made, since the pictures take their colours from the building
    // models.
    engine::Resources::setRoot(testing_support::resourcesDir());
    auto& service = makeService(table);
    // Level 0 keeps the workshop unbuilt, which is the faded case compared at the end.
    service.SetBuildingLevel(kWorkshop, 0);
    struct Shown {
        engine::ui::Color roof, walls;
    };
    std::vector<Shown> shown;
    // The order matters: shown[0] is the restaurant and shown[1] the workshop in the checks after
    // the loop.
    for (const char* id : {MallBuildingService::RestaurantId, kWorkshop}) {
        SCOPED_TRACE(id);
        auto& c = card(id);
        auto* icon = c.BuildingIcon();
        ASSERT_NE(icon, nullptr);
        auto* picture = icon->gameObject().get<MallBuildingPicture>();
        ASSERT_NE(picture, nullptr) << "an empty square";
        EXPECT_EQ(picture->ShownBuilding(), id);
        // Screen rectangles are only worth reading once the layout has been worked out for the new
        // canvas.
        engine::ui::UISystem::ensureLayout();
        const engine::RectF square = icon->gameObject().get<engine::ui::RectTransform>()->screenRect();
        Shown colours;
        for (const char* part : {"Walls", "Roof", "Door"}) {
            engine::GameObject* object = icon->gameObject().find(part);
            ASSERT_NE(object, nullptr) << part;
            ASSERT_TRUE(object->activeInHierarchy()) << part;
            const engine::RectF r = object->get<engine::ui::RectTransform>()->screenRect();
            // Each part must cover more than 2% of the square, so a part that exists but has
            // shrunk to nothing fails. The edge checks below allow half a pixel for rounding.
            EXPECT_GT(r.width * r.height, square.width * square.height * 0.02f) << part;
            EXPECT_GE(r.x, square.x - 0.5f) << part;
            EXPECT_LE(r.right(), square.right() + 0.5f) << part;
            EXPECT_GE(r.y, square.y - 0.5f) << part;
            EXPECT_LE(r.bottom(), square.bottom() + 0.5f) << part;
        }
        colours.roof = icon->gameObject().find("Roof")->get<engine::ui::Image>()->color();
        colours.walls = icon->gameObject().find("Walls")->get<engine::ui::Image>()->color();
        shown.push_back(colours);
    }
    // The restaurant's roof is the red of its model.
    const auto model = MallBuildingPicture::ColoursOf(MallBuildingService::RestaurantId, 1);
    ASSERT_TRUE(model.has_value());
    // The restaurant is built, so its roof has to match the model's colour unfaded.
    EXPECT_NEAR(shown[0].roof.r, model->roof.r, 1e-4f);
    EXPECT_GT(shown[0].roof.r, shown[0].roof.g + 0.2f);
    // The workshop, not built yet, is drawn faded in its own colours.
    const auto workshop = MallBuildingPicture::ColoursOf(kWorkshop, 1);
    ASSERT_TRUE(workshop.has_value());
    // This only asks that the wall colour differs from the model's. It does not fix how strong the
    // fading is.
    EXPECT_NE(shown[1].walls.r, workshop->walls.r);
    // A difference in one channel is enough; it shows that the two cards do not share one picture.
    EXPECT_TRUE(shown[0].roof.r != shown[1].roof.r || shown[0].roof.g != shown[1].roof.g ||
                shown[0].roof.b != shown[1].roof.b);
}

TEST_F(Drawer, ACardAtTheTopLevelIsMaxed) {
    auto& service = makeService(table);
    service.SetBuildingLevel(MallBuildingService::RestaurantId, 10);
    auto& c = card(MallBuildingService::RestaurantId);
    EXPECT_EQ(c.BadgeLabel()->text(), "MAX (Lv.10)");
    EXPECT_EQ(c.CostLabel()->text(), "Max expansion reached");
    EXPECT_EQ(c.RewardLabel()->text(), "Supreme generator active");
    EXPECT_FALSE(c.RewardIcon()->enabled());
    EXPECT_EQ(c.UpgradeButtonLabel()->text(), "MAXED");
    EXPECT_FALSE(c.UpgradeButton()->interactable());
    // The button is switched on by force and the handler called directly, to show that the limit
    // does not hang on the button's state alone: the level stays at 10.
    c.UpgradeButton()->setInteractable(true);
    c.OnUpgradeClicked();
    EXPECT_EQ(service.GetBuildingLevel(MallBuildingService::RestaurantId), 10);
}

TEST_F(Drawer, ACardWithoutAServiceOrAKnownIdWritesNothing) {
    // This card is set up while no service exists, so its badge keeps the empty text.
    auto& orphan = card(MallBuildingService::RestaurantId);
    EXPECT_EQ(orphan.BadgeLabel()->text(), "");
    makeService(table);
    auto& unknown = card("Building_99_Nowhere");
    EXPECT_EQ(unknown.BadgeLabel()->text(), "");
    // A card component added by hand has none of the template's labels or buttons, and both calls
    // have to get by without them.
    auto& bare = engine::GameObject::create("Bare").add<MallBuildingCardUI>();
    bare.Setup(MallBuildingService::RestaurantId);  // no fields: nothing to write, nothing breaks
    bare.OnUpgradeClicked();
}

TEST_F(Drawer, ThePanelMakesOneCardPerBuildingInTableOrderAndFollowsTheService) {
    auto parts = drawer();
    parts.toggle->SetOpen(true);  // a closed drawer's panel waits for its enable
    step();
    EXPECT_FALSE(parts.panel->IsPopulated()) << "no service yet";
    auto& service = makeService(table);
    step();
    ASSERT_TRUE(parts.panel->IsPopulated()) << "the first frame with a service populates";
    const auto cards = parts.panel->Cards();
    ASSERT_EQ(cards.size(), table->Buildings.size());
    for (size_t i = 0; i < cards.size(); ++i) EXPECT_EQ(cards[i]->BuildingId(), table->Buildings[i].BuildingId);
    // The service is changed directly and no frame is stepped, so the card must follow the
    // service's own notice. The tailor's table ends at level 1, which is why the reward line
    // already reads as finished.
    service.SetBuildingLevel(kTailor, 1);
    EXPECT_EQ(parts.panel->CardFor(kTailor)->BadgeLabel()->text(), "Lv. 1 / 10");
    EXPECT_EQ(parts.panel->CardFor(kTailor)->RewardLabel()->text(), "Supreme generator active");
    rich();
    ASSERT_TRUE(service.TryUpgradeBuilding(MallBuildingService::RestaurantId));
    EXPECT_EQ(parts.panel->CardFor(MallBuildingService::RestaurantId)->BadgeLabel()->text(), "Lv. 2 / 10");
    // Switching the drawer off and on runs the panel's enable again. An equal count and the same
    // first card show that the cards were kept and not made a second time.
    parts.drawer->setActive(false);
    parts.drawer->setActive(true);
    EXPECT_EQ(parts.panel->Cards().size(), cards.size()) << "populated once";
    EXPECT_EQ(parts.panel->Cards().front(), cards.front());
}

TEST_F(Drawer, APanelWithoutATemplateMakesBareCards) {
    makeService(table);
    auto& container = engine::GameObject::create("Container");
    auto& object = engine::GameObject::create("Panel");
    // The panel populates when it is enabled, so the object stays inactive until the container is
    // set. Added to an active object, it would be enabled before it had anywhere to put its cards.
    object.setActive(false);
    auto& panel = object.add<MallBuildingsPanelUI>();
    panel.SetCardsContainer(&container);
    object.setActive(true);
    ASSERT_TRUE(panel.IsPopulated());
    ASSERT_EQ(container.childCount(), table->Buildings.size());
    // The name is "Card_" followed by the building id. The children stand in table order, so index
    // 2 below is the tailor.
    EXPECT_EQ(container.child(0)->name(), "Card_Building_01_Restaurant");
    EXPECT_EQ(panel.Cards()[2]->BuildingId(), kTailor);
}

TEST_F(Drawer, FocusBuildingScrollsToTheCardAfterAFrame) {
    makeService(table);
    auto parts = drawer();
    parts.toggle->SetOpen(true);
    // This frame lets the opened panel make its cards; the height check below needs them in place.
    step();
    auto* scroll = parts.scroll;
    engine::ui::UISystem::ensureLayout();
    // Without an overflow the top and the bottom would be the same place, and the positions below
    // would prove nothing.
    ASSERT_GT(scroll->content()->height(), scroll->viewport().height() + 1) << "ten cards overflow the drawer";
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 1.0f, 1e-4);

    // The request only takes effect in a later frame, so the position is read once before the step
    // and once after it.
    parts.panel->FocusBuilding("Building_10");
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 1.0f, 1e-4) << "not before the frame";
    step();
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0.0f, 1e-3) << "the last card: the bottom";
    engine::ui::UISystem::ensureLayout();
    const auto cardRect = parts.panel->CardFor("Building_10")->gameObject().get<engine::ui::RectTransform>()->screenRect();
    const auto viewRect = scroll->viewport().screenRect();
    // The scroll position alone does not prove the card is visible, so its rectangle is checked
    // against the viewport with a pixel of slack.
    EXPECT_GE(cardRect.y, viewRect.y - 1);
    EXPECT_LE(cardRect.bottom(), viewRect.bottom() + 1) << "the card shows in the viewport";

    parts.panel->FocusBuilding("Building_99_Nowhere");
    // Two frames, so that a late scroll would still be noticed.
    step(2);
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0.0f, 1e-3) << "an unknown id leaves the list";
    // The empty id must not get in the way of the valid request that follows it in the same frame.
    parts.panel->FocusBuilding("");
    parts.panel->FocusBuilding(MallBuildingService::RestaurantId);
    step();
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 1.0f, 1e-3);
}

TEST_F(Drawer, FocusOnAShortListGoesToTheTop) {
    // Only the restaurant and the workshop remain. The cut comes before makeService, so the panel
    // never sees the longer table.
    table->Buildings.resize(2);
    makeService(table);
    auto parts = drawer();
    parts.toggle->SetOpen(true);
    step();
    engine::ui::UISystem::ensureLayout();
    ASSERT_LT(parts.scroll->content()->height(), parts.scroll->viewport().height());
    parts.scroll->content()->setAnchoredPosition({0, 40});  // pulled down by a drag
    // The workshop is the second card, yet the list still goes to the top: content that fits the
    // viewport has nowhere to scroll, so its position is 1.
    parts.panel->FocusBuilding(kWorkshop);
    step();
    EXPECT_NEAR(parts.scroll->content()->anchoredPosition().y, 0.0f, 1e-3) << "back at the top";
}

TEST_F(Drawer, FocusPopulatesAPanelThatWasNotYet) {
    auto parts = drawer();
    step();
    ASSERT_FALSE(parts.panel->IsPopulated());
    auto& object = engine::GameObject::create("Mall");
    // Inactive until the table is set, so the service already has its buildings when it is
    // enabled.
    object.setActive(false);
    auto& service = object.add<MallBuildingService>();
    service.SetUnlocksConfig(table);
    object.setActive(true);
    // No frame is stepped after the service appears, so the cards can only come from this call.
    parts.panel->FocusBuilding(kTailor);
    EXPECT_TRUE(parts.panel->IsPopulated()) << "before the first frame";
}

TEST_F(Drawer, TheToggleOpensTheDrawerAndTellsTheCameraItsStrip) {
    auto& cam = engine::GameObject::create("MallCamera").add<MallCameraController>();
    auto parts = drawer(&cam);
    step();
    std::vector<bool> toggles;
    // The listener is added after the first step, so the list holds only later changes: true from
    // the press and false from the re-enable.
    parts.toggle->OnDrawerToggled.add([&](bool open) { toggles.push_back(open); });
    EXPECT_FALSE(parts.toggle->IsOpen());
    EXPECT_FALSE(parts.drawer->activeSelf());
    EXPECT_FLOAT_EQ(cam.BottomUiFraction(), 0.0f);
    EXPECT_EQ(parts.toggle->LabelKey(), "MALL_DRAWER_OPEN");
    parts.toggleButton->press();
    EXPECT_TRUE(parts.toggle->IsOpen());
    EXPECT_TRUE(parts.drawer->activeSelf());
    // The strip equals the drawer's share of the screen height. The offscreen test measures the
    // same 0.52 on the drawer's rectangle, so a change to one needs the other.
    EXPECT_FLOAT_EQ(cam.BottomUiFraction(), 0.52f);
    EXPECT_EQ(parts.toggle->LabelKey(), "MALL_DRAWER_CLOSE");
    EXPECT_EQ(parts.toggleButton->gameObject().getInChildren<engine::ui::Label>()->text(), "Hide buildings");
    // Re-enabled: closed again, however it was left.
    parts.toggle->gameObject().setActive(false);
    parts.toggle->gameObject().setActive(true);
    EXPECT_FALSE(parts.toggle->IsOpen());
    EXPECT_FLOAT_EQ(cam.BottomUiFraction(), 0.0f);
    parts.toggle->CloseDrawer();
    EXPECT_EQ(toggles, (std::vector<bool>{true, false})) << "closing a closed drawer raises nothing";
    // Toggling still works after the forced close, so the re-enable has left the state consistent.
    parts.toggle->ToggleDrawer();
    EXPECT_TRUE(parts.toggle->IsOpen());
}

TEST_F(Drawer, AToggleWithoutItsPartsSaysSoAndStillWorksByCode) {
    // The capture has to exist before the component is added, because the messages are logged as
    // it is added. Their text is matched as written, so rewording them breaks this test.
    engine::LogCapture log;
    auto& object = engine::GameObject::create("Toggle");
    auto& toggle = object.add<MallBuildingsDrawerToggle>();
    EXPECT_TRUE(log.contains(engine::LogLevel::Error,
                             "[MallDrawerToggle] '_drawer' no asignado: el boton no tendra nada que alternar."));
    EXPECT_TRUE(log.contains(engine::LogLevel::Warning,
                             "[MallDrawerToggle] '_toggleButton' no asignado. El drawer solo podra alternarse por codigo."));
    // With no drawer to show or hide, the toggle still keeps its own open state.
    toggle.SetOpen(true);
    EXPECT_TRUE(toggle.IsOpen());
}

TEST_F(Drawer, TheRoofLabelNamesItsBuildingAndFacesTheCamera) {
    auto& building = engine::GameObject::create("Building_09_Tailor_Shop_Lv3");
    auto& view = building.add<MallBuildingView>();
    // The view holds the id and level 3. The label sits on a child object and is given neither, so
    // it has to find them through its parent.
    view.Initialize(kTailor, 3, nullptr, nullptr, nullptr, nullptr);
    auto& labelObject = engine::GameObject::create("RoofLabel", &building);
    auto& name = engine::GameObject::create("Name", &labelObject).add<engine::ui::Label>();
    auto& level = engine::GameObject::create("Level", &labelObject).add<engine::ui::Label>();
    auto& roof = labelObject.add<MallBuildingWorldUI>();
    roof.Setup(&name, &level, nullptr, nullptr);
    EXPECT_EQ(name.text(), "Tailor Shop") << "the view above the label";
    EXPECT_EQ(level.text(), "Lv. 3");
    // Here the id and level are passed in, and they replace what came from the view. Gen_ goes,
    // then the first word Stone, which leaves "Mill".
    roof.UpdateUI("Gen_Stone_Mill", 7);
    EXPECT_EQ(name.text(), "Mill");
    EXPECT_EQ(level.text(), "Lv. 7");
    step();
    // An object looks along its negative z axis. For a unit vector, the arcsine of the downward
    // part gives the tilt in radians, which is then turned into degrees.
    const glm::vec3 forward = labelObject.transform().rotation() * glm::vec3(0, 0, -1);
    EXPECT_NEAR(std::asin(-forward.y) / MallCameraController::DegToRad, 60.2f, 1e-3) << "no camera: the resting tilt";
    // The same tilt would also fit a label turned the other way round, so the horizontal direction
    // is checked as well.
    EXPECT_GT(forward.z, 0.0f);
    auto& camObject = engine::GameObject::create("Camera");
    camObject.add<engine::Camera>();
    camObject.transform().setLocalEulerDegrees({10, 20, 0});
    step();
    const glm::quat a = labelObject.transform().rotation(), b = camObject.transform().rotation();
    // A quaternion and its negative describe the same rotation, so the absolute value of the dot
    // product is compared with 1.
    EXPECT_NEAR(std::abs(glm::dot(a, b)), 1.0f, 1e-5);
}

TEST_F(Drawer, TheOpenDrawerWithItsCardsOnScreen) {
    std::string failure;
    auto renderer = render_tests::startOffscreenRenderer(failure);
    // Without a renderer there is nothing to draw, so the test stops here with the reason the
    // helper wrote.
    ASSERT_NE(renderer, nullptr) << failure;
    auto& service = makeService(table);
    // Restaurant level 2 asks for player level 2 and 200 gold, so level 2 and 800 gold enable the
    // first card's button. With 12 of 20 wood the workshop stays blocked, and the tailor is set to
    // the top level, so the picture holds three different states.
    user->Level().SetValue(2);
    user->SoftCurrency().SetValue(800);
    materials().SetMaterial(Resource::WoodPine, 12);
    service.SetBuildingLevel(kTailor, 10);
    auto parts = drawer();
    parts.toggle->SetOpen(true);
    step();
    // The last argument is the background standing in for the mall. Its green of 140 is what the
    // check above the drawer looks for.
    const engine::Image frame = render_tests::drawScreen(*renderer, 540, 960, {90, 140, 110, 255});
    const auto path = render_tests::artifactsDir() / "mall_drawer_cards.png";
    EXPECT_TRUE(frame.savePng(path.string())) << path;

    // The mall shows above the drawer, the drawer's dark panel below its top edge.
    const auto drawerRect = parts.drawer->get<engine::ui::RectTransform>()->screenRect();
    // 960 * 0.52 is 499.2, so a pixel of slack covers the rounding.
    EXPECT_NEAR(drawerRect.height, 960 * 0.52f, 1.0f);
    const auto at = [&](float x, float y) { return frame.pixel(static_cast<int>(x), static_cast<int>(y)); };
    EXPECT_EQ(at(20, 100).g, 140);
    // Four pixels in from the corner, to read the panel itself and not one of its cards.
    EXPECT_LT(at(4, drawerRect.y + 4).g, 40);
    // The first card's upgrade button is green where it is, and its caption lights it.
    auto* firstButton = parts.panel->Cards().front()->UpgradeButton();
    const auto buttonRect = firstButton->gameObject().get<engine::ui::RectTransform>()->screenRect();
    // Three pixels in from the left edge at half height, so that the sample meets the button's own
    // colour and not its caption.
    const auto px = at(buttonRect.x + 3, buttonRect.y + buttonRect.height / 2);
    EXPECT_GT(px.g, 150);
    EXPECT_LT(px.r, 120);
    int lit = 0;
    // The button's red was just found below 120, so pixels above 200 come from the light caption.
    // More than 40 of them show that text was really drawn, whatever its exact shape.
    for (int y = static_cast<int>(buttonRect.y); y < static_cast<int>(buttonRect.bottom()); ++y)
        for (int x = static_cast<int>(buttonRect.x); x < static_cast<int>(buttonRect.right()); ++x) lit += frame.pixel(x, y).r > 200;
    EXPECT_GT(lit, 40) << "the caption";
}

}  // namespace
