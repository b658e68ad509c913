// The building service: levels and their defaults, the upgrade check and purchase, the
// generator rewards, the cheat setter, the board's merge gate, and the plots it shows.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "board/messages/BoardMessages.h"
#include "board/messages/UpdateStockMessage.h"
#include "board/services/user/UserServiceModel.h"
#include "core/di/DiContainer.h"
#include "core/messages/MessageBus.h"
#include "engine/log/Log.h"
#include "engine/prefs/Prefs.h"
#include "engine/resources/Resources.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Transform.h"
#include "mall/buildings/MallBuildingService.h"
#include "mall/plots/MallBuildingPlot.h"
#include "mall/plots/MallBuildingView.h"
#include "roster/materials/PlayerMaterialsInventory.h"
#include "tests/board/profile_support/ProfileFakes.h"
#include "tests/board/rules_support/FakeServices.h"
#include "tests/mall/support/MallServiceFixture.h"
#include "tests/support/TempDir.h"

namespace {

using Blendora::Core::Configs::Elements::ElementConfig;
using Blendora::Core::Configs::Elements::ElementConfigPtr;
using Blendora::Core::Services::IBuildingLevelsService;
using Blendora::Game::Services::IGeneratorMergeValidator;
using Blendora::Game::Services::UserServiceModel;
using Blendora::SimpleDI::DiContainer;
using Drevikon::Configs::Progression::MallTycoonUnlocksConfig;
using Drevikon::Configs::Progression::TycoonBuildingData;
using Drevikon::Configs::Progression::TycoonBuildingUpgradeData;
using Drevikon::Mall::MallBuildingPlot;
using Drevikon::Mall::MallBuildingService;
using Drevikon::Mall::MallBuildingView;
using Drevikon::Vozerud::Configs::LaborResourceType;
using Drevikon::Vozerud::Labor::PlayerMaterialsInventory;

// Entries are compared by shared pointer in the stock tests, so two calls with equal arguments
// give two generators that EXPECT_EQ tells apart. The asset name matters as well: the service logs
// it on delivery, and the merge gate reads level tags out of it.
ElementConfigPtr generator(const std::string& id, const std::string& assetName) {
    auto k = std::make_shared<ElementConfig>(id);
    k->Type = Blendora::Core::Configs::Types::ElementType::Generator;
    k->AssetName = assetName;
    return k;
}

// Builds a fresh unlock table for each test but leaves creating the service to the test body. That
// lets a test place preferences, configs or levels before or after the service starts, and choose
// whether it gets the table at all.
class BuildingService : public mall_tests::MallServiceFixture {
protected:
    // The base SetUp has to run first, because the message bus is fetched from the container on
    // the very next line.
    void SetUp() override {
        MallServiceFixture::SetUp();
        DiContainer::Get<Blendora::Core::Messages::IMessageBus>()->AddListener<Blendora::Game::Messages::UpdateStockMessage>(
            [this](const auto&) { ++stockMessages; });
        table = std::make_shared<MallTycoonUnlocksConfig>();
        TycoonBuildingData restaurant{MallBuildingService::RestaurantId, "Restaurant", "", 1, {}};
        // Eleven rows, one more than the service's cap of 10. A restaurant at level 10 therefore
        // still has a next row, so the "Max Level (10) Reached" answer must come from the cap and
        // not from the table running out.
        for (int level = 1; level <= 11; ++level) {
            TycoonBuildingUpgradeData u;
            u.UpgradeLevel = level;
            u.RequiredPlayerLevel = level;
            // The row describes the step that leads to its level: going from 1 to 2 uses row 2 and
            // costs 200 gold.
            u.GoldCost = 100 * level;
            // Only levels 2 and 4 carry a generator, so level 3 can show an upgrade without a
            // delivery, and the merge gate has two different levels to ask for.
            if (level == 2) u.GeneratorReward = stoneMill;
            if (level == 4) u.GeneratorReward = windmill;
            // The costs come in by stages so that each check can be the one that fails: wood and
            // stone from level 2, iron from level 3, vTARNEL from level 4. Below its stage a cost
            // stays out of the row and must not be charged.
            if (level >= 2) {
                u.WoodCost = 5;
                u.StoneCost = 3;
            }
            if (level >= 3) u.IronCost = 2;
            if (level >= 4) u.VTarnelCost = 4;
            restaurant.Upgrades.push_back(u);
        }
        // Two properties are used by later tests. The display name is empty, so messages fall back
        // to the id, and the building's unlock level of 8 is higher than the 3 its first row asks
        // for.
        TycoonBuildingData workshop{"Building_02_Construction_Workshop", "", "", 8, {}};
        for (int level = 1; level <= 2; ++level) {
            TycoonBuildingUpgradeData u;
            u.UpgradeLevel = level;
            u.RequiredPlayerLevel = 3;
            workshop.Upgrades.push_back(u);
        }
        // No upgrade rows at all: the building is known to the table, yet its next level cannot be
        // bought.
        TycoonBuildingData tailor{"Building_09_Tailor_Shop", "Tailor Shop", "", 2, {}};
        // The list takes copies, so each building must have its rows by now; later changes to the
        // three locals would not reach the table.
        table->Buildings = {restaurant, workshop, tailor};
    }
    // Hides the base helper of the same name. Passing false hands over a null table, for tests
    // that supply one later or let the service load it.
    MallBuildingService& makeService(bool withTable = true) {
        return MallServiceFixture::makeService(withTable ? table : nullptr);
    }

    // Initialised with the fixture object, before SetUp runs, so the table rows can point at these
    // same two instances and the tests can compare deliveries by pointer.
    ElementConfigPtr stoneMill = generator("mill.2", "02_Stone_Mill");
    ElementConfigPtr windmill = generator("mill.3", "03_Windmill");
    std::shared_ptr<MallTycoonUnlocksConfig> table;
    int stockMessages = 0;
};

// The result 0 has two sources: a tag that really says 0, such as "Lv_0", and a name without a
// usable tag. A caller cannot tell them apart from the number alone.
TEST(ExtractLevelFromName, ReadsTheFirstLevelTag) {
    // The cases fix the parsing rules. Case does not matter, separators and leading zeros are
    // skipped, and the tag may stand inside a word ("xLEVEL_010y" gives 10). A tag without digits
    // is passed over, so "Lv_x Lv_4" gives 4. The largest 32-bit int is still read, while a longer
    // number gives 0 instead of wrapping round.
    const std::pair<const char*, int> cases[] = {
        {"Gen_Restaurant_Lv_05", 5}, {"Level 12", 12},  {"LV3", 3},          {"nivel_07", 7},   {"Lv_0", 0},
        {"Lv00", 0},                 {"lv_007", 7},     {"NoTag", 0},        {"Lv", 0},         {"Lv_x Lv_4", 4},
        {"Level\t 9", 9},            {"Lv99999999999", 0}, {"Lv2147483647", 2147483647}, {"", 0}, {"xLEVEL_010y", 10},
    };
    for (const auto& [name, level] : cases) EXPECT_EQ(MallBuildingService::ExtractLevelFromName(name), level) << name;
}

// The restaurant starts out built at level 1 and the others at 0. An id the table does not know
// also reads as 0 and is no error.
TEST_F(BuildingService, AFreshServiceHasTheDefaultLevels) {
    auto& service = makeService();
    EXPECT_EQ(service.GetBuildingLevel(MallBuildingService::RestaurantId), 1);
    EXPECT_EQ(service.GetBuildingLevel("Building_02_Construction_Workshop"), 0);
    EXPECT_EQ(service.GetBuildingLevel("Building_99_Nowhere"), 0);
    EXPECT_EQ(MallBuildingService::Instance(), &service);
}

// Each case leaves several conditions unmet where it can, so the reason shows which test comes
// first. In the gold case, for example, wood and stone are at 0 too, yet only the gold is
// reported. The order is cap, table row, player level, gold, wood, stone, iron, vTARNEL.
TEST_F(BuildingService, TheUpgradeCheckFailsOnTheFirstTestInOrder) {
    auto& service = makeService();
    struct Case {
        const char* what;
        // The steps are stored and run inside the loop, after the resets, since a level or amount
        // set while the array is built would be wiped by them.
        std::function<void()> arrange;
        std::string building;
        std::string reason;
    } cases[] = {
        {"max level", [&] { service.SetBuildingLevel(MallBuildingService::RestaurantId, 10); }, MallBuildingService::RestaurantId,
         "Max Level (10) Reached"},
        {"no entry", [] {}, "Building_09_Tailor_Shop", "Upgrade not available"},
        {"player level", [&] { user->Level().SetValue(1); }, MallBuildingService::RestaurantId, "Requires Player Level 2"},
        {"unlock level wins at construction", [&] { user->Level().SetValue(5); }, "Building_02_Construction_Workshop",
         "Requires Player Level 8"},
        {"gold", [&] { user->Level().SetValue(2); user->SoftCurrency().SetValue(100); }, MallBuildingService::RestaurantId,
         "Insufficient Gold (100/200)"},
        {"wood", [&] { user->Level().SetValue(2); user->SoftCurrency().SetValue(1000); }, MallBuildingService::RestaurantId,
         "Insufficient Wood (0/5)"},
        {"stone", [&] { user->Level().SetValue(2); user->SoftCurrency().SetValue(1000); materials().SetMaterial(LaborResourceType::WoodPine, 5); },
         MallBuildingService::RestaurantId, "Insufficient Stone (0/3)"},
        {"iron", [&] { rich(3); materials().SetMaterial(LaborResourceType::OreIron, 1); service.SetBuildingLevel(MallBuildingService::RestaurantId, 2); },
         MallBuildingService::RestaurantId, "Insufficient Iron (1/2)"},
        {"vTARNEL", [&] { rich(4); user->HardCurrency().SetValue(3); service.SetBuildingLevel(MallBuildingService::RestaurantId, 3); },
         MallBuildingService::RestaurantId, "Insufficient vTARNEL (3/4)"},
        {"all met", [&] { rich(4); service.SetBuildingLevel(MallBuildingService::RestaurantId, 3); }, MallBuildingService::RestaurantId, ""},
    };
    // Building levels, materials and hard currency are put back for each case. Player level and
    // gold are not: they carry over from the case before, so a case that depends on them must set
    // them itself.
    for (const auto& c : cases) {
        service.ResetToDefaults();
        materials().ResetToZero();
        user->HardCurrency().SetValue(0);
        c.arrange();
        // The leftover text proves that the check writes the reason in both outcomes: a passing
        // check has to clear it, or "all met" would still read "stale".
        std::string reason = "stale";
        EXPECT_EQ(service.CanUpgradeBuilding(c.building, reason), c.reason.empty()) << c.what;
        EXPECT_EQ(reason, c.reason) << c.what;
    }
}

// Three purchases in a row: the restaurant to 2 with a reward, to 3 without one, and the workshop
// from 0 to 1. Only the first step from level 0 is logged as "constructed"; later ones are
// "upgraded".
TEST_F(BuildingService, AnUpgradeChargesDeliversItsGeneratorOnceSavesAndSaysConstructedOrUpgraded) {
    auto& service = makeService();
    rich();
    std::vector<std::pair<std::string, int>> upgrades;
    service.OnBuildingUpgraded.add([&](std::string id, int level) { upgrades.emplace_back(id, level); });
    engine::LogCapture log;
    ASSERT_TRUE(service.TryUpgradeBuilding(MallBuildingService::RestaurantId));
    EXPECT_EQ(service.GetBuildingLevel(MallBuildingService::RestaurantId), 2);
    // Row 2 costs 200 gold, 5 wood and 3 stone, which gives the 995 and 997 below. Hard currency
    // stays at 1000 because vTARNEL is charged from row 4 on.
    EXPECT_EQ(user->SoftCurrency().Value(), 100000 - 200);
    EXPECT_EQ(user->HardCurrency().Value(), 1000);
    EXPECT_EQ(materials().GetAmount(LaborResourceType::WoodPine), 995);
    EXPECT_EQ(materials().GetAmount(LaborResourceType::StoneGranite), 997);
    EXPECT_EQ(materials().GetAmount(LaborResourceType::OreIron), 1000) << "a cost of 0 is never consumed";
    ASSERT_EQ(stock->added.size(), 1u);
    EXPECT_EQ(stock->added[0], stoneMill);
    EXPECT_EQ(stockMessages, 1);
    using Blendora::Core::Saves::GameSaveType;
    // A single request with the three kinds combined, not one for each kind. A purchase changes
    // the level, the currency and the stock, so they are saved together.
    ASSERT_EQ(saves->requests.size(), 1u);
    EXPECT_EQ(saves->requests[0], GameSaveType::Field | GameSaveType::User | GameSaveType::Stock);
    EXPECT_TRUE(log.contains("Successfully upgraded Building_01_Restaurant to Level 2!"));
    EXPECT_TRUE(log.contains("Delivered generator reward 02_Stone_Mill to Stock Queue!"));
    ASSERT_TRUE(service.TryUpgradeBuilding(MallBuildingService::RestaurantId));
    EXPECT_EQ(stock->added.size(), 1u) << "level 3 gives no generator";
    EXPECT_EQ(user->HardCurrency().Value(), 1000);
    // This one needs player level 8, the building's unlock level, so it also relies on the level
    // that rich() gives by default.
    ASSERT_TRUE(service.TryUpgradeBuilding("Building_02_Construction_Workshop"));
    EXPECT_TRUE(log.contains("Successfully constructed Building_02_Construction_Workshop to Level 1!"));
    EXPECT_EQ(upgrades.size(), 3u);
}

// TryUpgradeBuilding puts the check's own reason into the warning, so the wording seen by the
// player and the logged one cannot drift apart. The restaurant at 1 asks for row 2, which needs
// player level 2.
TEST_F(BuildingService, AFailedCheckChangesNothingAndLogsTheReason) {
    auto& service = makeService();
    engine::LogCapture log;
    EXPECT_FALSE(service.TryUpgradeBuilding(MallBuildingService::RestaurantId));
    EXPECT_TRUE(log.contains(engine::LogLevel::Warning, "[MallBuildingService] Cannot upgrade Building_01_Restaurant: Requires Player Level 2"));
    EXPECT_EQ(service.GetBuildingLevel(MallBuildingService::RestaurantId), 1);
}

// The check passes with enough of everything, and the shortage appears only during payment. Going
// to level 3 takes 5 wood, then 3 stone; the stone is gone by then, so the wood must be refunded
// and the gold left as it was.
TEST_F(BuildingService, AMaterialSpendIsAllOrNothing) {
    auto& service = makeService();
    rich(3);
    service.SetBuildingLevel(MallBuildingService::RestaurantId, 2);
    // Something else takes the stone as soon as the wood is paid.
    materials().OnMaterialChanged.add([](LaborResourceType type, int32_t, int32_t change) {
        // Only a drop in wood triggers this. The refund raises the wood and is ignored, and
        // setting the stone reports a different material, so the listener does not set itself off
        // again.
        if (type == LaborResourceType::WoodPine && change < 0) materials().SetMaterial(LaborResourceType::StoneGranite, 0);
    });
    const int gold = user->SoftCurrency().Value();
    EXPECT_FALSE(service.TryUpgradeBuilding(MallBuildingService::RestaurantId));
    EXPECT_EQ(service.GetBuildingLevel(MallBuildingService::RestaurantId), 2);
    EXPECT_EQ(materials().GetAmount(LaborResourceType::WoodPine), 1000) << "the wood came back";
    EXPECT_EQ(materials().GetAmount(LaborResourceType::OreIron), 1000);
    EXPECT_EQ(user->SoftCurrency().Value(), gold);
}

// Both setters clamp instead of refusing: 15 is stored as 10 and -3 as 0. They differ in the last
// argument of the cheat, which decides whether the level's generator is delivered.
TEST_F(BuildingService, RestoredAndCheatLevelsAreHeldToZeroToTen) {
    auto& service = makeService();
    const std::pair<int, int> cases[] = {{15, 10}, {-3, 0}, {7, 7}};
    for (const auto& [given, stored] : cases) {
        service.SetBuildingLevel("Building_09_Tailor_Shop", given);
        EXPECT_EQ(service.GetBuildingLevel("Building_09_Tailor_Shop"), stored) << given;
        service.ForceSetBuildingLevel("Building_09_Tailor_Shop", given, false);
        EXPECT_EQ(service.GetBuildingLevel("Building_09_Tailor_Shop"), stored) << given;
    }
    service.SetBuildingLevel("", 5);
    // The jump from 1 to 4 passes level 2, but only the generator of the level reached is
    // delivered: one windmill and no stone mill.
    service.ForceSetBuildingLevel(MallBuildingService::RestaurantId, 4, true);
    ASSERT_EQ(stock->added.size(), 1u);
    EXPECT_EQ(stock->added[0], windmill);
    EXPECT_TRUE(saves->requests.empty()) << "the cheat saves nothing";
}

// The second generator, the merge result, decides. The service looks for the restaurant row that
// rewards it and asks for that row's level: 2 for the stone mill, 4 for the windmill. Level 3 is
// therefore enough for one and not for the other.
TEST_F(BuildingService, TheMergeGateNeedsTheRewardsLevel) {
    auto& service = makeService();
    std::string reason;
    EXPECT_FALSE(service.CanMergeGenerator(stoneMill, stoneMill, reason));
    EXPECT_EQ(reason, "Requires Restaurant Lv. 2 in Mall to merge!");
    service.SetBuildingLevel(MallBuildingService::RestaurantId, 3);
    EXPECT_FALSE(service.CanMergeGenerator(stoneMill, windmill, reason));
    EXPECT_EQ(reason, "Requires Restaurant Lv. 4 in Mall to merge!");
    service.SetBuildingLevel(MallBuildingService::RestaurantId, 4);
    EXPECT_TRUE(service.CanMergeGenerator(stoneMill, windmill, reason));
    EXPECT_EQ(reason, "");
    // The first generator may be null without blocking the merge, as the result alone sets the
    // level needed.
    EXPECT_TRUE(service.CanMergeGenerator(nullptr, windmill, reason));
}

// None of these generators is a reward in the table, so the gate falls back to the asset name. It
// needs both a building's display name or id and a level tag; with the name alone, as in
// "Gen_Tailor Shop", nothing is required.
TEST_F(BuildingService, TheMergeGateReadsALevelTagNextToABuildingsName) {
    auto& service = makeService();
    std::string reason;
    const auto tagged = generator("t6", "Gen_Tailor Shop_Lv_06");
    // Written in lower case to show that the id is matched without regard to case. The workshop
    // has no display name, so the message shows the id as the table spells it.
    const auto byId = generator("t3", "building_02_construction_workshop_lv3");
    const auto untagged = generator("t0", "Gen_Tailor Shop");
    service.SetBuildingLevel("Building_09_Tailor_Shop", 5);
    EXPECT_FALSE(service.CanMergeGenerator(untagged, tagged, reason));
    EXPECT_EQ(reason, "Requires Tailor Shop Lv. 6 in Mall to merge!");
    service.SetBuildingLevel("Building_09_Tailor_Shop", 6);
    EXPECT_TRUE(service.CanMergeGenerator(untagged, tagged, reason));
    EXPECT_TRUE(service.CanMergeGenerator(untagged, untagged, reason));
    EXPECT_FALSE(service.CanMergeGenerator(untagged, byId, reason));
    EXPECT_EQ(reason, "Requires Building_02_Construction_Workshop Lv. 3 in Mall to merge!");
}

// The two answers go opposite ways when no table is there: merging on the board stays open, while
// buying is refused. The component is added by hand here so that no table is handed over.
TEST_F(BuildingService, WithoutATableEveryMergeIsAllowedAndNoUpgradeIsAvailable) {
    auto& object = engine::GameObject::create("Mall");
    auto& service = object.add<MallBuildingService>();
    std::string reason;
    EXPECT_TRUE(service.CanMergeGenerator(stoneMill, windmill, reason));
    EXPECT_FALSE(service.CanUpgradeBuilding(MallBuildingService::RestaurantId, reason));
    EXPECT_EQ(reason, "Upgrade not available");
}

// The step after destroy() lets the removal run before the container is asked. The service must
// take back its registration then, or the board would go on calling a dead object; a second
// service can register afterwards.
TEST_F(BuildingService, IsTheBoardsMergeValidatorOnlyWhileItLives) {
    auto& service = makeService();
    EXPECT_EQ(DiContainer::TryGet<IGeneratorMergeValidator>(), &service);
    service.gameObject().destroy();
    step();
    EXPECT_FALSE(DiContainer::Has<IGeneratorMergeValidator>());
    auto& second = makeService();
    EXPECT_EQ(DiContainer::TryGet<IGeneratorMergeValidator>(), &second);
}

// The interface pointer is the service itself, so a level set on one is read through the other at
// once. After the step both `service` and `levels` point at a destroyed object and must not be
// used.
TEST_F(BuildingService, AnswersTheBuildingLevelsOnlyWhileItLives) {
    auto& service = makeService();
    auto* levels = DiContainer::TryGet<IBuildingLevelsService>();
    ASSERT_EQ(levels, &service);
    service.SetBuildingLevel("Building_09_Tailor_Shop", 4);
    EXPECT_EQ(levels->GetBuildingLevel("Building_09_Tailor_Shop"), 4);
    EXPECT_EQ(levels->GetBuildingLevel(MallBuildingService::RestaurantId), 1);
    service.gameObject().destroy();
    step();
    EXPECT_FALSE(DiContainer::Has<IBuildingLevelsService>());
    auto& second = makeService();
    EXPECT_EQ(DiContainer::TryGet<IBuildingLevelsService>(), &second);
}

// The old value 7 is deleted, not taken over: the tailor shop still starts at 0. The second key is
// written after the start, so only the reset can have removed it.
TEST_F(BuildingService, StartAndResetDeleteTheObsoleteLevelPreferences) {
    engine::Prefs::setInt("Mall_Level_Building_09_Tailor_Shop", 7);
    auto& service = makeService();
    EXPECT_FALSE(engine::Prefs::hasKey("Mall_Level_Building_09_Tailor_Shop"));
    EXPECT_EQ(service.GetBuildingLevel("Building_09_Tailor_Shop"), 0);
    engine::Prefs::setInt("Mall_Level_Building_01_Restaurant", 3);
    service.SetBuildingLevel(MallBuildingService::RestaurantId, 6);
    int changes = 0;
    // Subscribed after the level was set, so the count covers the reset alone. It must be one
    // notification for the whole reset, not one for each building.
    service.OnMallStateChanged.add([&] { ++changes; });
    service.ResetToDefaults();
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(service.GetBuildingLevel(MallBuildingService::RestaurantId), 1);
    EXPECT_FALSE(engine::Prefs::hasKey("Mall_Level_Building_01_Restaurant"));
}

// The shipped table is read only once the board's configs have loaded, which may be after the
// saved levels were applied: the levels set meanwhile stay, only the others take their default.
// Before, the late table put every building back to its default level.
TEST_F(BuildingService, ALevelSetBeforeTheLateTableLoadsIsKept) {
    testing_support::TempDir folder;
    std::filesystem::create_directories(folder.path() / "Configs/Mall");
    {
        // The inner block closes the stream, so the file is complete on disk before the service
        // looks for it.
        std::ofstream table(folder.path() / "Configs/Mall/MallTycoonUnlocksConfig.json");
        table << R"({"Buildings": [{"BuildingId": "Building_01_Restaurant"}, {"BuildingId": "Building_09_Tailor_Shop"},
                                   {"BuildingId": "Building_02_Construction_Workshop"}]})";
    }
    const auto oldRoot = engine::Resources::root();
    engine::Resources::setRoot(folder.path());
    auto configs = std::make_shared<profile_tests::FakeConfigs>();
    auto level = configs->level;
    // Without a level config the fake counts as not loaded yet, which holds the service back from
    // reading the table. Putting it back further down is the signal that lets the load go ahead.
    configs->level = nullptr;
    DiContainer::RegisterInstance<Blendora::Core::Services::IConfigsService>(configs);

    auto& service = makeService(false);
    service.SetBuildingLevel("Building_09_Tailor_Shop", 3);
    service.SetBuildingLevel(MallBuildingService::RestaurantId, 5);
    configs->level = level;
    // EXPECT and not ASSERT: an ASSERT would leave the test here on failure, and the resource root
    // would keep pointing at the temporary folder for the tests that follow.
    EXPECT_TRUE(stepUntil([&] { return service.UnlocksConfig() != nullptr; }));
    engine::Resources::setRoot(oldRoot);
    EXPECT_EQ(service.GetBuildingLevel("Building_09_Tailor_Shop"), 3);
    EXPECT_EQ(service.GetBuildingLevel(MallBuildingService::RestaurantId), 5);
    EXPECT_EQ(service.GetBuildingLevel("Building_02_Construction_Workshop"), 0);

    // A reset still puts every building back.
    service.ResetToDefaults();
    EXPECT_EQ(service.GetBuildingLevel("Building_09_Tailor_Shop"), 0);
    EXPECT_EQ(service.GetBuildingLevel(MallBuildingService::RestaurantId), 1);
}

// --- plots -------------------------------------------------------------------------------

class Plots : public BuildingService {
protected:
    void SetUp() override {
        BuildingService::SetUp();
        // The template functions run later, when a plot shows a model, so each one captures its
        // own copy of the level instead of a reference to the loop variable.
        for (int level = 1; level <= 3; ++level)
            engine::Templates::registerTemplate("Mall/Restaurant_L" + std::to_string(level), [level](engine::GameObject& root) {
                root.add<MallBuildingView>().Initialize(MallBuildingService::RestaurantId, level, nullptr, nullptr, nullptr, nullptr);
            });
        // Creates a model without a MallBuildingView, for the case where the plot has an object to
        // remove but no view to find it by.
        engine::Templates::registerTemplate("Mall/Bare", [](engine::GameObject&) {});
        plotObject = &engine::GameObject::create("Plot_Restaurant");
        plot = &plotObject->add<MallBuildingPlot>();
        plot->SetupPlot(MallBuildingService::RestaurantId, 1, 0);
        // Slot 0 belongs to level 1, so level n uses slot n - 1. Levels 4 to 9 are left empty, and
        // level 10 shows the template whose view says level 3.
        plot->SetLevelPrefabs({"Mall/Restaurant_L1", "Mall/Restaurant_L2", "Mall/Bare", "", "", "", "", "", "", "Mall/Restaurant_L3"});
    }
    engine::GameObject* plotObject = nullptr;
    MallBuildingPlot* plot = nullptr;
};

// Levels outside 1 to 10 and empty slots give the same answer, an empty name, so callers need only
// one test for "nothing to show".
TEST_F(Plots, TemplateForALevel) {
    EXPECT_EQ(plot->GetPrefabForLevel(0), "");
    EXPECT_EQ(plot->GetPrefabForLevel(11), "");
    EXPECT_EQ(plot->GetPrefabForLevel(10), "Mall/Restaurant_L3");
    EXPECT_EQ(plot->GetPrefabForLevel(1), "Mall/Restaurant_L1");
    EXPECT_EQ(plot->GetPrefabForLevel(4), "");
}

// The plots are handed over before the reset, as it is the reset that puts level 1 on them. From
// then on each level change reaches the plot through the service.
TEST_F(Plots, TheServiceShowsEachLevelsModelOneAtATime) {
    auto& service = makeService(false);
    service.SetPlots({plot});
    service.SetUnlocksConfig(table);
    service.ResetToDefaults();
    ASSERT_TRUE(plot->CurrentBuilding());
    EXPECT_EQ(plot->CurrentLevel(), 1);
    EXPECT_EQ(plot->CurrentBuilding()->Level(), 1);
    service.SetBuildingLevel(MallBuildingService::RestaurantId, 2);
    // The old model leaves the plot's children only when the frame is stepped, so the children are
    // counted after it.
    step();
    EXPECT_EQ(plotObject->childCount(), 1u);
    EXPECT_EQ(plot->CurrentBuilding()->Level(), 2);
    service.SetBuildingLevel(MallBuildingService::RestaurantId, 4);  // an empty slot
    step();
    EXPECT_EQ(plotObject->childCount(), 0u);
    // The plot keeps the level even when there is no model for it, so the level and the number of
    // children have to be checked separately.
    EXPECT_EQ(plot->CurrentLevel(), 4);
    service.SetBuildingLevel(MallBuildingService::RestaurantId, 0);
    EXPECT_EQ(plot->CurrentLevel(), 0);
}

// CurrentBuilding() is null for a bare model, so the plot cannot rely on the view to find what it
// must remove. Going 3, 1, 3, 2 would leave extra children behind if bare models were missed.
TEST_F(Plots, ATemplateWithoutAViewIsRemovedWhenTheNextLevelShows) {
    plot->UpgradeToLevel(3);  // "Mall/Bare": no view
    step();
    EXPECT_EQ(plotObject->childCount(), 1u);
    EXPECT_EQ(plot->CurrentBuilding(), nullptr);
    plot->UpgradeToLevel(1);
    step();
    plot->UpgradeToLevel(3);
    step();
    plot->UpgradeToLevel(2);
    step();
    EXPECT_EQ(plotObject->childCount(), 1u) << "models stacked up on the plot";
}

// The stretch is relative to the scale the model had when the bounce began. At a resting scale of
// 2 the peak is at most 2.5, a quarter more, and the end must be exactly 2, so repeated bounces
// cannot make a building grow.
TEST_F(Plots, TheBounceStretchesOnceAndRestoresTheScale) {
    plot->UpgradeToLevel(1);
    auto* view = plot->CurrentBuilding();
    ASSERT_TRUE(view);
    EXPECT_TRUE(view->IsBouncing()) << "a model bounces when it is shown";
    runFor(0.5);
    EXPECT_EQ(view->gameObject().transform().localScale(), glm::vec3(1.0f));
    view->gameObject().transform().setLocalScale({2.0f, 2.0f, 2.0f});
    view->PlayBounceEffect();
    float tallest = 0.0f;
    // Sixty steps of 0.01 s cover 0.6 s, longer than the 0.5 s that sufficed above. The peak may
    // fall between two samples, hence the looser lower limit of 2.4.
    for (int i = 0; i < 60; ++i) {
        step(1, 0.01);
        tallest = std::max(tallest, view->gameObject().transform().localScale().y);
    }
    EXPECT_GT(tallest, 2.4f);
    EXPECT_LE(tallest, 2.5f + 1e-4f);
    EXPECT_EQ(view->gameObject().transform().localScale(), glm::vec3(2.0f));
    // On an inactive object the effect must not start at all.
    view->gameObject().setActive(false);
    view->PlayBounceEffect();
    EXPECT_FALSE(view->IsBouncing());
}

}  // namespace
