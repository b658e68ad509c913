/*
 * Tests the plain data behind a drawn object: a mesh that can check its own arrays and compute its
 * bounds, and a material whose properties are looked up by name. The mesh tests start from one
 * valid triangle and change a single thing at a time, so the outcome can be traced to that change.
 */
#include <gtest/gtest.h>

#include "engine/mesh/Material.h"
#include "engine/mesh/Mesh.h"

using namespace engine;

namespace {
Mesh triangle() {
    Mesh m("tri");
    // The corners differ on all three axes, so swapped axes or a wrong sign would show in the
    // bounds.
    m.positions = {{0, 0, 0}, {1, 0, 0}, {0, 2, -1}};
    m.subMeshes = {SubMesh{{0, 1, 2}}};
    return m;
}
}  // namespace

TEST(Mesh, ValidateNamesTheFirstFault) {
    struct Case {
        const char* what;
        // A plain function pointer is enough because the lambdas below capture nothing.
        void (*spoil)(Mesh&);
        const char* fault;
    };
    // Three vertices allow indices 0 to 2, so 3 is out of range, and a fourth index breaks the
    // groups of three. Optional arrays that stay empty count as absent, which is why growing only
    // the positions to 65536 ends in the 16-bit fault.
    const Case cases[] = {
        {"whole", [](Mesh&) {}, ""},
        {"normals", [](Mesh& m) { m.normals = {{0, 1, 0}}; }, "normals"},
        {"colours", [](Mesh& m) { m.colors.resize(4); }, "colours"},
        {"uv 3", [](Mesh& m) { m.uv[3].resize(2); }, "uv set 3"},
        {"weights", [](Mesh& m) { m.boneWeights.resize(1); }, "bone weights"},
        {"index", [](Mesh& m) { m.subMeshes[0].indices[2] = 3; }, "names a vertex"},
        {"partial", [](Mesh& m) { m.subMeshes[0].indices.push_back(0); }, "whole triangles"},
        {"16-bit", [](Mesh& m) { m.positions.resize(65536); }, "16-bit"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Mesh m = triangle();
        c.spoil(m);
        std::string why;
        EXPECT_EQ(m.validate(&why), std::string(c.fault).empty());
        // An empty fault text is found in any string, so for the whole mesh only the check above
        // decides.
        EXPECT_NE(why.find(c.fault), std::string::npos) << why;
    }
    Mesh wide = triangle();
    wide.positions.resize(70000);
    wide.indexFormat = IndexFormat::UInt32;
    // The same kind of mesh passes with more than 65536 vertices once its indices are 32 bits
    // wide. The reason argument may be left out.
    EXPECT_TRUE(wide.validate());
}

TEST(Mesh, BoundsEncloseThePositions) {
    Mesh m = triangle();
    // Filling in positions does not update the bounds; they stay empty until they are
    // recalculated.
    EXPECT_TRUE(m.bounds.empty());
    m.recalculateBounds();
    EXPECT_EQ(m.bounds.min, glm::vec3(0, 0, -1));
    EXPECT_EQ(m.bounds.max, glm::vec3(1, 2, 0));
    EXPECT_EQ(m.bounds.center(), glm::vec3(0.5f, 1.f, -0.5f));
    m.positions.clear();
    m.recalculateBounds();
    EXPECT_TRUE(m.bounds.empty());
    // Empty bounds give zero extents, so a mesh without vertices has a usable size.
    EXPECT_EQ(m.bounds.extents(), glm::vec3(0.f));
}

TEST(Material, CloneIsIndependentAndChangesBumpTheRevision) {
    auto source = std::make_shared<Material>("Morble_Skin", "Morble/Toon");
    source->setColor("_PrimaryColor", {1, 0, 0, 1});
    source->setFloat("_Gloss", 0.5f);
    source->setTexture("_BaseMap", "#0");
    const uint64_t before = source->revision();

    auto copy = source->clone();
    copy->setColor("_PrimaryColor", {0, 0, 1, 1});
    copy->setColor("_SecondaryColor", {0, 1, 0, 1});

    EXPECT_EQ(source->revision(), before);
    EXPECT_EQ(source->color("_PrimaryColor"), glm::vec4(1, 0, 0, 1));
    // A property that was never set comes back as an empty optional, here because the colour was
    // added to the copy alone.
    EXPECT_FALSE(source->color("_SecondaryColor"));
    EXPECT_EQ(copy->name(), "Morble_Skin");
    EXPECT_EQ(copy->shaderName(), "Morble/Toon");
    EXPECT_EQ(copy->color("_PrimaryColor"), glm::vec4(0, 0, 1, 1));
    EXPECT_EQ(copy->floatValue("_Gloss"), 0.5f);
    EXPECT_EQ(copy->texture("_BaseMap"), "#0");
    EXPECT_GT(copy->revision(), 0u);
    EXPECT_FALSE(copy->floatValue("_Missing"));
}
