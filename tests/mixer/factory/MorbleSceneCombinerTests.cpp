// Carrying out the combiner's plan on scene objects.
#include <gtest/gtest.h>

#include "engine/render3d/SkinnedMeshRenderer.h"
#include "mixer/factory/MorbleSceneCombiner.h"
#include "tests/mixer/factory/MixerFixture.h"

using namespace mixer_tests;
using engine::GameObject;
using engine::SkinnedMeshRenderer;

namespace {

class SceneCombinerTest : public MixerFixture {
protected:
    // A triangle at x, weighted fully to bone slot 0, with one sub-mesh.
    static std::shared_ptr<engine::Mesh> Triangle(float x) {
        auto m = std::make_shared<engine::Mesh>("tri");
        // Different values of x keep the triangles apart: x = 2 gives corners at 2, 3 and 2 along
        // the axis.
        m->positions = {{x, 0, 0}, {x + 1, 0, 0}, {x, 1, 0}};
        m->boneWeights.assign(3, engine::BoneWeight::single(0));
        // With an identity bind pose, a bone at the origin leaves the vertices where they are, and
        // moving the bone moves them by the same amount.
        m->bindPoses = {glm::mat4(1.f)};
        m->subMeshes = {engine::SubMesh{{0, 1, 2}}};
        m->recalculateBounds();
        return m;
    }
    // Creates a child object with a skinned renderer. A null bone leaves the renderer without
    // bones or root bone, while a null material still fills one slot, with nothing in it.
    SkinnedMeshRenderer& Part(const char* name, GameObject& parent, std::shared_ptr<engine::Mesh> mesh,
                              GameObject* bone, std::shared_ptr<engine::Material> material, int layer = 0) {
        GameObject& o = GameObject::create(name, &parent);
        o.setLayer(layer);
        auto& r = o.add<SkinnedMeshRenderer>();
        r.setSharedMesh(std::move(mesh));
        if (bone) {
            r.setBones({engine::transformHandle(*bone)});
            r.setRootBone(engine::transformHandle(*bone));
        }
        r.setSharedMaterials({std::move(material)});
        return r;
    }
    std::shared_ptr<engine::Material> skin = std::make_shared<engine::Material>("Skin", "Morble/Toon");
};

}  // namespace

TEST_F(SceneCombinerTest, MergesPerLayerKeepsWhatCannotMergeAndSkinsOnTheSameBones) {
    GameObject& root = GameObject::create("Morble");
    GameObject& hips = GameObject::create("Root_Hips_JNT", &root);
    GameObject& head = GameObject::create("Root_Head_JNT", &hips);
    Part("Body", root, Triangle(0), &hips, skin);
    // The renderer sits on a child of Eye, while the exclusion list names Eye itself, so exclusion
    // has to reach down the hierarchy.
    GameObject& eye = GameObject::create("Eye", &head);
    Part("EyeMesh", eye, Triangle(2), &head, skin);
    auto& boneless = Part("Boneless", root, Triangle(4), nullptr, skin);
    auto& unmergeable = Part("NoMaterial", root, Triangle(6), &hips, nullptr, 7);  // its group has no material
    // Has a bone and a material but no mesh. It contributes nothing to draw, and its renderer is
    // removed with the merged ones.
    auto& meshless = Part("NoMesh", root, nullptr, &hips, skin);
    // Handles are taken before Combine because it may destroy these renderers, and a plain
    // reference could not tell whether they still exist.
    const auto bonelessHandle = boneless.handleAs<SkinnedMeshRenderer>();
    const auto unmergeableHandle = unmergeable.handleAs<SkinnedMeshRenderer>();
    const auto meshlessHandle = meshless.handleAs<SkinnedMeshRenderer>();

    // The second handle is empty and must simply be passed over.
    const std::vector<engine::Handle<GameObject>> excluded{eye.handle(), engine::Handle<GameObject>()};
    const auto combined = MorbleSceneCombiner::Combine(root, &excluded);
    // The eye hangs below the hips, which come first in the hierarchy: its group is met first.
    ASSERT_EQ(combined.size(), 2u);
    EXPECT_TRUE(combined[0].IsOutlineExcluded);
    EXPECT_FALSE(combined[1].IsOutlineExcluded);
    SkinnedMeshRenderer* mergedEye = combined[0].Renderer.lock();
    SkinnedMeshRenderer* merged = combined[1].Renderer.lock();
    ASSERT_TRUE(merged && mergedEye);
    EXPECT_EQ(merged->gameObject().name(), "MorbleMergedRenderer_0");
    EXPECT_EQ(mergedEye->gameObject().name(), "MorbleMergedRenderer_Excluded");
    EXPECT_EQ(merged->gameObject().parent(), &root);
    // Exclusion splits the group but keeps the layer: the object named Excluded is still on layer
    // 0.
    EXPECT_EQ(mergedEye->gameObject().layer(), 0);
    EXPECT_EQ(merged->sharedMesh(), combined[1].Mesh);
    EXPECT_EQ(merged->rootBone(), &head.transform());  // the first renderer's, for every group
    // Each merged renderer lists only the bones its own sources used: the hips for the body, the
    // head for the eye.
    ASSERT_EQ(merged->bones().size(), 1u);
    EXPECT_EQ(merged->bones()[0].lock(), &hips.transform());
    ASSERT_EQ(mergedEye->bones().size(), 1u);
    EXPECT_EQ(mergedEye->bones()[0].lock(), &head.transform());

    Flush();
    // Merged and meshless renderers are gone, their objects stay; the rest still draws.
    EXPECT_EQ(root.find("Body")->get<SkinnedMeshRenderer>(), nullptr);
    EXPECT_NE(root.find("Body"), nullptr);
    EXPECT_FALSE(meshlessHandle.alive());
    ASSERT_TRUE(bonelessHandle.alive());
    EXPECT_TRUE(bonelessHandle.lock()->isActiveAndEnabled());
    ASSERT_TRUE(unmergeableHandle.alive());
    EXPECT_TRUE(unmergeableHandle.lock()->isActiveAndEnabled());
    // The name ends in the layer number, so a merged group on layer 7 would have appeared under
    // this name.
    EXPECT_EQ(root.find("MorbleMergedRenderer_7"), nullptr);

    // The merged mesh follows the bones it was merged with.
    engine::Mesh before, after;
    // Baking before and after the move lets the test compare the shift alone, whatever the
    // starting position. Each vertex is weighted fully to one bone, so a move of 5 must arrive as
    // exactly 5.
    ASSERT_TRUE(mergedEye->bakeMesh(before));
    head.transform().setLocalPosition({0, 5, 0});  // moves the eye's bone only
    ASSERT_TRUE(mergedEye->bakeMesh(after));
    EXPECT_FLOAT_EQ(after.positions[0].y - before.positions[0].y, 5.f);
}

TEST_F(SceneCombinerTest, NothingToMergeChangesNothing) {
    GameObject& root = GameObject::create("Morble");
    GameObject::create("Joint", &root);
    // A null exclusion list is accepted and means that nothing is excluded.
    EXPECT_TRUE(MorbleSceneCombiner::Combine(root, nullptr).empty());
    // Joint is still the only child, so no empty merged object was added.
    EXPECT_EQ(root.childCount(), 1u);
}
