// A 2D figure's configured accessories: the behaviour loads each configured type when it
// starts, sorted that many places above the body's layer; loads and unloads replace or take
// off one type; the accessories ride their marker bones and mirror with the body; a name or
// resource that finds nothing leaves the type bare. The accessory controller sorts its own
// accessories with the body's sorting from the moment they load.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/log/Log.h"
#include "engine/resources/Resources.h"
#include "mixer/mixer2d/engine/Morble2dFigure.h"
#include "tests/mixer/mixer2d/ShippedMixerTest.h"
#include "tests/support/TempDir.h"

using namespace Halvane::MorbleMixer::Engine;
namespace sk = engine::skeleton2d;

namespace {

const std::string PlainGenes = "0x" + std::string(128, '0');

class AccessoryBehaviour : public mixer2d_tests::ShippedMixerTest {
protected:
    void SetUp() override {
        figure = Morble2dFigure::Build("7", PlainGenes);
        ASSERT_NE(figure, nullptr);
    }
    void TearDown() override { engine::Resources::setRoot(testing_support::resourcesDir()); }

    // Where the accessory's origin sits against its marker bone after one step.
    static void expectOnMarker(Morble2dFigure& figure, sk::SkeletonAnimation& accessory, const char* marker) {
        const sk::Bone* bone = figure.Animation().skeleton()->findBone(marker);
        ASSERT_NE(bone, nullptr);
        EXPECT_FLOAT_EQ(accessory.skeleton()->x, bone->worldX);
        EXPECT_FLOAT_EQ(accessory.skeleton()->y, bone->worldY);
    }

    std::unique_ptr<Morble2dFigure> figure;
};

}  // namespace

TEST_F(AccessoryBehaviour, StartLoadsEachConfiguredTypeSortedAboveTheBody) {
    MorbleAccessoryBehaviour& behaviour = figure->AccessoryBehaviour();
    behaviour.bodyLayer = 10;
    behaviour.hip = "hip01";
    behaviour.neck = "neck01";
    behaviour.cheek = "cheek01";  // the body has no cheek marker
    IMorbleAccessoryBehaviour& accessories = behaviour;
    accessories.Start();
    EXPECT_EQ(behaviour.vozeruDkeleton, &figure->Animation());
    ASSERT_TRUE(accessories.Has(MorbleAccessoryType::Hip));
    ASSERT_TRUE(accessories.Has(MorbleAccessoryType::Neck));
    EXPECT_FALSE(accessories.Has(MorbleAccessoryType::Cheek));
    EXPECT_FALSE(accessories.Has(MorbleAccessoryType::Air));  // empty names load nothing
    EXPECT_FALSE(accessories.Has(MorbleAccessoryType::Ground));
    EXPECT_EQ(behaviour.Find(MorbleAccessoryType::Hip)->sortingOrder, 12);
    EXPECT_EQ(behaviour.Find(MorbleAccessoryType::Neck)->sortingOrder, 13);

    // The body's later sorting does not move what the behaviour sorted.
    figure->Animation().sortingOrder = 20;
    figure->Update(0.1f);
    EXPECT_EQ(behaviour.Find(MorbleAccessoryType::Neck)->sortingOrder, 13);
}

TEST_F(AccessoryBehaviour, AttachedAccessoriesRideTheirMarkersAndDetach) {
    MorbleAccessoryBehaviour& behaviour = figure->AccessoryBehaviour();
    engine::DrawList bare;
    const size_t bareTriangles = figure->Draw(bare, 100, 200, 150);
    behaviour.Load(MorbleAccessoryType::Neck, "neck01", 3);
    EXPECT_FALSE(behaviour.Has(MorbleAccessoryType::Neck)) << "no body before Reset or Start";
    behaviour.Reset();
    behaviour.Load(MorbleAccessoryType::Neck, "neck01", 3);
    behaviour.Load(MorbleAccessoryType::Hip, "hip01", 2);
    ASSERT_TRUE(behaviour.Has(MorbleAccessoryType::Neck));
    for (float step : {0.f, 0.3f, 0.4f}) {
        SCOPED_TRACE(step);
        figure->Update(step);
        expectOnMarker(*figure, *behaviour.Find(MorbleAccessoryType::Neck), "@body-neck");
        expectOnMarker(*figure, *behaviour.Find(MorbleAccessoryType::Hip), "@body-hip");
    }
    engine::DrawList dressed;
    EXPECT_EQ(figure->Draw(dressed, 100, 200, 150), bareTriangles + 4);  // two quads each

    behaviour.Load(MorbleAccessoryType::Neck, "neck01", 3);  // replaces, does not add
    behaviour.Unload(MorbleAccessoryType::Hip);
    EXPECT_FALSE(behaviour.Has(MorbleAccessoryType::Hip));
    engine::DrawList neckOnly;
    EXPECT_EQ(figure->Draw(neckOnly, 100, 200, 150), bareTriangles + 2);
    behaviour.Unload(MorbleAccessoryType::Neck);
    behaviour.Unload(MorbleAccessoryType::Neck);  // taking off a bare type is harmless
    engine::DrawList again;
    EXPECT_EQ(figure->Draw(again, 100, 200, 150), bareTriangles);
}

TEST_F(AccessoryBehaviour, AccessoriesMirrorWithTheBody) {
    MorbleAccessoryBehaviour& behaviour = figure->AccessoryBehaviour();
    behaviour.neck = "neck01";
    behaviour.Start();
    sk::SkeletonAnimation* neck = behaviour.Find(MorbleAccessoryType::Neck);
    ASSERT_NE(neck, nullptr);
    figure->Update(0);
    const float facingRight = neck->skeleton()->x;
    ASSERT_NE(facingRight, 0.f) << "the neck marker should sit off the body's axis";
    figure->SetFlipped(true);
    figure->Update(0);
    EXPECT_LT(neck->scaleX, 0.f);
    expectOnMarker(*figure, *neck, "@body-neck");
    EXPECT_FLOAT_EQ(neck->skeleton()->x, -facingRight);
    figure->SetFlipped(false);
    figure->Update(0);
    EXPECT_GT(neck->scaleX, 0.f);
    EXPECT_FLOAT_EQ(neck->skeleton()->x, facingRight);
}

TEST_F(AccessoryBehaviour, AnUnknownOrUnsafeNameLeavesTheTypeBare) {
    MorbleAccessoryBehaviour& behaviour = figure->AccessoryBehaviour();
    behaviour.Reset();
    for (const char* name : {"neck99", "", "   ", "neck01/../hip01", "..", "neck\\01"}) {
        SCOPED_TRACE(name);
        behaviour.Load(MorbleAccessoryType::Neck, "neck01", 3);
        ASSERT_TRUE(behaviour.Has(MorbleAccessoryType::Neck));
        behaviour.Load(MorbleAccessoryType::Neck, name, 3);
        EXPECT_FALSE(behaviour.Has(MorbleAccessoryType::Neck)) << "the previous neck is gone";
    }
    // A real accessory under a type whose marker the body lacks.
    behaviour.Load(MorbleAccessoryType::Air, "neck01", 4);
    EXPECT_FALSE(behaviour.Has(MorbleAccessoryType::Air));
}

TEST_F(AccessoryBehaviour, ABrokenAccessoryLoadsNothingAndSaysSo) {
    // The shipped resources beside broken accessories, in a copy of the resource folder's
    // accessory part (the figure itself is already built).
    testing_support::TempDir planted;
    const auto source = testing_support::resourcesDir() / "accessory";
    std::filesystem::copy(source, planted.path() / "accessory", std::filesystem::copy_options::recursive);
    const struct {
        const char* name;
        const char* content;
        const char* logged;
    } cases[] = {
        {"neck02", "{\"skeleton\": {\"bones\": [", "not valid JSON"},
        {"neck03",
         "{\"skeleton\": {\"name\": \"neck03\", \"bones\": [{\"name\": \"root\"}, {\"name\": \"tip\", \"parent\": \"gone\"}]}}",
         "neck03 did not load"},
        {"neck04", "{\"skeleton\": {\"name\": \"neck04\", \"bones\": [{\"name\": \"root\", \"transform\": \"sideways\"}]}}",
         "neck04 did not load"},
        {"neck05", "[1, 2, 3]", ""},
    };
    for (const auto& broken : cases) {
        const auto folder = planted.path() / "accessory/neck" / broken.name;
        std::filesystem::create_directories(folder);
        std::ofstream(folder / (std::string(broken.name) + "_SkeletonData.json")) << broken.content;
    }
    engine::Resources::setRoot(planted.path());
    MorbleAccessoryBehaviour& behaviour = figure->AccessoryBehaviour();
    behaviour.Reset();
    for (const auto& broken : cases) {
        SCOPED_TRACE(broken.name);
        behaviour.Load(MorbleAccessoryType::Neck, "neck01", 3);
        ASSERT_TRUE(behaviour.Has(MorbleAccessoryType::Neck));
        engine::LogCapture log;
        behaviour.Load(MorbleAccessoryType::Neck, broken.name, 3);
        EXPECT_FALSE(behaviour.Has(MorbleAccessoryType::Neck));
        if (*broken.logged) {
            EXPECT_TRUE(log.contains(broken.logged));
        }
        figure->Update(0.1f);  // the figure goes on without it
    }
    engine::DrawList list;
    EXPECT_GT(figure->Draw(list, 100, 200, 150), 0u);
}

TEST_F(AccessoryBehaviour, ControllerSortsNewAccessoriesWithTheBodyAtOnce) {
    IAccessoryController& accessories = figure->Accessories();
    figure->Animation().sortingLayerName = "Figures";
    figure->Animation().sortingOrder = 10;
    figure->Update(0);
    accessories.Load(MorbleAccessoryType::Neck, "neck01");
    accessories.Equip("hip01");
    auto& controller = dynamic_cast<AccessoryController&>(accessories);
    // Loaded after the body's sorting was last taken: sorted above it all the same.
    EXPECT_EQ(controller.Find(MorbleAccessoryType::Neck)->sortingOrder, 13);
    EXPECT_EQ(controller.Find(MorbleAccessoryType::Hip)->sortingOrder, 12);
    EXPECT_EQ(controller.Find(MorbleAccessoryType::Hip)->sortingLayerName, "Figures");
    figure->Animation().sortingOrder = 0;
    figure->Update(0);
    EXPECT_EQ(controller.Find(MorbleAccessoryType::Neck)->sortingOrder, 3);
}

TEST_F(AccessoryBehaviour, AnAccessorySortedBelowTheBodyIsDrawnFirst) {
    MorbleAccessoryBehaviour& behaviour = figure->AccessoryBehaviour();
    behaviour.Reset();
    const sk::SkeletonDrawPlacement placement{100, 200, 150 / figure->SetupBounds().height};
    for (const int layer : {-1, 1}) {
        SCOPED_TRACE(layer);
        behaviour.Load(MorbleAccessoryType::Neck, "neck01", layer);
        figure->Update(0);
        engine::DrawList neckOnly;
        ASSERT_GT(behaviour.Find(MorbleAccessoryType::Neck)->draw(neckOnly, placement), 0u);
        engine::DrawList list;
        figure->Draw(list, 100, 200, 150);
        const auto& all = list.vertices();
        const auto& neck = neckOnly.vertices();
        ASSERT_GT(all.size(), neck.size());
        // Below the body the neck's vertices come first, above it last.
        const size_t at = layer < 0 ? 0 : all.size() - neck.size();
        for (size_t v = 0; v < neck.size(); ++v) {
            EXPECT_FLOAT_EQ(all[at + v].x, neck[v].x);
            EXPECT_FLOAT_EQ(all[at + v].y, neck[v].y);
        }
    }
}
