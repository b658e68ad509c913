/*
 * Checks that the number from drawnSceneFingerprint stays the same while nothing a camera draws
 * has changed, and differs after each visible edit. The fixture builds a small scene with a
 * camera, a light, a cube and a skinned mesh on one bone. The tests read the number through now(),
 * edit the scene and read it again. They compare readings only with each other, so no fixed value
 * is expected.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/render/NullRenderer.h"
#include "engine/render3d/Camera.h"
#include "engine/render3d/Light.h"
#include "engine/render3d/MeshFilter.h"
#include "engine/render3d/MeshRenderer.h"
#include "engine/render3d/Renderer3D.h"
#include "engine/render3d/SceneFingerprint.h"
#include "engine/render3d/ShaderLibrary.h"
#include "engine/render3d/SkinnedMeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "tests/engine/render3d/Shapes.h"
#include "tests/support/EngineFixture.h"

using namespace engine;
using namespace render3d_tests;

namespace {

class SceneFingerprint : public testing_support::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        auto& eye = GameObject::create("Camera");
        eye.transform().setLocalPosition({0, 0, 5});
        camera = &eye.add<Camera>();
        light = &GameObject::create("Light").add<Light>();
        // The cube and the skinned mesh share this one material, so a colour edit reaches both.
        material = std::make_shared<Material>("Lit", "Lit/Standard");
        cube = &GameObject::create("Cube");
        // The qualified name is needed because the member `cube`, a GameObject pointer, hides the
        // mesh function inside this class.
        cube->add<MeshFilter>(render3d_tests::cube());
        cube->add<MeshRenderer>(std::vector<std::shared_ptr<Material>>{material});
        auto& bone = GameObject::create("Bone");
        auto& skin = GameObject::create("Skin");
        auto skinnedMesh = render3d_tests::cube();
        skinnedMesh->boneWeights.assign(skinnedMesh->positions.size(), BoneWeight{});
        skinned = &skin.add<SkinnedMeshRenderer>();
        skinned->setSharedMesh(skinnedMesh);
        skinned->setBones({transformHandle(bone)});
        skinned->setSharedMaterial(material);
        boneObject = &bone;
    }
    uint64_t now() const { return drawnSceneFingerprint(world); }

public:  // the table's changes reach these

    // The lambdas get a SceneFingerprint&, and a derived test class may not reach protected
    // members through a base reference, so these are public. `null` must stay declared before
    // `world`, which takes it during construction.
    NullRenderer null;
    Renderer3D world{null};
    Camera* camera = nullptr;
    Light* light = nullptr;
    std::shared_ptr<Material> material;
    GameObject* cube = nullptr;
    GameObject* boneObject = nullptr;
    SkinnedMeshRenderer* skinned = nullptr;
};

}  // namespace

TEST_F(SceneFingerprint, AStillSceneKeepsItsNumber) {
    const uint64_t first = now();
    EXPECT_EQ(now(), first);
    step(3);
    EXPECT_EQ(now(), first) << "frames that change nothing keep the number";
}

// The edits pile up, since nothing is undone between cases, so their order matters. The cube's own
// cases come before it hides, and the later material fade must still show through the skinned
// mesh.
TEST_F(SceneFingerprint, EveryChangeAFrameWouldShowChangesTheNumber) {
    const struct {
        const char* what;
        std::function<void(SceneFingerprint&)> change;
    } cases[] = {
        {"the camera moves", [](SceneFingerprint& t) { t.camera->transform().setLocalPosition({0, 1, 5}); }},
        {"the camera's view widens", [](SceneFingerprint& t) { t.camera->fieldOfView = 70.f; }},
        {"the camera sees fewer layers", [](SceneFingerprint& t) { t.camera->cullingMask = 1u; }},
        {"the camera's backdrop", [](SceneFingerprint& t) { t.camera->backgroundColor = {1, 0, 0, 1}; }},
        {"a cube moves", [](SceneFingerprint& t) { t.cube->transform().setLocalPosition({0.5f, 0, 0}); }},
        {"a cube turns", [](SceneFingerprint& t) { t.cube->transform().setLocalEulerDegrees({0, 30, 0}); }},
        {"a mesh is rebuilt", [](SceneFingerprint& t) { t.cube->get<MeshFilter>()->sharedMesh()->markChanged(); }},
        {"a cube hides", [](SceneFingerprint& t) { t.cube->setActive(false); }},
        {"a material fades", [](SceneFingerprint& t) { t.material->setColor("_Color", {1, 1, 1, 0.5f}); }},
        {"a bone turns (a pose)", [](SceneFingerprint& t) { t.boneObject->transform().setLocalEulerDegrees({20, 0, 0}); }},
        {"the light dims", [](SceneFingerprint& t) { t.light->intensity = 0.5f; }},
        {"the ambient colour", [](SceneFingerprint& t) { t.world.ambientColor = {1, 0, 0}; }},
        {"a camera is added", [](SceneFingerprint&) { GameObject::create("Second").add<Camera>(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Taken afresh on each pass, so a case is measured against the scene its predecessors
        // left.
        const uint64_t before = now();
        c.change(*this);
        EXPECT_NE(now(), before);
    }
}

TEST_F(SceneFingerprint, WhatNoCameraSeesDoesNotCount) {
    cube->setLayer(7);
    // Clears layer 7 from the mask and keeps the rest. The baseline is read afterwards, because
    // the mask edit may itself change the number.
    camera->cullingMask = Camera::EverythingMask & ~Camera::layerBit(7);
    const uint64_t before = now();
    cube->transform().setLocalPosition({2, 0, 0});
    EXPECT_EQ(now(), before) << "a cube on a layer no camera draws moved";
    camera->cullingMask = 0;
    // A new baseline for the empty mask; the bone drives the skinned mesh, which now goes undrawn.
    const uint64_t covered = now();
    boneObject->transform().setLocalEulerDegrees({0, 0, 45});
    EXPECT_EQ(now(), covered) << "a camera that sees nothing: the world behind it may move";
}
