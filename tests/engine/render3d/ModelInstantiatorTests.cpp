/*
 * Turns glTF models into trees of game objects and checks the names, transforms, components, bones
 * and materials that result. Most tests load a small creature written to a temporary resource
 * folder; one builds its model by hand, and the last uses a model from the real resources. Loading
 * gives a shared model, and instantiating it, whole or from one node, gives an instance whose
 * nodeObjects follow the model's node numbers. The cache tests add that a loaded model is shared
 * and that its images are registered as textures for as long as it stays cached.
 */
#include <gtest/gtest.h>

#include "engine/gltf/GltfLoader.h"
#include "engine/log/Log.h"
#include "engine/render3d/MeshFilter.h"
#include "engine/render3d/MeshRenderer.h"
#include "engine/render3d/ModelCache.h"
#include "engine/render3d/ModelInstantiator.h"
#include "engine/render3d/ShaderLibrary.h"
#include "engine/render3d/SkinnedMeshRenderer.h"
#include "engine/render3d/TextureLibrary.h"
#include "engine/resources/Resources.h"
#include "tests/engine/render3d/TinyModel.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/TempDir.h"

using namespace engine;
using namespace render3d_tests;

namespace {

// The resource root is global and outlives a test, so TearDown points it back at the real folder.
// The temporary folder is a member and is removed only after that, when the fixture is destroyed.
class ModelInstantiation : public testing_support::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        writeTinyModel(resources.path() / "Models" / "Test");
        Resources::setRoot(resources.path());
    }
    void TearDown() override {
        Resources::setRoot(testing_support::resourcesDir());
        EngineFixture::TearDown();
    }
    testing_support::TempDir resources;
};

}  // namespace

TEST_F(ModelInstantiation, NodesBecomeNamedObjectsAndTheSkinBindsToTheJointObjects) {
    const auto model = GltfLoader::loadResource("Models/Test/Creature");
    ASSERT_TRUE(model);
    auto& parent = GameObject::create("Holder");
    const ModelInstance instance = instantiateModel(*model, &parent);
    ASSERT_TRUE(instance.root);
    EXPECT_EQ(instance.root->name(), "Creature");
    EXPECT_EQ(instance.root->parent(), &parent);
    EXPECT_EQ(instance.roots.size(), 1u);

    // find follows a path of child names from the root, while findDeep looks for one name at any
    // depth.
    GameObject* weaponR = instance.root->find("Root_Hips_JNT/Root_Spine_JNT/Weapon_R");
    ASSERT_TRUE(weaponR);
    EXPECT_TRUE(instance.root->findDeep("Weapon_L"));
    EXPECT_EQ(weaponR->transform().position(), glm::vec3(-0.5f, 1.5f, 0.f));
    // nodeObjects is indexed by the model's node number, and Weapon_R is node 3.
    EXPECT_EQ(instance.nodeObjects[3], weaponR);

    GameObject* meshObject = instance.root->findDeep("Creature_Mesh");
    ASSERT_TRUE(meshObject);
    const auto* skin = meshObject->get<SkinnedMeshRenderer>();
    ASSERT_TRUE(skin);
    ASSERT_EQ(skin->bones().size(), 2u);
    // The bones must keep the order of the skin's joints, because the vertices and the bind poses
    // refer to them by index.
    EXPECT_EQ(skin->bones()[0].lock(), &instance.root->findDeep("Root_Hips_JNT")->transform());
    EXPECT_EQ(skin->bones()[1].lock(), &instance.root->findDeep("Root_Spine_JNT")->transform());
    EXPECT_EQ(skin->rootBone(), skin->bones()[0].lock());
    EXPECT_EQ(skin->sharedMesh()->bindPoses.size(), 2u);
    ASSERT_EQ(skin->sharedMaterials().size(), 1u);
    EXPECT_EQ(skin->sharedMaterial(), model->materials[0]) << "instances share the model's materials";
    EXPECT_EQ(skin->sharedMaterial()->color("_PrimaryColor"), glm::vec4(0.2f, 0.4f, 0.6f, 1.f));
    EXPECT_EQ(instance.clips.size(), 1u);
    EXPECT_EQ(instance.clips[0]->name(), "Bend");
    // Only the node with a mesh gets a renderer; the joints and weapon nodes are plain objects.
    EXPECT_EQ(Renderer::all().size(), 1u);

    // At rest the skin puts the mesh where the model has it.
    Mesh baked;
    // In the rest pose each joint's matrix cancels its bind pose, so vertex 7 must come out where
    // the model placed it, within rounding.
    ASSERT_TRUE(skin->bakeMesh(baked));
    EXPECT_LT(glm::distance(baked.positions[7], glm::vec3(0.5f, 2.f, 0.f)), 1e-5f);
}

TEST_F(ModelInstantiation, ANodeAloneBringsItsSubtreeAndReportsJointsLeftOutside) {
    const auto model = GltfLoader::loadResource("Models/Test/Creature");
    ASSERT_TRUE(model);
    const ModelInstance spine = instantiateNode(*model, "Root_Spine_JNT");
    ASSERT_TRUE(spine.root);
    EXPECT_EQ(spine.root->childCount(), 2u);
    EXPECT_EQ(spine.root->transform().localPosition(), glm::vec3(0.f, 1.f, 0.f));
    // Node 0 lies outside the spine's subtree. Its slot stays, holding null, so the other node
    // numbers still fit.
    EXPECT_EQ(spine.nodeObjects[0], nullptr);

    // Capturing starts here, so the count below covers this mesh alone: two joints left outside,
    // two warnings.
    LogCapture log;
    const ModelInstance meshOnly = instantiateNode(*model, "Creature_Mesh");
    ASSERT_TRUE(meshOnly.root);
    const auto* skin = meshOnly.root->get<SkinnedMeshRenderer>();
    ASSERT_TRUE(skin);
    EXPECT_EQ(skin->bones().size(), 2u);
    // A joint left outside keeps its place in the list as a dead handle, so the indices of the
    // other bones do not shift.
    EXPECT_FALSE(skin->bones()[0].alive());
    EXPECT_EQ(log.count(LogLevel::Warning), 2u);

    // An unknown name and a node number out of range both give an instance with a null root
    // instead of a crash.
    EXPECT_FALSE(instantiateNode(*model, "Nobody").root);
    EXPECT_FALSE(instantiateNode(*model, 99).root);
    EXPECT_TRUE(log.contains(LogLevel::Error, "[ModelInstantiator] The model has no node named 'Nobody'."));
}

TEST_F(ModelInstantiation, RigidMeshesGetAFilterAndRendererWithDefaultsForMissingMaterials) {
    GltfModel model;
    auto mesh = std::make_shared<Mesh>("Plate");
    mesh->positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    mesh->subMeshes = {{{0, 1, 2}}, {{0, 2, 1}}};
    // One material index for each submesh: -1 names none, and 7 is out of range because this model
    // has no materials. Both must fall back to the default material.
    model.meshes.push_back({"Plate", mesh, {-1, 7}});
    // The node draws mesh 0 and has no skin, so it gets a filter and a plain renderer instead of a
    // skinned one.
    model.nodes.push_back({"Plate", -1, {}, {}, 0, -1});
    model.roots = {0};
    const ModelInstance instance = instantiateModel(model);
    ASSERT_TRUE(instance.root);
    const auto* filter = instance.root->get<MeshFilter>();
    const auto* renderer = instance.root->get<MeshRenderer>();
    ASSERT_TRUE(filter && renderer);
    EXPECT_EQ(filter->sharedMesh(), mesh);
    EXPECT_EQ(renderer->drawnMesh(), mesh);
    ASSERT_EQ(renderer->sharedMaterials().size(), 2u);
    EXPECT_EQ(renderer->sharedMaterials()[0], ShaderLibrary::defaultMaterial());
    EXPECT_EQ(renderer->sharedMaterials()[1], ShaderLibrary::defaultMaterial());
}

TEST_F(ModelInstantiation, TheCacheLoadsOnceAndAddsTheModelsImagesAsTextures) {
    const auto first = ModelCache::load("Models/Test/Creature");
    ASSERT_TRUE(first);
    // The same pointer comes back, so the callers share one model and its materials.
    EXPECT_EQ(ModelCache::load("Models/Test/Creature"), first);
    EXPECT_EQ(ModelCache::size(), 1u);
    // A texture is registered under the model's path, '#' and the image's number.
    EXPECT_EQ(first->materials[0]->texture("_BaseMap"), "Models/Test/Creature#0");
    const auto texture = TextureLibrary::find("Models/Test/Creature#0");
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->image().pixel(0, 0), (Rgba8{255, 0, 0, 255}));
    EXPECT_EQ(texture->image().pixel(0, 1), (Rgba8{0, 0, 255, 255}));

    LogCapture log;
    EXPECT_EQ(ModelCache::load("Models/Test/Nothing"), nullptr);
    EXPECT_TRUE(log.contains(LogLevel::Error, "[GltfLoader] No model resource Models/Test/Nothing."));
    // A failed load leaves no entry behind.
    EXPECT_FALSE(ModelCache::contains("Models/Test/Nothing"));

    ModelCache::clear();
    EXPECT_FALSE(ModelCache::contains("Models/Test/Creature"));
    log.clear();
    // The test still holds the model in `first`, so it is the cache entry, not the model's last
    // owner, that keeps the textures registered.
    EXPECT_EQ(TextureLibrary::find("Models/Test/Creature#0"), nullptr) << "the model's textures went with it";
}

TEST_F(ModelInstantiation, TheGameBodiesInstantiateWithTheirAttachJoints) {
    // This replaces the temporary root set in SetUp, since the body is one of the game's own
    // models.
    Resources::setRoot(testing_support::resourcesDir());
    const auto body = ModelCache::load("Models/Morbles/Bodies/Body_Normal");
    ASSERT_TRUE(body);
    const ModelInstance instance = instantiateNode(*body, "Body_Normal");
    ASSERT_TRUE(instance.root);
    for (const char* joint : {"Root_Weapon_R_JNT", "Root_Weapon_L_JNT", "Root_Head_JNT", "Root_Tail_M_JNT"})
        EXPECT_TRUE(instance.root->findDeep(joint)) << joint;
    const auto* skin = instance.root->findDeep("Body_Normal_Mesh")->get<SkinnedMeshRenderer>();
    ASSERT_TRUE(skin);
    // The named node's subtree contains every joint of the skin, so no handle is dead, unlike with
    // the creature's mesh alone.
    for (const auto& bone : skin->bones()) EXPECT_TRUE(bone.alive());
    EXPECT_EQ(skin->sharedMaterial()->shaderName(), "Morble/Toon");
}
