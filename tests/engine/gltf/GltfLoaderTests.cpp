/*
 * Runs GltfLoader over the game's own models and over small ones built in memory, and checks the
 * meshes, skins, clips and log lines that come out. HandModel supplies a valid quad as JSON plus
 * bytes; a test changes one or the other, writes both to a temporary folder and loads the result.
 * Two outcomes are kept apart for bad input: the whole file is refused, or the model loads with
 * the bad primitive left out. A LogCapture must be alive during the load whose messages a test
 * reads.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/gltf/GltfLoader.h"
#include "engine/log/Log.h"
#include "engine/resources/Resources.h"
#include "tests/support/FuzzInputs.h"
#include "tests/support/TempDir.h"

using namespace engine;
using nlohmann::json;

namespace {

class GltfLoaderTest : public ::testing::Test {
protected:
    // Runs before each test, so that names such as "Models/Morbles/..." resolve under the test
    // resources.
    void SetUp() override { Resources::setRoot(testing_support::resourcesDir()); }
};

// A two-triangle model written by hand: positions (4 floats x 3), indices, one node, one mesh.
struct HandModel {
    // The JSON and the bytes are separate, so a test that appends to bin must also add buffer
    // views and raise the buffer's byteLength.
    json doc;
    std::vector<uint8_t> bin;

    HandModel() {
        const float positions[] = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0};
        const uint16_t indices[] = {0, 1, 2, 0, 2, 3};
        // 4 x 3 floats take 48 bytes and 6 indices of 2 bytes take 12, which gives the 60 bytes,
        // the offset 48 and the two lengths written in the JSON below. Component type 5126 is a
        // 32-bit float and 5123 an unsigned 16-bit integer.
        bin.resize(sizeof positions + sizeof indices);
        std::memcpy(bin.data(), positions, sizeof positions);
        std::memcpy(bin.data() + sizeof positions, indices, sizeof indices);
        doc = {{"asset", {{"version", "2.0"}}},
               {"scene", 0},
               {"scenes", {{{"nodes", {0}}}}},
               {"nodes", {{{"name", "Quad"}, {"mesh", 0}}}},
               {"meshes", {{{"name", "QuadMesh"},
                            {"primitives", {{{"attributes", {{"POSITION", 0}}}, {"indices", 1}, {"mode", 4}}}}}}},
               {"accessors",
                {{{"bufferView", 0}, {"componentType", 5126}, {"count", 4}, {"type", "VEC3"},
                  {"min", {0, 0, 0}}, {"max", {1, 1, 0}}},
                 {{"bufferView", 1}, {"componentType", 5123}, {"count", 6}, {"type", "SCALAR"}}}},
               {"bufferViews",
                {{{"buffer", 0}, {"byteOffset", 0}, {"byteLength", 48}},
                 {{"buffer", 0}, {"byteOffset", 48}, {"byteLength", 12}}}},
               {"buffers", {{{"uri", "quad.bin"}, {"byteLength", 60}}}}};
    }

    std::filesystem::path write(const std::filesystem::path& folder) const {
        // Each stream is a temporary that closes at the end of its statement, so both files are
        // complete on disk before the path is returned. An existing file is replaced, which lets a
        // test write a changed model to the same folder again.
        std::ofstream(folder / "quad.bin", std::ios::binary)
            .write(reinterpret_cast<const char*>(bin.data()), static_cast<std::streamsize>(bin.size()));
        std::ofstream(folder / "quad.gltf") << doc.dump();
        return folder / "quad.gltf";
    }
};

}  // namespace

TEST_F(GltfLoaderTest, ReadsABodyWithItsRigSkinAndMaterials) {
    const auto model = GltfLoader::loadResource("Models/Morbles/Bodies/Body_Normal");
    ASSERT_TRUE(model);
    ASSERT_EQ(model->roots.size(), 1u);
    EXPECT_EQ(model->nodes[static_cast<size_t>(model->roots[0])].name, "Body_Normal");
    for (const char* joint : {"Root_Hips_JNT", "Root_Head_JNT", "Root_Horn_T_JNT", "Root_Weapon_R_JNT",
                              "Root_Weapon_L_JNT", "Root_Tail_M_JNT"})
        EXPECT_GE(model->findNode(joint), 0) << joint;

    const int meshNode = model->findNode("Body_Normal_Mesh");
    ASSERT_GE(meshNode, 0);
    const GltfNode& node = model->nodes[static_cast<size_t>(meshNode)];
    // A negative index means the node has no skin. It must be ruled out before the cast, which
    // would turn -1 into a huge index.
    ASSERT_GE(node.skin, 0);
    const GltfSkin& skin = model->skins[static_cast<size_t>(node.skin)];
    const Mesh& mesh = *model->meshes[static_cast<size_t>(node.mesh)].mesh;
    std::string why;
    EXPECT_TRUE(mesh.validate(&why)) << why;
    // Bind poses and skin joints run in parallel: entry j of one belongs to entry j of the other,
    // as the loop further down relies on.
    EXPECT_EQ(mesh.bindPoses.size(), skin.joints.size());
    EXPECT_EQ(mesh.subMeshes.size(), 1u);  // the body draws with one material
    EXPECT_EQ(mesh.colors.size(), mesh.vertexCount());
    ASSERT_EQ(mesh.boneWeights.size(), mesh.vertexCount());
    for (const BoneWeight& w : mesh.boneWeights) {
        EXPECT_NEAR(w.weight[0] + w.weight[1] + w.weight[2] + w.weight[3], 1.f, 1e-5f);
        // The cast also catches negative bones, since -1 becomes the largest size_t and fails the
        // comparison.
        for (int32_t bone : w.boneIndex) EXPECT_LT(static_cast<size_t>(bone), skin.joints.size());
    }
    // Each bind pose undoes its joint's placement at rest.
    for (size_t j = 0; j < skin.joints.size(); ++j) {
        const glm::mat4 shouldBeIdentity = model->worldMatrix(skin.joints[j]) * mesh.bindPoses[j];
        // Column 3 of a matrix holds its translation, so this compares the position only; a
        // leftover rotation would not show here.
        EXPECT_NEAR(glm::length(glm::vec3(shouldBeIdentity[3])), 0.f, 1e-4f);
    }
    const auto skinMaterial = model->findMaterial("Morble_Skin");
    ASSERT_TRUE(skinMaterial);
    EXPECT_EQ(skinMaterial->shaderName(), "Morble/Toon");
    EXPECT_EQ(skinMaterial->color("_PrimaryColor"), glm::vec4(1.f));
    EXPECT_EQ(skinMaterial->color("_SecondaryColor"), glm::vec4(1.f));
}

TEST_F(GltfLoaderTest, PrimitivesSharingVerticesShareThemInTheMesh) {
    const auto model = GltfLoader::loadResource("Models/Morbles/Parts/Dusk");
    ASSERT_TRUE(model);
    const int node = model->findNode("Dusk00_Eye_L_Mesh");  // white ball, pupil and a skin-coloured lid
    ASSERT_GE(node, 0);
    const GltfMesh& mesh = model->meshes[static_cast<size_t>(model->nodes[static_cast<size_t>(node)].mesh)];
    ASSERT_EQ(mesh.materials.size(), 2u);
    EXPECT_EQ(model->materials[static_cast<size_t>(mesh.materials[0])]->name(), "Morble_Skin");
    EXPECT_EQ(model->materials[static_cast<size_t>(mesh.materials[1])]->name(), "Morble_Detail");
    // The highest index over both submeshes, plus one, must be the vertex count: no vertices lie
    // beyond the last one drawn.
    uint32_t highest = 0;
    for (const SubMesh& s : mesh.mesh->subMeshes)
        for (uint32_t i : s.indices) highest = std::max(highest, i);
    EXPECT_EQ(highest + 1, mesh.mesh->vertexCount());  // not doubled per primitive
}

TEST_F(GltfLoaderTest, ClipsNameTheirJointsAndSample) {
    const auto rig = GltfLoader::loadResource("Models/Morbles/Rig/MorbleRig");
    ASSERT_TRUE(rig);
    for (const char* name : {"Idle", "Walk", "Run", "WalkCarryItem", "RunAttack", "AttackHead", "AttackCombo",
                             "LootItem"})
        EXPECT_TRUE(rig->findClip(name)) << name;
    const auto walk = rig->findClip("Walk");
    EXPECT_FLOAT_EQ(walk->length(), 1.f);

    const Skeleton skeleton = rig->toSkeleton();
    const int leg = skeleton.findJoint("Root_Leg_FL_JNT");
    ASSERT_GE(leg, 0);
    // Sampling writes into a pose that already holds the rest placement, so it starts from
    // complete values. The binding passed along holds one joint index for each channel of the
    // clip.
    Pose pose = skeleton.restPose();
    walk->sample(0.f, walk->bind(skeleton), pose);
    // The angle of the joint's whole rotation at time 0, in degrees, whatever its axis.
    const float swing = glm::degrees(glm::angle(pose.joints[static_cast<size_t>(leg)].rotation));
    EXPECT_NEAR(swing, 24.f, 0.1f);
    for (const AnimationChannel& c : walk->channels()) EXPECT_GE(skeleton.findJoint(c.jointName), 0) << c.jointName;
}

TEST_F(GltfLoaderTest, SkeletonFollowsTheNodeTree) {
    const auto model = GltfLoader::loadResource("Models/Morbles/Bodies/Body_Sumo");
    ASSERT_TRUE(model);
    // Filled by toSkeleton with the node index behind each joint. It is the link back from joint
    // order to node order, which need not be the same.
    std::vector<int> jointNodes;
    const Skeleton skeleton = model->toSkeleton(model->roots[0], &jointNodes);
    ASSERT_EQ(skeleton.size(), jointNodes.size());
    std::vector<glm::mat4> model_space;
    skeleton.modelMatrices(skeleton.restPose(), model_space);
    for (size_t j = 0; j < skeleton.size(); ++j) {
        EXPECT_EQ(skeleton.joint(j).name, model->nodes[static_cast<size_t>(jointNodes[j])].name);
        const glm::vec3 a(model_space[j][3]), b(model->worldMatrix(jointNodes[j])[3]);
        EXPECT_NEAR(glm::distance(a, b), 0.f, 1e-5f);
        // Parents come before their children, so matrices can be worked out in one forward pass.
        // For joint 0 the check demands a negative parent, which marks a root.
        EXPECT_LT(skeleton.joint(j).parent, static_cast<int>(j));
    }
}

TEST_F(GltfLoaderTest, HandWrittenModelLoadsAndBadOnesAreRefusedOrTrimmed) {
    testing_support::TempDir dir;
    const HandModel good;
    const auto loaded = GltfLoader::loadFile(good.write(dir.path()));
    ASSERT_TRUE(loaded);
    ASSERT_EQ(loaded->meshes.size(), 1u);
    // It has no normals, so each triangle gets its own corners and the face's normal.
    const Mesh& quad = *loaded->meshes[0].mesh;
    EXPECT_EQ(quad.vertexCount(), 6u);
    EXPECT_EQ(quad.subMeshes[0].indices, (std::vector<uint32_t>{0, 1, 2, 3, 4, 5}));
    // Corner 4 is the second corner of the second triangle (0, 2, 3), hence vertex 2 of the file
    // at (1, 1, 0).
    EXPECT_EQ(quad.positions[4], glm::vec3(1, 1, 0));
    ASSERT_EQ(quad.normals.size(), 6u);
    for (const glm::vec3& n : quad.normals) EXPECT_EQ(n, glm::vec3(0, 0, 1));
    // The primitive names no material, which is kept as -1 and not as an index.
    EXPECT_EQ(loaded->meshes[0].materials, std::vector<int>{-1});
    EXPECT_EQ(loaded->meshes[0].mesh->bounds.max, glm::vec3(1, 1, 0));

    // Each case damages a fresh HandModel through spoil. The flag loads tells a file refused whole
    // (false) from one that loads without its primitive (true), and logged is text the log must
    // hold in either outcome.
    struct Case {
        const char* what;
        void (*spoil)(json&);
        bool loads;
        const char* logged;
    };
    // In the second case 40 positions of 12 bytes need 480 bytes, while the buffer view has 48.
    const Case cases[] = {
        {"buffer outside the folder", [](json& d) { d["buffers"][0]["uri"] = "../quad.bin"; }, false, "Cannot read"},
        {"accessor past its buffer", [](json& d) { d["accessors"][0]["count"] = 40; }, true, "was skipped"},
        {"index past the vertices", [](json& d) {
             // Byte 12 starts the fourth float, 1.0f or 0x3F800000. Its low half reads as index 0
             // and its high half, 0x3F80, as 16256, far past the 4 vertices. The six indices still
             // lie inside the view, so only a check of their values can find this.
             d["accessors"][1]["bufferView"] = 0;  // reads 1.0f as the index 16256
             d["accessors"][1]["byteOffset"] = 12;
         }, true, "names a vertex"},
        {"zero-filled accessor of a huge count", [](json& d) {
             // An accessor without a buffer view reads as zeros. No byte length limits its count
             // then, so the loader needs a limit of its own before it allocates.
             d["accessors"][0].erase("bufferView");
             d["accessors"][0]["count"] = uint64_t{1} << 40;
         }, true, "too large"},
        {"more corners than flat shading takes", [](json& d) {
             d["accessors"][0].erase("bufferView");  // zero-filled corners, numbered in order
             // Two more than 2^20 is 1048578, which is exactly 349526 triangles, so the size is
             // the reason for the refusal and not a leftover corner.
             d["accessors"][0]["count"] = (1 << 20) + 2;
             d["meshes"][0]["primitives"][0].erase("indices");
         }, true, "more corners than any model"},
        {"points, not triangles", [](json& d) { d["meshes"][0]["primitives"][0]["mode"] = 0; }, true,
         "only triangle lists"},
        {"two parents", [](json& d) {
             // Nodes A and B both list node 2, which is C, as their child.
             d["nodes"] = json::array({{{"name", "A"}, {"children", {2}}}, {{"name", "B"}, {"children", {2}}},
                                       {{"name", "C"}}});
         }, false, "two parents"},
        {"cycle", [](json& d) {
             d["nodes"] = json::array({{{"name", "A"}, {"children", {1}}}, {{"name", "B"}, {"children", {0}}}});
             // With no root in the scene, a walk down from the scene would never meet A and B, so
             // the cycle has to be looked for among the nodes themselves.
             d["scenes"][0]["nodes"] = json::array();
         }, false, "cycle"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testing_support::TempDir folder;
        std::filesystem::create_directories(folder.path() / "model");
        HandModel bad;
        c.spoil(bad.doc);
        // The file that "../quad.bin" points to really exists, so the refusal comes from where the
        // path leads and not from a missing file.
        bad.write(folder.path());  // the buffer one level up, for the escape case
        const auto path = bad.write(folder.path() / "model");
        // Created for each case, so a message from an earlier case cannot satisfy this one.
        LogCapture log;
        const auto result = GltfLoader::loadFile(path);
        EXPECT_EQ(result.has_value(), c.loads);
        std::string all;
        for (const auto& e : log.entries()) all += e.text + "\n";
        EXPECT_TRUE(log.contains(c.logged)) << all;
        if (result && c.loads) {
            ASSERT_EQ(result->meshes.size(), 1u);
            // The mesh keeps its place in the list although nothing of it is drawn, so the mesh
            // index held by a node stays valid.
            EXPECT_TRUE(result->meshes[0].mesh->subMeshes.empty());
        }
    }

    LogCapture log;
    EXPECT_FALSE(GltfLoader::loadFile(dir.path() / "missing.gltf"));
    std::ofstream(dir.path() / "junk.gltf") << "{ not json";
    EXPECT_FALSE(GltfLoader::loadFile(dir.path() / "junk.gltf"));
    EXPECT_FALSE(GltfLoader::loadResource("Models/Nothing/Here"));
    // One error for each of the three failed loads: the missing file, the text that is not JSON
    // and the missing resource.
    EXPECT_EQ(log.count(LogLevel::Error), 3u);
    EXPECT_TRUE(log.contains("[GltfLoader] No model at"));
}

TEST_F(GltfLoaderTest, JointIndicesNoBoneCanHaveSkipThePrimitive) {
    struct Case {
        float joint;
        bool kept;
    };
    // 3.0e9 is above the largest int32_t, 2147483647, and converting such a float, or NaN, to an
    // integer is undefined in C++, so the value must be checked while it is still a float. NaN
    // makes both "below 0" and "above the limit" false, so a test for bad values alone would let
    // it through.
    const Case cases[] = {{1.f, true}, {3.0e9f, false}, {-2.f, false}, {std::nanf(""), false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.joint);
        HandModel model;
        // Four vertices of joints then four of weights, all VEC4 floats, after the quad's data.
        const size_t jointsAt = model.bin.size();
        for (int v = 0; v < 4; ++v) {
            const float joints[] = {c.joint, 0, 0, 0};
            const auto* bytes = reinterpret_cast<const uint8_t*>(joints);
            model.bin.insert(model.bin.end(), bytes, bytes + sizeof joints);
        }
        for (int v = 0; v < 4; ++v) {
            const float weights[] = {1, 0, 0, 0};
            const auto* bytes = reinterpret_cast<const uint8_t*>(weights);
            model.bin.insert(model.bin.end(), bytes, bytes + sizeof weights);
        }
        model.bin.resize((model.bin.size() + 3) / 4 * 4);
        json& d = model.doc;
        d["bufferViews"].push_back({{"buffer", 0}, {"byteOffset", jointsAt}, {"byteLength", 64}});
        d["bufferViews"].push_back({{"buffer", 0}, {"byteOffset", jointsAt + 64}, {"byteLength", 64}});
        // The hand model has two views and two accessors, so the new ones get the numbers 2 and 3
        // in the order they are pushed; the attributes below refer to those numbers.
        d["accessors"].push_back({{"bufferView", 2}, {"componentType", 5126}, {"count", 4}, {"type", "VEC4"}});
        d["accessors"].push_back({{"bufferView", 3}, {"componentType", 5126}, {"count", 4}, {"type", "VEC4"}});
        d["meshes"][0]["primitives"][0]["attributes"]["JOINTS_0"] = 2;
        d["meshes"][0]["primitives"][0]["attributes"]["WEIGHTS_0"] = 3;
        // The declared length has to grow with the data, or the new views would lie past the end
        // of a 60-byte buffer.
        d["buffers"][0]["byteLength"] = model.bin.size();
        testing_support::TempDir dir;
        LogCapture log;
        const auto loaded = GltfLoader::loadFile(model.write(dir.path()));
        ASSERT_TRUE(loaded);
        const Mesh& mesh = *loaded->meshes[0].mesh;
        if (c.kept) {
            ASSERT_EQ(mesh.boneWeights.size(), 6u);  // one per corner: the quad has no normals, so it is unwelded
            // The file has no skin, so this index is accepted without a joint list to compare it
            // with.
            EXPECT_EQ(mesh.boneWeights[0].boneIndex[0], 1);
        } else {
            EXPECT_TRUE(mesh.subMeshes.empty());
            EXPECT_TRUE(log.contains(LogLevel::Warning, "a joint index is negative or past any bone"));
        }
    }
}

TEST_F(GltfLoaderTest, HostileNumbersInARealModelNeverReadOutOfBounds) {
    const auto source = testing_support::resourcesDir() / "Models/Morbles/Bodies";
    json doc;
    std::ifstream(source / "Body_Normal.gltf") >> doc;
    const size_t accessors = doc["accessors"].size();
    // Each entry overwrites one field of one accessor: a count or offset far past the data, no
    // elements at all, an offset that is not a multiple of a float's or short's size, and a buffer
    // view that does not exist.
    const std::pair<const char*, json> spoils[] = {
        {"count", json(uint64_t{1} << 40)}, {"byteOffset", json(uint64_t{1} << 62)}, {"count", json(0)},
        {"byteOffset", json(3)}, {"bufferView", json(999)}};
    testing_support::TempDir dir;
    // The JSON is rewritten for every try, while the bytes beside it stay the real ones.
    std::filesystem::copy_file(source / "Body_Normal.bin", dir.path() / "Body_Normal.bin");
    LogCapture log;
    for (size_t a = 0; a < accessors; a += 3)
        for (const auto& [field, value] : spoils) {
            // A fresh copy each time, so exactly one field is wrong in each file and a failure can
            // be traced to it.
            json bad = doc;
            bad["accessors"][a][field] = value;
            std::ofstream(dir.path() / "Body_Normal.gltf") << bad.dump();
            const auto model = GltfLoader::loadFile(dir.path() / "Body_Normal.gltf");  // may refuse or trim
            if (model) {
                for (const GltfMesh& m : model->meshes) {
                    std::string why;
                    // Refusing the file is fine, and so is leaving parts out, but whatever mesh
                    // does come back must be consistent in itself.
                    EXPECT_TRUE(m.mesh->validate(&why)) << field << " of accessor " << a << ": " << why;
                }
            }
        }
}

namespace {

// The hand model as a binary glTF: header, JSON chunk (padded with spaces), BIN chunk.
std::vector<uint8_t> glbOf(json doc, const std::vector<uint8_t>& bin) {
    // Without a uri the first buffer of a binary glTF means the BIN chunk. The length given is the
    // one before padding, so the chunk may be up to 3 bytes longer than the buffer.
    doc["buffers"] = json::array({{{"byteLength", bin.size()}}});
    std::string text = doc.dump();
    while (text.size() % 4 != 0) text += ' ';
    std::vector<uint8_t> padded = bin;
    while (padded.size() % 4 != 0) padded.push_back(0);
    std::vector<uint8_t> out{'g', 'l', 'T', 'F'};
    // Binary glTF stores its numbers low byte first, whatever the machine's own order: 12 becomes
    // 0C 00 00 00.
    const auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    u32(2);
    // The total covers everything: 12 bytes of file header, then an 8-byte header and the padded
    // content for each chunk. Both contents must be padded before this is worked out.
    u32(static_cast<uint32_t>(12 + 8 + text.size() + 8 + padded.size()));
    u32(static_cast<uint32_t>(text.size()));
    // Low byte first this gives 4A 53 4F 4E, the letters J, S, O, N.
    u32(0x4E4F534A);  // JSON
    out.insert(out.end(), text.begin(), text.end());
    u32(static_cast<uint32_t>(padded.size()));
    u32(0x004E4942);  // BIN
    out.insert(out.end(), padded.begin(), padded.end());
    return out;
}

json nested(int levels) {
    json value = 1;
    // Wraps the value once more on each pass, so nested(2) is [[1]] and nested(0) is the bare
    // number.
    for (int i = 0; i < levels; ++i) value = json::array({std::move(value)});
    return value;
}

}  // namespace

// The glTF library reads extras recursively: nesting far deeper than any model overflowed its
// stack. The hand model's material extras sit at depth 4, so 60 more levels reach the limit.
TEST_F(GltfLoaderTest, JsonNestedDeeperThanAnyModelIsRefusedBeforeParsing) {
    struct Case {
        const char* what;
        int levels;
        bool loads;
    };
    // The root object, the materials array, the material and its extras make 4 levels. With 60
    // arrays inside the depth is 64, which still loads; with 61 it is 65, which does not.
    const Case cases[] = {{"at the limit", 60, true}, {"one past it", 61, false}, {"far past it", 3000, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HandModel model;
        model.doc["materials"] = json::array({{{"extras", {{"deep", nested(c.levels)}}}}});
        testing_support::TempDir dir;
        LogCapture log;
        EXPECT_EQ(GltfLoader::loadFile(model.write(dir.path())).has_value(), c.loads);
        EXPECT_EQ(log.contains("nests deeper than 64 levels"), !c.loads);

        // The same document in binary form must meet the same limit, so the check cannot sit in
        // the text path alone.
        const std::vector<uint8_t> glb = glbOf(model.doc, model.bin);
        EXPECT_EQ(GltfLoader::loadBytes(glb, GltfLoader::Format::Binary, dir.path(), "quad.glb").has_value(), c.loads);
    }
    // Brackets inside texts are no nesting.
    HandModel quoted;
    // A count that ignored quotes would see 500 open brackets here and refuse the model.
    quoted.doc["materials"] = json::array({{{"name", std::string(500, '[')}}});
    testing_support::TempDir dir;
    EXPECT_TRUE(GltfLoader::loadFile(quoted.write(dir.path())));

    LogCapture log;
    EXPECT_FALSE(GltfLoader::loadFile(testing_support::reproducerPath("gltf", "extras-nested-20000.gltf")));
    EXPECT_TRUE(log.contains(LogLevel::Error, "nests deeper than 64 levels"));
}

// Each accessor under its own cap, but together (and read again by a second primitive) they
// made a 467-byte file allocate gigabytes.
TEST_F(GltfLoaderTest, AccessorsHoldingMoreThanAnyModelTogetherAreRefusedWhole) {
    LogCapture log;
    EXPECT_FALSE(GltfLoader::loadFile(testing_support::reproducerPath("gltf", "unbacked-accessors-total.gltf")));
    EXPECT_TRUE(log.contains(LogLevel::Error, "elements together"));

    // Counted at every use: one accessor under the cap, read by enough primitives to pass it.
    HandModel model;
    model.doc["accessors"][0].erase("bufferView");
    model.doc["accessors"][0]["count"] = 1 << 20;
    model.doc["meshes"][0]["primitives"] = json::array();
    // Unindexed, each primitive also numbers its vertices: 2 x 2^20 elements read per primitive.
    for (int i = 0; i < 2; ++i) model.doc["meshes"][0]["primitives"].push_back({{"attributes", {{"POSITION", 0}}}});
    testing_support::TempDir dir;
    // Two primitives read 2 x 2 x 2^20 = 4194304 elements, which is still accepted.
    EXPECT_TRUE(GltfLoader::loadFile(model.write(dir.path())));
    // The third brings the sum to 6291456, past the limit, although the accessor itself has not
    // changed. The limit therefore lies between these two sums.
    model.doc["meshes"][0]["primitives"].push_back({{"attributes", {{"POSITION", 0}}}});
    // The first capture already holds this message from the file above, so a new one is needed to
    // show that this load logs it too.
    LogCapture more;
    EXPECT_FALSE(GltfLoader::loadFile(model.write(dir.path())));
    EXPECT_TRUE(more.contains(LogLevel::Error, "elements together"));
}

TEST_F(GltfLoaderTest, TheSameModelLoadsFromTextAndBinaryBytes) {
    const HandModel model;
    testing_support::TempDir dir;
    const auto text = GltfLoader::loadFile(model.write(dir.path()));
    // glbOf drops the uri, so these positions come from the BIN chunk and not from the quad.bin
    // that the text load left in the folder.
    const auto binary = GltfLoader::loadBytes(glbOf(model.doc, model.bin), GltfLoader::Format::Binary, dir.path(),
                                              "quad.glb");
    ASSERT_TRUE(text && binary);
    ASSERT_EQ(binary->meshes.size(), 1u);
    EXPECT_EQ(binary->meshes[0].mesh->positions, text->meshes[0].mesh->positions);
    EXPECT_EQ(binary->meshes[0].mesh->subMeshes[0].indices, text->meshes[0].mesh->subMeshes[0].indices);
}

TEST_F(GltfLoaderTest, FlatNormalsFaceEachTriangleAndLeaveMeshesWithNormalsWelded) {
    HandModel model;
    // A second primitive over the same corners, wound the other way: its faces look down -z.
    const uint16_t back[] = {0, 2, 1, 0, 3, 2};
    // The new indices start at byte 60, right after the quad's data, and the view below needs that
    // offset.
    const size_t at = model.bin.size();
    model.bin.resize(at + sizeof back);
    std::memcpy(model.bin.data() + at, back, sizeof back);
    json& d = model.doc;
    d["bufferViews"].push_back({{"buffer", 0}, {"byteOffset", at}, {"byteLength", sizeof back}});
    d["accessors"].push_back({{"bufferView", 2}, {"componentType", 5123}, {"count", 6}, {"type", "SCALAR"}});
    // No mode is given; glTF then takes 4, triangles, so this primitive is not skipped.
    d["meshes"][0]["primitives"].push_back({{"attributes", {{"POSITION", 0}}}, {"indices", 2}});
    d["buffers"][0]["byteLength"] = model.bin.size();
    testing_support::TempDir dir;
    const auto loaded = GltfLoader::loadFile(model.write(dir.path()));
    ASSERT_TRUE(loaded);
    const Mesh& mesh = *loaded->meshes[0].mesh;
    ASSERT_EQ(mesh.subMeshes.size(), 2u);
    ASSERT_EQ(mesh.vertexCount(), 12u);  // the shared corners are not reused: their normals differ
    // Vertices 0 to 5 are the corners of the first primitive and 6 to 11 those of the second. For
    // the second, the triangle 0, 2, 1 has the edges (1, 1, 0) and (1, 0, 0), whose cross product
    // is (0, 0, -1).
    for (size_t v = 0; v < 12; ++v) EXPECT_EQ(mesh.normals[v], glm::vec3(0, 0, v < 6 ? 1 : -1)) << v;
    std::string why;
    EXPECT_TRUE(mesh.validate(&why)) << why;

    // A body that has normals keeps them and its shared vertices.
    const auto body = GltfLoader::loadResource("Models/Morbles/Bodies/Body_Normal");
    ASSERT_TRUE(body);
    const Mesh& skinned = *body->meshes[0].mesh;
    EXPECT_EQ(skinned.normals.size(), skinned.vertexCount());
    size_t corners = 0;
    for (const SubMesh& s : skinned.subMeshes) corners += s.indices.size();
    // A mesh with separate corners has as many vertices as indices. Fewer vertices mean that some
    // are used by more than one corner.
    EXPECT_LT(skinned.vertexCount(), corners);
}

namespace {

// Nodes: 0 unnamed root over 1 and 2 (both unnamed) and 3, 4 (both "Twin"). Clip "Move" puts
// node 2 and node 4 at x = 1 and x = 2 after a second.
HandModel unnamedNodesModel() {
    HandModel model;
    const float times[] = {0, 1};
    const float moves[] = {0, 0, 0, 1, 0, 0};
    const float farther[] = {0, 0, 0, 2, 0, 0};
    // Appends the data to the buffer, describes it with a new view and returns that view's index.
    // The three calls below yield views 2, 3 and 4 at bytes 60, 68 and 92, since the hand model
    // already has two views and 60 bytes.
    const auto add = [&](const void* data, size_t size) {
        const size_t at = model.bin.size();
        model.bin.resize(at + size);
        std::memcpy(model.bin.data() + at, data, size);
        model.doc["bufferViews"].push_back({{"buffer", 0}, {"byteOffset", at}, {"byteLength", size}});
        return model.doc["bufferViews"].size() - 1;
    };
    json& d = model.doc;
    // glTF requires min and max on the accessor that holds an animation's key times.
    d["accessors"].push_back({{"bufferView", add(times, sizeof times)}, {"componentType", 5126}, {"count", 2},
                              {"type", "SCALAR"}, {"min", {0}}, {"max", {1}}});
    d["accessors"].push_back({{"bufferView", add(moves, sizeof moves)}, {"componentType", 5126}, {"count", 2},
                              {"type", "VEC3"}});
    d["accessors"].push_back({{"bufferView", add(farther, sizeof farther)}, {"componentType", 5126}, {"count", 2},
                              {"type", "VEC3"}});
    // Set after the last add, when the buffer has its final size.
    d["buffers"][0]["byteLength"] = model.bin.size();
    // Node 2 rests at y = 5 while its track stays at y = 0, so the test can tell a translation
    // that was replaced from one that was added to the rest placement.
    d["nodes"] = json::array({{{"children", {1, 2, 3, 4}}}, {{"mesh", 0}}, {{"translation", {0, 5, 0}}},
                              {{"name", "Twin"}}, {{"name", "Twin"}}});
    // Both samplers share accessor 2 as their times and differ in their output, 3 or 4. No
    // interpolation is named, which in glTF means linear.
    d["animations"] = json::array(
        {{{"name", "Move"},
          {"samplers", {{{"input", 2}, {"output", 3}}, {{"input", 2}, {"output", 4}}}},
          {"channels", {{{"sampler", 0}, {"target", {{"node", 2}, {"path", "translation"}}}},
                        {{"sampler", 1}, {"target", {{"node", 4}, {"path", "translation"}}}}}}}});
    return model;
}

}  // namespace

TEST_F(GltfLoaderTest, ClipsDriveTheNodesTheyTargetEvenUnnamedOrSharingANameAndSharedNamesAreWarned) {
    testing_support::TempDir dir;
    LogCapture log;
    const auto model = GltfLoader::loadFile(unnamedNodesModel().write(dir.path()));
    ASSERT_TRUE(model);
    ASSERT_EQ(model->clips.size(), 1u);
    ASSERT_EQ(model->clipTargets.size(), 1u);
    // One list for each clip, with the target node of each channel in channel order.
    EXPECT_EQ(model->clipTargets[0], (std::vector<int>{2, 4}));
    EXPECT_TRUE(log.contains(LogLevel::Warning, "several nodes are named 'Twin'"));

    std::vector<int> jointNodes;
    const Skeleton skeleton = model->toSkeleton(-1, &jointNodes);
    // Finds each channel's target node in jointNodes and gives the joint at that place. It needs
    // the list that toSkeleton filled for this same skeleton, as joint numbers mean nothing for
    // another one.
    const std::vector<int> binding = model->bindClip(0, jointNodes);
    ASSERT_EQ(binding.size(), 2u);
    Pose pose = skeleton.restPose();
    model->clips[0]->sample(1.f, binding, pose);
    for (size_t j = 0; j < skeleton.size(); ++j) {
        SCOPED_TRACE(jointNodes[j]);
        const float x = jointNodes[j] == 2 ? 1.f : jointNodes[j] == 4 ? 2.f : 0.f;
        // Node 2 ends at (1, 0, 0), so its rest height of 5 is gone. Nodes without a channel keep
        // their rest translation, which is zero for all of them.
        EXPECT_EQ(pose.joints[j].translation, glm::vec3(x, 0, 0));
    }
    // Binding by name cannot tell these nodes apart; by target it can.
    EXPECT_NE(binding, model->clips[0]->bind(skeleton));
    // The model has one clip, so index 1 is past the end and gives an empty binding.
    EXPECT_TRUE(model->bindClip(1, jointNodes).empty());
    // A skeleton of part of the model leaves the channels outside it unbound.
    std::vector<int> part;
    // Node 2 has no children and becomes joint 0 of a skeleton of one. The first channel binds to
    // 0, and the second, for node 4, gets -1.
    model->toSkeleton(2, &part);
    EXPECT_EQ(model->bindClip(0, part), (std::vector<int>{0, -1}));
}

TEST_F(GltfLoaderTest, WhatTheGameDoesNotUseIsNamedInOneWarningAndUnnamedMeshesByIndex) {
    HandModel model;
    json& d = model.doc;
    d["meshes"][0]["primitives"][0]["targets"] = json::array({{{"POSITION", 0}}});
    // The first camera has no name and must show up by its index, the second by its name.
    d["cameras"] = json::array({{{"type", "perspective"}, {"perspective", {{"yfov", 1.0}, {"znear", 0.1}}}},
                                {{"name", "Overview"}, {"type", "perspective"},
                                 {"perspective", {{"yfov", 1.0}, {"znear", 0.1}}}}});
    testing_support::TempDir dir;
    {
        LogCapture log;
        ASSERT_TRUE(GltfLoader::loadFile(model.write(dir.path())));
        size_t mentions = 0;
        for (const auto& e : log.entries())
            if (e.text.find("does not use") != std::string::npos) {
                ++mentions;
                EXPECT_NE(e.text.find("morph targets of mesh 'QuadMesh'"), std::string::npos) << e.text;
                EXPECT_NE(e.text.find("camera 0, camera 'Overview'"), std::string::npos) << e.text;
            }
        // Morph targets and both cameras share one message; a warning for each would give a count
        // above 1.
        EXPECT_EQ(mentions, 1u);
    }
    {
        HandModel plain;
        LogCapture log;
        ASSERT_TRUE(GltfLoader::loadFile(plain.write(dir.path())));
        // The unchanged model must load without a warning, so those above come from what was added
        // to it.
        EXPECT_EQ(log.count(LogLevel::Warning), 0u);
    }
    HandModel unnamed;
    unnamed.doc["meshes"][0].erase("name");
    // Points are not drawn, so the primitive is skipped and the warning has to name its mesh,
    // which now has only an index.
    unnamed.doc["meshes"][0]["primitives"][0]["mode"] = 0;
    LogCapture log;
    ASSERT_TRUE(GltfLoader::loadFile(unnamed.write(dir.path())));
    EXPECT_TRUE(log.contains(LogLevel::Warning, "a primitive of mesh 0 was skipped"));
}

TEST_F(GltfLoaderTest, ATexturesSamplerTravelsWithItsImage) {
    struct Case {
        const char* what;
        json sampler;  // null: the texture names none
        GltfSampler expected;
    };
    using Wrap = GltfSampler::Wrap;
    // The numbers are glTF's codes: 9728 nearest, 9729 linear, 9986 nearest with a blend between
    // mipmaps, 33071 clamp to edge, 33648 mirrored repeat. The last flag of GltfSampler is true
    // when mipmaps are used. Whatever a sampler leaves out must come out as in a default
    // GltfSampler, so an empty sampler equals none.
    const Case cases[] = {
        {"none named", nullptr, GltfSampler{}},
        {"clamped, mirrored, nearest without mipmaps",
         {{"magFilter", 9728}, {"minFilter", 9728}, {"wrapS", 33071}, {"wrapT", 33648}},
         GltfSampler{Wrap::Clamp, Wrap::Mirror, true, true, false}},
        {"linear without mipmaps", {{"magFilter", 9729}, {"minFilter", 9729}},
         GltfSampler{Wrap::Repeat, Wrap::Repeat, false, false, false}},
        {"nearest with mipmaps", {{"magFilter", 9728}, {"minFilter", 9986}},
         GltfSampler{Wrap::Repeat, Wrap::Repeat, true, true, true}},
        {"filters left open", json::object(), GltfSampler{}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HandModel model;
        json& d = model.doc;
        // The view holds the quad's positions and no PNG data, so the image entry and its sampler
        // must appear without the picture being decoded.
        d["images"] = json::array({{{"bufferView", 0}, {"mimeType", "image/png"}}});
        d["textures"] = json::array({{{"source", 0}}});
        // A null sampler leaves the field out of the texture altogether, unlike the empty object,
        // which is written as a sampler without settings.
        if (!c.sampler.is_null()) {
            d["samplers"] = json::array({c.sampler});
            d["textures"][0]["sampler"] = 0;
        }
        testing_support::TempDir dir;
        const auto loaded = GltfLoader::loadFile(model.write(dir.path()));
        ASSERT_TRUE(loaded);
        ASSERT_EQ(loaded->images.size(), 1u);
        EXPECT_EQ(loaded->images[0].sampler, c.expected);
    }
}
