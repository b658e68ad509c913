// The boulevard: shops collected from the plots, the plot test, near-point distances, the
// walking grid fitted to the revealed area (also when a scan is running), and wanderers that
// reach their goals without walking through each other.
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "engine/nav/AvoidanceAgent.h"
#include "engine/nav/PathFollower.h"
#include "engine/nav/Pathfinder.h"
#include "engine/random/Random.h"
#include "engine/scene/GameObject.h"
#include "mall/navigation/MallBoulevardNavManager.h"
#include "mall/navigation/MallNavGraphController.h"
#include "mall/navigation/MallWandererAgent.h"
#include "mall/plots/MallBuildingPlot.h"
#include "mall/zones/MallZoneService.h"
#include "tests/mall/support/MallZonesFixture.h"

namespace {

using Drevikon::Mall::MallBuildingPlot;
using Drevikon::Mall::MallZoneDefinition;
using Drevikon::Mall::MallZoneGridConfig;
using Drevikon::Mall::Navigation::MallBoulevardNavManager;
using Drevikon::Mall::Navigation::MallNavGraphController;
using Drevikon::Mall::Navigation::MallWandererAgent;
using Drevikon::Mall::Navigation::WandererState;

using mall_tests::zone;

// The far limit is the smaller of the asked one and 0.45 of the width, the near limit the smaller
// of the asked one and 0.35 of that far limit. At width 100 both 45 and 3.5 lie above 10 and 3, so
// the asked range stays.
TEST(MallNearPoint, DistanceRangeShrinksWithTheRevealedWidth) {
    struct Case {
        float width, lo, hi;
    } cases[] = {
        {20.0f, 3.0f, 9.0f},      // 0.45 x 20 = 9; 3 is below 0.35 x 9
        {6.0f, 0.945f, 2.7f},     // 0.45 x 6; 0.35 x 2.7
        {0.0f, 3.0f, 10.0f},      // no revealed area: the asked range
        {100.0f, 3.0f, 10.0f},
    };
    for (const auto& c : cases) {
        const glm::vec2 r = MallBoulevardNavManager::NearDistanceRange(c.width, 3.0f, 10.0f);
        EXPECT_NEAR(r.x, c.lo, 1e-4f) << c.width;
        EXPECT_NEAR(r.y, c.hi, 1e-4f) << c.width;
    }
}

// Holds an empty mall with three zones; a test adds its plots first and then calls navigation(),
// which hands the plots to the graph and the manager.
class Boulevard : public mall_tests::MallZonesFixture {
protected:
    void SetUp() override {
        MallZonesFixture::SetUp();
        engine::Random::seedForTests(11);
        // Cells are 20 wide and centred on the origin, so Z1 spans -10 to 10 and Z2 lies next to
        // it along x from 10 to 30. The last number is the player level that opens the zone.
        zones = &zoneService(MallZoneGridConfig(20.0f, glm::vec3(0.0f), 4.0f,
                                                {zone("Z1", 0, 0, 1), zone("Z2", 1, 0, 2), zone("Z3", 1, 1, 3)}));
        mall = &engine::GameObject::create("Mall");
        plots = &engine::GameObject::create(MallBoulevardNavManager::BoulevardName, mall);
    }
    MallBuildingPlot& plot(const char* id, glm::vec3 at, bool door, float yawDegrees = 0.0f, int level = 1) {
        auto& object = engine::GameObject::create(id, plots);
        object.transform().setLocalPosition(at);
        object.transform().setLocalRotation(glm::angleAxis(glm::radians(yawDegrees), glm::vec3(0, 1, 0)));
        auto& p = object.add<MallBuildingPlot>();
        // The new object is already among the children here, so the first plot gets number 1.
        p.SetupPlot(id, static_cast<int>(plots->childCount()), level);
        // The offset is local, so it turns with the plot: at 180 degrees the door ends up on the
        // +z side.
        if (door) engine::GameObject::create("Pivot_Door_Entrance", &object).transform().setLocalPosition({0, 0, -3.3f});
        return p;
    }
    // The grid graph goes in before the controller that sizes it is set up; the closing step gives
    // the new components a frame before a test looks at them.
    void navigation() {
        auto& nav = engine::GameObject::create("MallNavigation", mall);
        pathfinder = &nav.add<engine::Pathfinder>();
        pathfinder->addGridGraph();
        graph = &nav.add<MallNavGraphController>();
        graph->SetVerboseLogging(false);
        graph->Setup(zones, pathfinder, plots);
        manager = &nav.add<MallBoulevardNavManager>();
        manager->Setup(plots, nullptr);
        step();
    }
    Drevikon::Mall::MallZoneService* zones = nullptr;
    engine::GameObject* mall = nullptr;
    engine::GameObject* plots = nullptr;
    // These three stay null until navigation() has run.
    engine::Pathfinder* pathfinder = nullptr;
    MallNavGraphController* graph = nullptr;
    MallBoulevardNavManager* manager = nullptr;
};

TEST_F(Boulevard, ShopsComeFromThePlotsDoorsOrTheirFrames) {
    plot("Building_01_Restaurant", {0, 0, -2}, true, 180.0f);
    plot("Building_02", {6, 0, 6}, false, 90.0f);
    auto& bare = engine::GameObject::create("NoPlot", plots);
    engine::GameObject::create("Pivot_Door_Entrance", &bare);  // exactly on the origin
    navigation();
    const auto& shops = manager->Shops();
    ASSERT_EQ(shops.size(), 3u);
    EXPECT_EQ(shops[0].BuildingId, "Building_01_Restaurant");
    // The plot at z -2 is turned by 180 degrees, so its door stands at -2 + 3.3 = 1.3 and the way
    // from the door to the plot points along -z.
    EXPECT_NEAR(shops[0].EntrancePosition.z, 1.3f, 1e-4f);
    EXPECT_NEAR(shops[0].FacingDirection.z, -1.0f, 1e-4f);
    EXPECT_EQ(shops[0].ShopNameKey, "MALL_SHOP_01_NAME");
    EXPECT_EQ(shops[0].ThemeQuoteKey, "MALL_SHOP_01_QUOTE");
    // No door: 3.3 behind in its own frame, facing its forward (turned to +x).
    EXPECT_NEAR(shops[1].EntrancePosition.x, 6.0f - 3.3f, 1e-4f);
    EXPECT_NEAR(shops[1].EntrancePosition.z, 6.0f, 1e-4f);
    EXPECT_NEAR(shops[1].FacingDirection.x, 1.0f, 1e-4f);
    // This object has no plot component to name it, so its id comes from its place as third child.
    // Its door lies on its origin, which leaves no direction between the two, and the facing falls
    // back to +z.
    EXPECT_EQ(shops[2].BuildingId, "Building_03");
    EXPECT_EQ(shops[2].FacingDirection, glm::vec3(0, 0, 1));
    ASSERT_EQ(manager->ShopDestinations().size(), 3u);
}

TEST_F(Boulevard, PlotTestIsStrictlyInsideThreePointZeroFive) {
    plot("A", {4, 0, -2}, true);
    navigation();
    // The area is a square, not a circle: the third point is 3.04 off on both axes, about 4.3 from
    // the centre, and still inside. Its height of 5 plays no part, and 3.05 itself is outside.
    struct Case {
        glm::vec3 p;
        bool inside;
    } cases[] = {
        {{4, 0, -2}, true},           {{4 + 3.04f, 0, -2}, true},  {{4 - 3.04f, 5, -2 + 3.04f}, true},
        {{4 + 3.05f, 0, -2}, false},  {{4, 0, -2 - 3.06f}, false}, {{4 + 3.1f, 0, -2 + 3.1f}, false},
    };
    for (const auto& c : cases) EXPECT_EQ(manager->IsInsideAnyPlot(c.p), c.inside) << c.p.x << "," << c.p.z;
}

TEST_F(Boulevard, WithNothingBuiltAnyShopMayBeChosenElseOnlyBuiltOnes) {
    plot("A", {-6, 0, -4}, true, 0, 0);
    plot("B", {6, 0, -4}, true, 0, 0);
    navigation();
    std::set<std::string> chosen;
    for (int i = 0; i < 50; ++i) chosen.insert(manager->GetRandomShopDestination()->BuildingId);
    EXPECT_EQ(chosen.size(), 2u);
    // Child 1 is B, counted from zero. The manager is not set up again, so the choice has to
    // follow the plot's present level.
    plots->child(1)->get<MallBuildingPlot>()->SetupPlot("B", 2, 3);
    chosen.clear();
    for (int i = 0; i < 50; ++i) chosen.insert(manager->GetRandomShopDestination()->BuildingId);
    EXPECT_EQ(chosen, std::set<std::string>{"B"});
}

TEST_F(Boulevard, TheGridFitsTheRevealedAreaWithPlotsAndClosedZonesBlocked) {
    plot("A", {0, 0, -2}, true);
    navigation();
    engine::GridGraph* grid = graph->GetGridGraph();
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->scannedLayout().width, 48);
    EXPECT_EQ(grid->scannedLayout().depth, 48);
    EXPECT_FLOAT_EQ(grid->scannedLayout().nodeSize, 0.5f);
    EXPECT_FALSE(grid->walkableAt({0, 0, -2}));
    // 2.9 off the plot's centre on both axes, so a corner of the square is blocked too; 3.3 off
    // along x is open again.
    EXPECT_FALSE(grid->walkableAt({2.9f, 0, 0.9f}));
    EXPECT_TRUE(grid->walkableAt({3.3f, 0, -2}));
    EXPECT_TRUE(grid->walkableAt({0, 0, 6}));
    // The margin beyond the revealed edge is fog too.
    EXPECT_FALSE(grid->walkableAt({0, 0, 11}));
    EXPECT_FALSE(grid->walkableAt({-11, 0, 0}));
    // The same area again: no second fit.
    const int fits = graph->FitCount();
    graph->TryResize("again");
    EXPECT_EQ(graph->FitCount(), fits);
    // Level 3: the rectangle covers zones (0,0) to (1,1); cell (0,1) inside it has no zone and stays fog.
    user->Level().SetValue(3);
    zones->RefreshRevealedArea();
    // Now x and z both run from -10 to 30, so (40 + 4) / 0.5 = 88. No step comes in between: the
    // refresh itself brings the new scan.
    EXPECT_EQ(grid->scannedLayout().width, 88);
    EXPECT_EQ(grid->scannedLayout().depth, 88);
    EXPECT_TRUE(grid->walkableAt({20, 0, 20}));
    EXPECT_FALSE(grid->walkableAt({0, 0, 20}));
}

TEST_F(Boulevard, AFitAskedForDuringAScanIsAppliedAfterIt) {
    navigation();
    engine::GridGraph* grid = graph->GetGridGraph();
    ASSERT_NE(grid, nullptr);
    // A slow scan of some other layout is under way when the area grows.
    pathfinder->scanNodesPerFrame = 16;
    // 10,000 nodes at 16 a frame would take 625 frames, so this scan is still open when the area
    // grows.
    grid->setDimensions(100, 100, 0.5f);
    pathfinder->scanAsync(*grid);
    ASSERT_TRUE(pathfinder->isScanning());
    user->Level().SetValue(2);
    zones->RefreshRevealedArea();
    step(3);
    EXPECT_FALSE(grid->isScanning());
    // Level 2 adds Z2 along x only: 40 + 4 gives 88 cells and 20 + 4 gives 48, centred at x = 10.
    EXPECT_EQ(grid->scannedLayout().width, 88);
    EXPECT_EQ(grid->scannedLayout().depth, 48);
    EXPECT_NEAR(grid->scannedLayout().center.x, 10.0f, 1e-4f);
}

TEST_F(Boulevard, RandomPointsStayOnOpenGroundAwayFromPlots) {
    plot("A", {0, 0, -2}, true);
    plot("B", {5, 0, 5}, true);
    navigation();
    for (int i = 0; i < 200; ++i) {
        const glm::vec3 p = manager->GetRandomBoulevardPoint();
        const glm::vec3 q = manager->GetRandomBoulevardPointNear({0, 0, 6}, 3.0f, 10.0f);
        for (const glm::vec3& x : {p, q}) {
            EXPECT_FALSE(manager->IsInsideAnyPlot(x)) << x.x << "," << x.z;
            EXPECT_TRUE(zones->IsPositionRevealed(x)) << x.x << "," << x.z;
            // 8.5 lies 1.5 inside the revealed edge at 10; the other 0.3 is tolerance.
            EXPECT_LE(std::abs(x.x), 8.5f + 0.3f);
            EXPECT_EQ(x.y, 0.0f);
        }
    }
}

TEST_F(Boulevard, WanderersReachTheirGoalsWithoutOverlapping) {
    plot("A", {0, 0, -3}, true);
    navigation();
    std::vector<MallWandererAgent*> walkers;
    for (int i = 0; i < 6; ++i) {
        auto& object = engine::GameObject::create("Walker" + std::to_string(i), mall);
        object.transform().setLocalPosition({-6.0f + 2.4f * float(i), 0, 6.0f});
        auto& agent = object.add<MallWandererAgent>();
        agent.SetWaitTimes(0.5f, 1.0f);
        walkers.push_back(&agent);
    }
    float closest = 100.0f;
    bool sawWalking = false;
    for (int frame = 0; frame < 60 * 40; ++frame) {
        step();
        for (size_t a = 0; a < walkers.size(); ++a) {
            sawWalking = sawWalking || walkers[a]->CurrentState() == WandererState::Walking;
            for (size_t b = a + 1; b < walkers.size(); ++b) {
                const glm::vec3 d = walkers[a]->transform().position() - walkers[b]->transform().position();
                closest = std::min(closest, std::sqrt(d.x * d.x + d.z * d.z));
            }
            // Fails only when the walker is more than 0.15 deep in the plot: the square reaches
            // 3.05 from (0, -3), the check 2.9, so brushing the edge is allowed.
            EXPECT_FALSE(manager->IsInsideAnyPlot(walkers[a]->transform().position()) &&
                         std::abs(walkers[a]->transform().position().x) < 2.9f &&
                         std::abs(walkers[a]->transform().position().z + 3.0f) < 2.9f);
        }
    }
    EXPECT_TRUE(sawWalking);
    int walks = 0;
    for (auto* w : walkers) {
        walks += w->WalksFinished();
        const glm::vec3 p = w->transform().position();
        EXPECT_TRUE(zones->IsPositionRevealed(p)) << p.x << "," << p.z;
    }
    // A sum over the six, so a slow walker may finish fewer than three if others make up for it.
    EXPECT_GE(walks, 6 * 3);
    // Radius 0.5 each: bodies may touch, not pass through one another.
    EXPECT_GT(closest, 0.6f);
}

}  // namespace
