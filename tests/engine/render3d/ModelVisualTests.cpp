/*
 * Draws the small test creature offscreen and compares single pixels at rest and after its spine
 * has bent. Each test writes the model to a temporary folder, loads it through the cache,
 * instantiates it and works out from the camera where chosen world points fall in the picture. The
 * first test turns the spine object directly from a sampled channel; the second goes through a
 * skeleton and a clip binding, because its joints have no names to match. The camera stays still
 * between the two pictures, so the same pixel positions serve for both.
 */
#include <gtest/gtest.h>

#include "engine/mesh/Pose.h"
#include "engine/mesh/Skeleton.h"
#include "engine/render3d/ModelInstantiator.h"
#include "engine/render3d/SkinnedMeshRenderer.h"
#include "engine/resources/Resources.h"
#include "tests/engine/render3d/Render3DFixture.h"
#include "tests/engine/render3d/TinyModel.h"
#include "tests/support/TempDir.h"

using namespace engine;
using namespace render3d_tests;

TEST_F(Render3DGl, AGltfModelDrawsWithItsEmbeddedTextureAndBendsWithItsClip) {
    testing_support::TempDir resources;
    writeTinyModel(resources.path() / "Models" / "Test");
    Resources::setRoot(resources.path());
    const auto model = ModelCache::load("Models/Test/Creature");
    // The root is put back before the first assertion, so a failed load cannot leave the temporary
    // folder in place for later tests.
    Resources::setRoot(testing_support::resourcesDir());
    ASSERT_TRUE(model);

    Camera& camera = addCamera({0, 1, 4});
    camera.lookAt({0, 1, 0});
    const ModelInstance instance = instantiateModel(*model);
    ASSERT_TRUE(instance.root);
    GameObject* spine = instance.root->findDeep("Root_Spine_JNT");
    ASSERT_TRUE(spine);

    // Viewport points are fractions of the picture, and times 64 they are pixels.
    const glm::vec3 upper = camera.worldToViewportPoint({0, 1.5f, 0}, 1.f) * 64.f;
    const glm::vec3 lower = camera.worldToViewportPoint({0, 0.5f, 0}, 1.f) * 64.f;
    const glm::vec3 left = camera.worldToViewportPoint({-0.8f, 1.f, 0}, 1.f) * 64.f;
    // Where the upper point goes when the spine bends: (0, 1.5, 0) is 0.5 above the pivot at
    // height 1, and a quarter turn about z puts it 0.5 to the left, at (-0.5, 1, 0).
    const glm::vec3 bentUpper = camera.worldToViewportPoint({-0.5f, 1.f, 0}, 1.f) * 64.f;
    Image image = renderShown(camera, "render3d_gltf_model");
    EXPECT_TRUE(pixelIs(image, int(upper.x), int(upper.y), Rgba8{255, 0, 0, 255}, 24)) << "the image's top row";
    EXPECT_TRUE(pixelIs(image, int(lower.x), int(lower.y), Rgba8{0, 0, 255, 255}, 24)) << "its bottom row";
    EXPECT_TRUE(pixelIs(image, int(left.x), int(left.y), kBackground));
    EXPECT_EQ(renderer3d->lastStats().textureUploads, 1);

    // The clip's end pose turns the spine a quarter about z: the upper half lies to the left.
    ASSERT_EQ(instance.clips.size(), 1u);
    const AnimationChannel& channel = instance.clips[0]->channels().at(0);
    ASSERT_EQ(channel.jointName, "Root_Spine_JNT");
    const glm::vec4 q = AnimationClip::sampleChannel(channel, 1.f);
    // The sampled value is stored as x, y, z, w, but glm's constructor takes w first.
    spine->transform().setLocalRotation(glm::quat(q.w, q.x, q.y, q.z));
    image = renderShown(camera, "render3d_gltf_model_bent");
    EXPECT_TRUE(pixelIs(image, int(upper.x), int(upper.y), kBackground));
    EXPECT_TRUE(pixelIs(image, int(bentUpper.x), int(bentUpper.y), Rgba8{255, 0, 0, 255}, 24));
}

// Exporters often leave joints unnamed: the clip still drives the joint it targets, so the
// spine bends and not the whole creature. Without normals the quad is shaded flat: facing
// the light head-on it shows its texture at full strength.
TEST_F(Render3DGl, AModelWithUnnamedJointsAndNoNormalsBendsAtItsSpineAndFacesTheLight) {
    testing_support::TempDir resources;
    writeTinyModel(resources.path() / "Models" / "Test", "Plain", {false, false, "Lit/Standard"});
    Resources::setRoot(resources.path());
    const auto model = ModelCache::load("Models/Test/Plain");
    Resources::setRoot(testing_support::resourcesDir());
    ASSERT_TRUE(model);

    Camera& camera = addCamera({0, 1, 4});
    camera.lookAt({0, 1, 0});
    addLight();
    const ModelInstance instance = instantiateModel(*model);
    ASSERT_TRUE(instance.root);
    std::vector<int> jointNodes;
    // toSkeleton fills jointNodes with the model node behind each joint. bindClip needs that table
    // to match channels to joints by node, as there are no names to go by.
    const Skeleton skeleton = model->toSkeleton(-1, &jointNodes);
    const std::vector<int> binding = model->bindClip(0, jointNodes);
    // Starts from the rest pose on each call, so joints the clip does not drive keep their rest
    // values and nothing remains of an earlier call. The result is then copied from joint j to the
    // object of node jointNodes[j].
    const auto pose = [&](float time) {
        Pose p = skeleton.restPose();
        model->clips[0]->sample(time, binding, p);
        for (size_t j = 0; j < skeleton.size(); ++j) {
            Transform& t = instance.nodeObjects[static_cast<size_t>(jointNodes[j])]->transform();
            t.setLocalPosition(p.joints[j].translation);
            t.setLocalRotation(p.joints[j].rotation);
            t.setLocalScale(p.joints[j].scale);
        }
    };

    const auto at = [&](glm::vec3 world) { return glm::ivec2(glm::vec2(camera.worldToViewportPoint(world, 1.f)) * 64.f); };
    // turnedLower tells a bent spine from a turned creature. A quarter turn of the whole about its
    // origin would carry (0.25, 0.75, 0) to (-0.75, 0.25, 0) and cover this point; bending the
    // spine alone leaves it empty.
    const glm::ivec2 upper = at({0, 1.5f, 0}), lower = at({0, 0.5f, 0}), bentUpper = at({-0.5f, 1.f, 0}),
                     turnedLower = at({-0.75f, 0.25f, 0});
    pose(0.f);
    Image image = renderShown(camera, "render3d_unnamed_joints_rest");
    EXPECT_TRUE(pixelIs(image, upper.x, upper.y, Rgba8{255, 0, 0, 255}, 24)) << "lit head-on: the texture's red";
    EXPECT_TRUE(pixelIs(image, lower.x, lower.y, Rgba8{0, 0, 255, 255}, 24)) << "and its blue";

    pose(1.f);
    image = renderShown(camera, "render3d_unnamed_joints_bent");
    EXPECT_TRUE(pixelIs(image, upper.x, upper.y, kBackground));
    EXPECT_TRUE(pixelIs(image, bentUpper.x, bentUpper.y, Rgba8{255, 0, 0, 255}, 24)) << "the spine turned";
    EXPECT_TRUE(pixelIs(image, lower.x, lower.y, Rgba8{0, 0, 255, 255}, 24)) << "the hips stayed";
    EXPECT_TRUE(pixelIs(image, turnedLower.x, turnedLower.y, kBackground)) << "the root did not turn";
}
