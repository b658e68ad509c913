// The mall's zone grid and zone service: cells under points, the revealed box, the checks an
// authored grid must pass, and the change event as the player levels up.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "board/services/user/UserServiceModel.h"
#include "engine/log/Log.h"
#include "engine/resources/Resources.h"
#include "engine/scene/GameObject.h"
#include "mall/zones/MallZoneGridConfig.h"
#include "mall/zones/MallZoneService.h"
#include "tests/mall/support/MallZonesFixture.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/TempDir.h"

namespace {

using Drevikon::Mall::MallBounds;
using Drevikon::Mall::MallZoneDefinition;
using Drevikon::Mall::MallZoneGridConfig;
using Drevikon::Mall::MallZoneService;

// Arguments run id, cell x, cell y, then the player level that opens the zone. The two trailing
// strings stay empty because nothing tested here reads them.
MallZoneDefinition zone(std::string id, int x, int y, int level) { return {std::move(id), {x, y}, level, "", ""}; }

// The origin is the world origin and zone boxes are 4 high. With the default size of 20 a cell is
// centred on multiples of 20, so cell (1,0) covers x from 10 to 30 and z from -10 to 10.
MallZoneGridConfig grid(std::vector<MallZoneDefinition> zones, float size = 20.0f) {
    return MallZoneGridConfig(size, glm::vec3(0.0f), 4.0f, std::move(zones));
}

TEST(MallZoneGrid, WorldToGridRoundsHalvesToEven) {
    const auto g = grid({zone("Z1", 0, 0, 1)});
    // World x gives the cell's x and world z its y; height plays no part. A point on a shared edge
    // goes to the even cell: 30 / 20 = 1.5 gives 2, and 50 / 20 = 2.5 gives 2 as well. The last
    // case pins saturation: 2147483520 is the largest float below 2^31, so a huge coordinate stops
    // there instead of overflowing the conversion to int.
    const std::pair<glm::vec3, glm::ivec2> cases[] = {
        {{10, 0, 30}, {0, 2}},  {{-30, 5, -10}, {-2, 0}}, {{30, 0, 0}, {2, 0}}, {{-10, 0, 50}, {0, 2}},
        {{9.9f, 0, 10.1f}, {0, 1}}, {{70, 0, -70}, {4, -4}}, {{1e30f, 0, -1e30f}, {2147483520, -2147483520}},
    };
    for (const auto& [p, cell] : cases) EXPECT_EQ(g.WorldToGrid(p), cell) << p.x << "," << p.z;
    // The origin is subtracted before the division and added back on the way out, so cell (1,2)
    // stands at 5 + 10 = 15 and 5 + 20 = 25, at the origin's height. Neither conversion needs any
    // zones.
    const MallZoneGridConfig shifted(10.0f, {5, 3, 5}, 4.0f, {});
    EXPECT_EQ(shifted.WorldToGrid({10, 0, 0}), glm::ivec2(0, 0));   // 0.5 -> 0
    EXPECT_EQ(shifted.WorldToGrid({20, 0, 20}), glm::ivec2(2, 2));  // 1.5 -> 2
    EXPECT_EQ(shifted.GridToWorld({1, 2}), glm::vec3(15, 3, 25));
}

TEST(MallZoneGrid, AZoneSizeOfZeroNeverDividesByIt) {
    // The constructor accepts a size of zero, so the conversion has to give a defined cell by
    // itself; a division would yield infinity, which has no int value.
    const auto g = grid({zone("Z1", 0, 0, 1)}, 0.0f);
    EXPECT_EQ(g.WorldToGrid({123, 0, 456}), glm::ivec2(0, 0));
}

TEST(MallZoneGrid, BoxesStandOnTheGroundAndTheRevealedBoxSpansItsZones) {
    // B sits between A and C but opens last, which leaves a hole in the revealed area at level 2.
    // The origin's height of 7 shows which results use it: zone boxes still stand from y = 0 to 4.
    const auto g = MallZoneGridConfig(20.0f, {0, 7, 0}, 4.0f, {zone("A", 0, 0, 1), zone("B", 1, 0, 5), zone("C", 2, 0, 2)});
    const MallBounds a = g.GetZoneBounds(g.Zones()[0]);
    EXPECT_EQ(a.center, glm::vec3(0, 2, 0));
    EXPECT_EQ(a.size(), glm::vec3(20, 4, 20));
    // Only A and C count at level 2: A starts at 0 - 10 = -10 and C ends at 40 + 10 = 50. The box
    // is just an outline, so whether a point is open must be asked of its own cell.
    const MallBounds revealed = g.GetRevealedBounds(2);
    EXPECT_FLOAT_EQ(revealed.min().x, -10.0f);
    EXPECT_FLOAT_EQ(revealed.max().x, 50.0f);
    EXPECT_FALSE(g.IsWorldPositionRevealed({20, 0, 0}, 2)) << "(1,0) is inside the box but closed";
    EXPECT_TRUE(g.IsWorldPositionRevealed({40, 0, 0}, 2));
    // With no zone open the result is a box of no size at the origin, here with its height of 7.
    const MallBounds none = g.GetRevealedBounds(0);
    EXPECT_EQ(none.center, glm::vec3(0, 7, 0));
    EXPECT_EQ(none.size(), glm::vec3(0));
    // Milestones come back sorted, although the zones were given with levels 1, 5, 2.
    EXPECT_EQ(g.GetUnlockMilestones(), (std::vector<int>{1, 2, 5}));
    EXPECT_FLOAT_EQ(g.GetFullGridBounds().max().x, 50.0f);
}

TEST(MallZoneGrid, ValidationTexts) {
    // Validate gathers its texts in a fixed order instead of stopping at the first, and the
    // comparison is exact. The sound grid also shows that touching at a corner is enough: (1,1)
    // opens next to (0,0) alone. A size of 0.005 is refused although it is positive.
    struct Case {
        const char* what;
        MallZoneGridConfig grid;
        std::vector<std::string> problems;
    } cases[] = {
        {"sound", grid({zone("Z1", 0, 0, 1), zone("Z2", 1, 1, 2)}), {}},
        {"size", grid({zone("Z1", 0, 0, 1)}, 0.005f), {"ZoneSize debe ser mayor que cero."}},
        {"empty", grid({}, -1.0f), {"ZoneSize debe ser mayor que cero.", "No hay zonas definidas."}},
        {"blank and duplicates",
         grid({zone("Z1", 0, 0, 1), zone("  ", 1, 0, 1), zone("Z1", 1, 0, 1)}),
         {"Hay una zona con ZoneId vacio.", "ZoneId duplicado: 'Z1'.", "Coordenada de rejilla duplicada: (1, 0) (zona 'Z1')."}},
        {"no centre", grid({zone("Z1", 1, 0, 1)}), {"No existe zona en la coordenada (0,0): falta la zona inicial."}},
        {"centre not first",
         grid({zone("Z1", 0, 0, 3), zone("Z2", 1, 0, 1)}),
         {"La zona central 'Z1' se desbloquea en nivel 3, pero hay zonas con nivel menor (1). La inicial debe ser la primera."}},
        {"island",
         grid({zone("Z1", 0, 0, 1), zone("Z3", 2, 0, 2)}),
         {"Zona 'Z3' (2, 0) (nivel 2) no linda con ninguna zona ya revelada: la niebla dejaria una isla descubierta."}},
    };
    for (const auto& c : cases) EXPECT_EQ(c.grid.Validate(), c.problems) << c.what;
}

TEST(MallZoneGrid, TheShippedGridReadsAndIsSound) {
    // The root must be set before the load, which looks the resource path up under it.
    engine::Resources::setRoot(testing_support::resourcesDir());
    const auto text = engine::Resources::loadText(MallZoneGridConfig::ResourcePath);
    ASSERT_TRUE(text);
    const auto g = Drevikon::Mall::ReadMallZoneGridConfig(*text);
    ASSERT_TRUE(g);
    // Pins the shipped content: adding or removing a zone in the resource means changing this
    // count.
    EXPECT_EQ(g->Zones().size(), 10u);
    EXPECT_TRUE(g->Validate().empty());
    EXPECT_FALSE(Drevikon::Mall::ReadMallZoneGridConfig("[1,2]"));
}

class ZoneService : public mall_tests::MallZonesFixture {
protected:
    // The listener is added before the grid is set, so the first reveal is recorded too and tests
    // start with one entry in `changes`.
    MallZoneService& make(MallZoneGridConfig g) {
        auto& service = engine::GameObject::create("Zones").add<MallZoneService>();
        service.OnRevealedAreaChanged.add([this](MallBounds b) { changes.push_back(b); });
        service.SetZoneGrid(std::make_shared<const MallZoneGridConfig>(std::move(g)));
        return service;
    }
    std::vector<MallBounds> changes;
};

TEST_F(ZoneService, FollowsThePlayerLevelWithinAFrame) {
    auto& service = make(grid({zone("A", 0, 0, 1), zone("B", 1, 0, 2), zone("C", 0, 1, 3)}));
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_TRUE(service.HasRevealedArea());
    // Setting the level raises nothing that is checked here; the service is given one frame to
    // notice it. B then opens at (1,0), which moves the right edge to 20 + 10 = 30.
    user->Level().SetValue(2);
    step();
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_FLOAT_EQ(changes.back().max().x, 30.0f);
    step(3);
    EXPECT_EQ(changes.size(), 2u) << "an unchanged level raises nothing";
    // A level below 1 reads as 1, and does so at once, without a frame in between.
    user->Level().SetValue(-4);
    EXPECT_EQ(service.CurrentPlayerLevel(), 1);
}

TEST_F(ZoneService, AZoneOpeningInsideTheCurrentBoxStillRaisesTheChange) {
    // D at (1,1) lies inside the box that A, B and C already span.
    auto& service = make(grid({zone("A", 0, 0, 1), zone("B", 1, 0, 1), zone("C", 0, 1, 1), zone("D", 1, 1, 2)}));
    // The box already runs from -10 to 30 on both axes and D fills 10 to 30 of it, so comparing
    // boxes alone would miss the opening.
    const MallBounds before = service.RevealedBounds();
    ASSERT_EQ(changes.size(), 1u);
    user->Level().SetValue(2);
    step();
    EXPECT_EQ(service.RevealedBounds(), before) << "the box is the same";
    EXPECT_EQ(service.RevealedZones().size(), 4u);
    EXPECT_EQ(changes.size(), 2u) << "the zone that opened never reached the fog";
}

TEST_F(ZoneService, AGridWhoseZoneSizeIsZeroIsRefusedWithItsText) {
    // The capture has to exist before `make`, since the refusal is logged while the grid is being
    // set.
    engine::LogCapture log;
    auto& service = make(grid({zone("A", 0, 0, 1)}, 0.0f));
    EXPECT_TRUE(log.contains(engine::LogLevel::Error, "[MallZoneService] Rejilla invalida: ZoneSize debe ser mayor que cero."));
    // A refused grid is not kept, so the queries answer as with no area: nothing is revealed and
    // the random point is the zero vector.
    EXPECT_EQ(service.ZoneGrid(), nullptr);
    EXPECT_FALSE(service.HasRevealedArea());
    EXPECT_FALSE(service.IsPositionRevealed({0, 0, 0}));
    EXPECT_EQ(service.GetRandomRevealedPoint(1.0f), glm::vec3(0.0f));
}

TEST_F(ZoneService, WithoutAGridItSaysSoAndAnswersAsWithNoArea) {
    engine::LogCapture log;
    // `make` is bypassed because it would set a grid. Without an area there is nothing to clamp
    // to, so the point comes back unchanged.
    auto& service = engine::GameObject::create("Zones").add<MallZoneService>();
    EXPECT_TRUE(log.contains(engine::LogLevel::Error, "'_zoneGrid' no esta asignado en el Inspector."));
    EXPECT_EQ(service.ClampToRevealedArea({5, 1, 5}, 1.0f), glm::vec3(5, 1, 5));
}

TEST_F(ZoneService, ClampsAndRandomPointsKeepInsideTheInsetBox) {
    auto& service = make(grid({zone("A", 0, 0, 1), zone("B", 1, 0, 1)}));
    // The box spans x from -10 to 30 and z from -10 to 10. An inset of 2 leaves 28 and -8 as the
    // nearest edges, and y passes through.
    EXPECT_EQ(service.ClampToRevealedArea({100, 3, -100}, 2.0f), glm::vec3(28, 3, -8));
    // An inset wider than half the depth puts z on the centre.
    EXPECT_EQ(service.ClampToRevealedArea({100, 3, -100}, 15.0f), glm::vec3(15, 3, 0));
    // The points are random, so each draw is checked against the inset limits rather than against
    // a fixed value.
    for (int i = 0; i < 50; ++i) {
        const glm::vec3 p = service.GetRandomRevealedPoint(2.0f);
        EXPECT_GE(p.x, -8.0f);
        EXPECT_LE(p.x, 28.0f);
        EXPECT_GE(p.z, -8.0f);
        EXPECT_LE(p.z, 8.0f);
        EXPECT_EQ(p.y, 0.0f);
    }
}

}  // namespace
