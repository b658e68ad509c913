// The generated building models (tools/mall): ten files, ten levels each, every level on its
// plot's footprint with the pivots the plots and walkers use, and a building that grows.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/gltf/GltfLoader.h"
#include "engine/render3d/ModelInstantiator.h"
#include "engine/resources/Resources.h"
#include "tests/engine/render3d/Render3DFixture.h"
#include "tests/support/TempDir.h"

namespace {

// Each name is both the file name and the prefix of the level nodes inside it. The position in the
// list also sets the building's column in the drawing test.
const char* const Buildings[] = {
    "Building_01_Restaurant",         "Building_02_Construction_Workshop",
    "Building_03_Alchemical_Laboratory", "Building_04_Tool_Blacksmith",
    "Building_05_Combat_Armory",      "Building_06_Armor_Workshop",
    "Building_07_Furniture_Workshop", "Building_08_Jewelry_House",
    "Building_09_Tailor_Shop",        "Building_10_Hunting_And_Fishing_Outpost",
};

// Levels are padded to two digits: level 1 gives "_L01" and level 10 gives "_L10".
std::string levelNode(const std::string& id, int level) {
    return id + "_L" + (level < 10 ? "0" : "") + std::to_string(level);
}

// The level's mesh, placed in the level's frame.
engine::Bounds visualBounds(const engine::GltfModel& model, int levelNode) {
    // Each vertex is transformed on its own, which keeps the box tight even for a rotated node.
    // Without a "Visual" child that has a mesh the bounds stay empty, which the caller checks
    // first. The world matrix includes the level node's own offset, so a shifted level would fail
    // the footprint checks.
    engine::Bounds b;
    for (int child : model.nodes[static_cast<size_t>(levelNode)].children) {
        const engine::GltfNode& n = model.nodes[static_cast<size_t>(child)];
        if (n.name != "Visual" || n.mesh < 0) continue;
        const glm::mat4 m = model.worldMatrix(child);
        for (const glm::vec3& p : model.meshes[static_cast<size_t>(n.mesh)].mesh->positions)
            b.encapsulate(glm::vec3(m * glm::vec4(p, 1.f)));
    }
    return b;
}

glm::vec3 childPosition(const engine::GltfModel& model, int levelNode, const std::string& name) {
    for (int child : model.nodes[static_cast<size_t>(levelNode)].children)
        if (model.nodes[static_cast<size_t>(child)].name == name) return glm::vec3(model.worldMatrix(child)[3]);
    // A missing pivot is recorded as a failure without stopping the test; the origin is returned
    // just so the remaining checks can run.
    ADD_FAILURE() << "no " << name;
    return glm::vec3(0.f);
}

class MallBuildingModels : public ::testing::Test {
protected:
    // Resource paths are resolved against this root, so it has to be set before a test loads a
    // model.
    void SetUp() override { engine::Resources::setRoot(testing_support::resourcesDir()); }
};

}  // namespace

TEST_F(MallBuildingModels, EveryBuildingHasTenLevelsOnItsFootprintWithItsPivots) {
    for (const char* id : Buildings) {
        SCOPED_TRACE(id);
        const auto model = engine::GltfLoader::loadResource(std::string("Models/Mall/Buildings/") + id);
        ASSERT_TRUE(model);
        ASSERT_EQ(model->roots.size(), 10u);
        float lastHeight = 0.f;
        size_t lastVertices = 0;
        for (int level = 1; level <= 10; ++level) {
            SCOPED_TRACE(level);
            // Roots must be in level order: level n is expected at index n - 1, and the name check
            // below confirms it.
            const int node = model->roots[static_cast<size_t>(level - 1)];
            ASSERT_EQ(model->nodes[static_cast<size_t>(node)].name, levelNode(id, level));
            const engine::Bounds b = visualBounds(*model, node);
            ASSERT_FALSE(b.empty());
            // Inside the 6 x 6 plot, standing on the ground.
            EXPECT_GE(b.min.x, -3.f);
            EXPECT_LE(b.max.x, 3.f);
            EXPECT_GE(b.min.z, -3.f);
            EXPECT_LE(b.max.z, 3.f);
            EXPECT_NEAR(b.min.y, 0.f, 1e-4f);
            const glm::vec3 door = childPosition(*model, node, "Pivot_Door_Entrance");
            // The plot's front edge is at z = -3, so the door pivot stands 0.3 units outside it,
            // centred on x.
            EXPECT_NEAR(door.z, -3.3f, 1e-4f) << "in front of the plot, outside its walking block";
            EXPECT_NEAR(door.x, 0.f, 1e-4f);
            // The roof pivot must be strictly above the highest vertex, while the effects pivot
            // may sit level with it.
            EXPECT_GT(childPosition(*model, node, "Pivot_Roof_UI").y, b.max.y);
            EXPECT_GE(childPosition(*model, node, "Pivot_VFX").y, b.max.y - 1e-3f);
            // Growing with the level.
            size_t vertices = 0;
            // If no mesh has the expected name the count stays 0, and the comparison below fails
            // even at level 1.
            for (const auto& mesh : model->meshes)
                if (mesh.name == levelNode(id, level) + "_Mesh") vertices = mesh.mesh->vertexCount();
            // Vertices must increase with every level, but height may stay the same; it just may
            // not shrink.
            EXPECT_GT(vertices, lastVertices);
            EXPECT_GE(b.max.y, lastHeight - 1e-4f);
            lastVertices = vertices;
            lastHeight = b.max.y;
        }
    }
}

TEST_F(MallBuildingModels, EachBuildingHasItsOwnLook) {
    // The colours of the first level, as a set: no two buildings share theirs.
    std::set<std::vector<int>> looks;
    for (const char* id : Buildings) {
        const auto model = engine::GltfLoader::loadResource(std::string("Models/Mall/Buildings/") + id);
        ASSERT_TRUE(model);
        const engine::Mesh& mesh = *model->meshes.front().mesh;
        ASSERT_FALSE(mesh.colors.empty());
        std::set<int> colours;
        // Each colour is rounded to 8 bits per channel and packed into one integer, so (1, 0.5, 0)
        // becomes 255, 128, 0. Alpha is left out.
        for (const glm::vec4& c : mesh.colors)
            colours.insert(int(c.r * 255.f + 0.5f) << 16 | int(c.g * 255.f + 0.5f) << 8 | int(c.b * 255.f + 0.5f));
        // The set is already sorted and free of duplicates, so two buildings with the same palette
        // give equal vectors whatever their vertex order, and the count below drops under ten.
        looks.insert(std::vector<int>(colours.begin(), colours.end()));
    }
    EXPECT_EQ(looks.size(), 10u);
}

using namespace render3d_tests;

TEST_F(Render3DGl, TheMallBuildingsDrawAtLevelsOneFiveAndTen) {
    engine::Resources::setRoot(testing_support::resourcesDir());
    // Ten columns of buildings, three rows of levels (1 at the front, 10 at the back).
    for (int b = 0; b < 10; ++b) {
        const auto model = engine::ModelCache::load(std::string("Models/Mall/Buildings/") + Buildings[b]);
        ASSERT_TRUE(model) << Buildings[b];
        const int levels[] = {1, 5, 10};
        for (int row = 0; row < 3; ++row) {
            const engine::ModelInstance instance = engine::instantiateNode(*model, levelNode(Buildings[b], levels[row]));
            ASSERT_TRUE(instance.root);
            // Columns are 7 units apart, leaving a gap of 1 between 6-unit plots, and run from x =
            // -31.5 to 31.5, centred on the camera. Rows stand at z = 0, 8 and 16.
            instance.root->transform().setPosition({-31.5f + 7.f * static_cast<float>(b), 0.f, 8.f * static_cast<float>(row)});
        }
    }
    engine::Camera& camera = addCamera({0.f, 16.f, -30.f}, 512);
    camera.fieldOfView = 76.f;
    camera.lookAt({0.f, 1.f, 7.f});
    auto& light = addLight();
    light.transform().setRotation(glm::quatLookAt(glm::normalize(glm::vec3(0.4f, -1.f, 0.6f)), glm::vec3(0, 1, 0)));
    renderer3d->ambientColor = glm::vec3(0.45f);
    const engine::Image image = renderShown(camera, "mall_buildings_levels_1_5_10");
    // Something is drawn over most of the middle band (buildings, not the background).
    int drawn = 0;
    // Samples 64 pixels along the middle row, one every 8. A pixel within the tolerance of 6 from
    // the background counts as empty, and at least 21 must differ.
    for (int x = 0; x < 512; x += 8) drawn += near(image.pixel(x, 256), kBackground, 6) ? 0 : 1;
    EXPECT_GT(drawn, 20);
}
