/*
 * Renders scenes through GL and judges them by single pixels, by comparing whole pictures, or by
 * the counters of the last render. Cameras from the fixture draw into a target of their own, which
 * renderShown() reads back; cameras built by hand without a target draw into the frame between
 * beginFrame() and endFrame(). Where uploads or cached surfaces are counted, the order of the
 * renders matters, because each render replaces the stats and lets go of cache entries whose mesh
 * or target is gone.
 */
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>
#include <iterator>
#include <string>
#include <vector>

#include "engine/render3d/ShaderLibrary.h"
#include "engine/render3d/SkinnedMeshRenderer.h"
#include "tests/engine/render3d/Render3DFixture.h"

using namespace engine;
using namespace render3d_tests;

namespace {
constexpr Rgba8 kCubeColour{204, 51, 26, 255};  // (0.8, 0.2, 0.1)
// The same colour as a material takes it. The pixel checks compare against the byte form above, so
// the two must change together.
const glm::vec4 kCubeColor{0.8f, 0.2f, 0.1f, 1.f};
}  // namespace

TEST_F(Render3DGl, LitCubeShowsItsColourAtTheCentreAndTheClearColourAtTheCorners) {
    Camera& camera = addCamera();
    addLight();
    addCube("Cube", {0, 0, 0}, solid(kCubeColor));

    const Image image = renderShown(camera, "render3d_lit_cube");
    ASSERT_EQ(image.width(), 64);
    // Lit head-on with no ambient light and no rim: exactly the base colour.
    EXPECT_TRUE(pixelIs(image, 32, 32, kCubeColour));
    for (const auto& [x, y] : {std::pair{0, 0}, {63, 0}, {0, 63}, {63, 63}})
        EXPECT_TRUE(pixelIs(image, x, y, kBackground));
    EXPECT_EQ(renderer3d->lastStats().drawCalls, 1);
    EXPECT_EQ(renderer3d->lastStats().triangles, 12u);

    // Turned a quarter away from the light, the face the camera sees gets no direct light;
    // the ambient colour alone lights it.
    SceneManager::findObject("Cube")->transform().setLocalEulerDegrees({0, 90, 0});
    // The light turns with its object and now shines along x, edge-on to the face in view. Only
    // the ambient half is left: 204 becomes 102, 51 becomes 25.5 and rounds to 26, and 0.05 * 255
    // = 12.75 rounds to 13.
    SceneManager::findObject("Light")->transform().setLocalEulerDegrees({0, 90, 0});
    renderer3d->ambientColor = glm::vec3(0.5f);
    EXPECT_TRUE(pixelIs(renderShown(camera), 32, 32, Rgba8{102, 26, 13, 255}));
}

// The matte shader is the lit one without its rim: cubes turned every way under a slanted light
// and ambient come out pixel for pixel as with a rim of strength 0, and unlike a rim that shows.
TEST_F(Render3DGl, MatteSurfacesDrawExactlyAsLitOnesWithoutARim) {
    Camera& camera = addCamera({0, 0, 5}, 96);
    addLight().transform().setLocalEulerDegrees({-35, 50, 0});
    renderer3d->ambientColor = glm::vec3(0.3f, 0.25f, 0.35f);
    struct Case {
        glm::vec3 place;
        glm::vec3 turn;
    };
    const Case cases[] = {{{-1.1f, 1.1f, 0}, {20, 30, 0}}, {{1.1f, 1.1f, 0}, {-40, 75, 10}},
                          {{-1.1f, -1.1f, 0}, {65, -20, 5}}, {{1.1f, -1.1f, 0}, {0, 45, 45}}};
    std::vector<MeshRenderer*> cubes;
    for (size_t i = 0; i < std::size(cases); ++i) {
        GameObject& cube = addCube("Cube" + std::to_string(i), cases[i].place, solid(kCubeColor), 1.1f);
        cube.transform().setLocalEulerDegrees(cases[i].turn);
        cubes.push_back(cube.get<MeshRenderer>());
    }
    // Puts one material on the same four cubes, so the three pictures differ by shading alone.
    const auto drawnWith = [&](const std::shared_ptr<Material>& material, const std::string& artifact) {
        for (MeshRenderer* cube : cubes) cube->setSharedMaterial(material);
        return renderShown(camera, artifact);
    };
    const Image lit = drawnWith(solid(kCubeColor), "render3d_lit_without_rim");
    const Image matte = drawnWith(solid(kCubeColor, "Lit/Matte"), "render3d_matte");
    auto rimmed = solid(kCubeColor);
    rimmed->setFloat("_RimStrength", 0.5f);
    const Image withRim = drawnWith(rimmed, "render3d_lit_with_rim");
    ASSERT_EQ(lit.width(), 96);
    ASSERT_EQ(matte.width(), 96);
    int differing = 0, differingFromRim = 0, onCubes = 0;
    for (int y = 0; y < 96; ++y)
        for (int x = 0; x < 96; ++x) {
            // Compared with == and not with a tolerance: the two shaders must agree to the exact
            // byte.
            differing += lit.pixel(x, y) == matte.pixel(x, y) ? 0 : 1;
            differingFromRim += withRim.pixel(x, y) == matte.pixel(x, y) ? 0 : 1;
            onCubes += lit.pixel(x, y) == kBackground ? 0 : 1;
        }
    // Two empty pictures would also be equal, so more than a sixth of the 9216 pixels (1536) must
    // show a cube.
    EXPECT_GT(onCubes, 96 * 96 / 6) << "the cubes show";
    EXPECT_EQ(differing, 0);
    EXPECT_GT(differingFromRim, 0) << "a rim that shows is not matte";
}

TEST_F(Render3DGl, CullingMaskHidesRenderersOnLayersTheCameraDoesNotSee) {
    Camera& camera = addCamera();
    addLight();
    addCube("Left", {-1.2f, 0, 0}, solid(kCubeColor), 0.8f);
    addCube("Right", {1.2f, 0, 0}, solid(kCubeColor), 0.8f).setLayer(9);

    // The mask is every layer but 9; further down it is the bit of layer 9 alone, and the two
    // cubes swap roles.
    camera.cullingMask = Camera::EverythingMask & ~Camera::layerBit(9);
    Image image = renderShown(camera, "render3d_culling_mask");
    EXPECT_TRUE(pixelIs(image, 16, 32, kCubeColour)) << "the left cube is on layer 0";
    EXPECT_TRUE(pixelIs(image, 48, 32, kBackground)) << "the right cube is on layer 9";

    camera.cullingMask = Camera::layerBit(9);
    image = renderShown(camera);
    EXPECT_TRUE(pixelIs(image, 16, 32, kBackground));
    // The light was not put on layer 9, yet the cube is fully lit: the mask chooses which
    // renderers are drawn, not which lights shine.
    EXPECT_TRUE(pixelIs(image, 48, 32, kCubeColour));
}

// A bar bent 90 degrees at its joint: drawn once with GPU skinning and once with more bones
// than the GPU path takes (the extra bones are unused), which skins on the CPU.
class SkinnedBar : public Render3DGl, public ::testing::WithParamInterface<bool> {};

TEST_P(SkinnedBar, RotatingTheJointMovesTheUpperVertices) {
    const bool tooManyBones = GetParam();
    Camera& camera = addCamera({0, 1, 6});
    camera.lookAt({0, 1, 0});
    addLight();
    auto& root = GameObject::create("Bar");
    auto& hips = GameObject::create("Hips", &root);
    auto& spine = GameObject::create("Spine", &hips);
    spine.transform().setLocalPosition({0, 1, 0});
    auto& skin = GameObject::create("Skin", &root).add<SkinnedMeshRenderer>();
    skin.setSharedMesh(bendingBar());
    skin.setSharedMaterial(solid(kCubeColor, "Unlit/Color"));
    std::vector<Handle<Transform>> bones{transformHandle(hips), transformHandle(spine)};
    // Counts up to and including maxBones(), so the list ends one bone longer than the limit: if
    // the limit were 64, 2 real bones and 63 extras would make 65.
    if (tooManyBones)
        for (int i = static_cast<int>(bones.size()); i <= renderer3d->maxBones(); ++i)
            bones.push_back(transformHandle(GameObject::create("Extra", &root)));
    skin.setBones(std::move(bones));
    skin.setRootBone(transformHandle(hips));

    // Straight: the top of the bar (y = 1.8) is above the middle; nothing is to the left.
    const glm::vec3 top = camera.worldToViewportPoint({0, 1.8f, 0}, 1.f) * 64.f;
    // The target is square, so the aspect is 1 and a single factor of 64 turns both viewport
    // coordinates into pixels.
    const glm::vec3 left = camera.worldToViewportPoint({-0.8f, 1.f, 0}, 1.f) * 64.f;
    Image image = renderShown(camera, tooManyBones ? "render3d_bar_straight_cpu" : "render3d_bar_straight");
    EXPECT_TRUE(pixelIs(image, int(top.x), int(top.y), kCubeColour));
    EXPECT_TRUE(pixelIs(image, int(left.x), int(left.y), kBackground));
    EXPECT_EQ(renderer3d->lastStats().cpuSkinned, tooManyBones ? 1 : 0);

    // A turn of +90 degrees about z takes up (0, 1) to left (-1, 0). The upper half, once above
    // the joint, now reaches from the joint to x = -1, so the two tested pixels trade colours.
    spine.transform().setLocalEulerDegrees({0, 0, 90});
    image = renderShown(camera, tooManyBones ? "render3d_bar_bent_cpu" : "render3d_bar_bent");
    EXPECT_TRUE(pixelIs(image, int(top.x), int(top.y), kBackground)) << "the upper half left its place";
    EXPECT_TRUE(pixelIs(image, int(left.x), int(left.y), kCubeColour)) << "and lies to the left of the joint";

    // The CPU readback agrees: the top corners now sit left of the joint at y = 1 +- 0.2.
    Mesh baked;
    ASSERT_TRUE(skin.bakeMesh(baked));
    // Corner 6 is (-0.2, 1) from the joint at (0, 1) and turns to (-1, -0.2), which puts it at
    // (-1, 0.8). Corner 7 starts on the other side, at +0.2, and so ends at y = 1.2.
    EXPECT_NEAR(baked.positions[6].x, -1.f, 1e-5f);
    EXPECT_NEAR(baked.positions[6].y, 0.8f, 1e-5f);
    EXPECT_NEAR(baked.positions[7].y, 1.2f, 1e-5f);
    EXPECT_NEAR(baked.positions[0].y, 0.f, 1e-5f) << "the lower half stays";
}

INSTANTIATE_TEST_SUITE_P(GpuAndCpu, SkinnedBar, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "CpuBeyondMaxBones" : "Gpu"; });

TEST_F(Render3DGl, RecolouringAMaterialCloneLeavesTheOriginalAndItsOtherRenderers) {
    Camera& camera = addCamera();
    addLight();
    auto shared = solid(kCubeColor, "Unlit/Color");
    // Set before cloning, to show that a clone carries the queue along with the properties.
    shared->setRenderQueue(2100);
    addCube("Left", {-1.2f, 0, 0}, shared, 0.8f);
    GameObject& right = addCube("Right", {1.2f, 0, 0}, shared, 0.8f);

    auto clone = shared->clone();
    clone->setColor("_BaseColor", {0.f, 1.f, 0.f, 1.f});
    // Only the right cube gets the clone. The left one still uses the first material, so it would
    // turn green too if the two shared their properties.
    right.get<MeshRenderer>()->setSharedMaterial(clone);

    const Image image = renderShown(camera, "render3d_material_clone");
    EXPECT_TRUE(pixelIs(image, 16, 32, kCubeColour));
    EXPECT_TRUE(pixelIs(image, 48, 32, Rgba8{0, 255, 0, 255}));
    EXPECT_EQ(shared->color("_BaseColor"), kCubeColor);
    EXPECT_EQ(clone->renderQueue(), 2100);
    EXPECT_NE(clone.get(), shared.get());
}

TEST_F(Render3DGl, TransparentSurfacesBlendOverOpaqueOnesFarthestFirst) {
    Camera& camera = addCamera();
    addCube("Back", {0, 0, -2}, solid({1, 0, 0, 1}, "Unlit/Color"), 2.f);
    // Two half-transparent layers in front, added nearest first: drawn farthest first anyway.
    addCube("Near", {0, 0, 1}, solid({0, 0, 1, 0.5f}, "Unlit/Transparent"), 0.5f);
    addCube("Far", {0, 0, 0}, solid({0, 1, 0, 0.5f}, "Unlit/Transparent"), 1.f);

    // Half green over 255 red gives 128, 128, 0, and half blue over that gives 64, 64, 128. The
    // other order would give 64, 128, 64, so the centre pixel alone tells the two apart.
    const Image image = renderShown(camera, "render3d_transparent");
    // red, then half green over it, then half blue over that
    EXPECT_TRUE(pixelIs(image, 32, 32, Rgba8{64, 64, 128, 255}, 4));
    const auto order = renderer3d->collect(camera);
    ASSERT_EQ(order.size(), 3u);
    EXPECT_EQ(order[0].renderer->gameObject().name(), "Back");
    EXPECT_EQ(order[1].renderer->gameObject().name(), "Far");
    EXPECT_EQ(order[2].renderer->gameObject().name(), "Near");
}

// A rigid mesh wholly outside the view is left out before its vertices cost anything; one
// partly inside is drawn, and so is one that a vertex stage of its own places elsewhere.
TEST_F(Render3DGl, RigidMeshesWhollyOutsideTheViewAreLeftOut) {
    // This vertex stage ignores the object's transform and draws the mesh at half size around the
    // origin, so the object's position says nothing about where it shows.
    ShaderLibrary::registerShader("Test/OwnPlace", {.vertex = R"(
void main() {
    vWorldPosition = aPosition;
    vWorldNormal = aNormal;
    vColor = aColor;
    vUv0 = aUv0;
    vUv1 = aUv1;
    gl_Position = uProjection * uView * vec4(aPosition * 0.5, 1.0);  // wherever the object stands
}
)",
                                                    .fragment = "uniform vec4 _BaseColor = vec4(1.0);\n"
                                                                "void main() { fragColor = vec4(_BaseColor.rgb, 1.0); }"});
    Camera& camera = addCamera();
    // The camera is at z = 5 looking toward -z: Aside is off to the right, Behind is at its back
    // with z = 8, and BeyondFar lies past the far plane. Those are the 3 left out; Seen, HalfOut
    // and OwnPlace are the 3 drawn. OwnPlace counts as drawn although its position, y = 9, is out
    // of view.
    addCube("Seen", {-1.6f, 0, 0}, solid(kCubeColor, "Unlit/Color"));
    addCube("HalfOut", {2.9f, 0, 0}, solid(kCubeColor, "Unlit/Color"));
    addCube("Aside", {9, 0, 0}, solid(kCubeColor, "Unlit/Color"));
    addCube("Behind", {0, 0, 8}, solid(kCubeColor, "Unlit/Color"));
    addCube("BeyondFar", {0, 0, -2000}, solid(kCubeColor, "Unlit/Color"));
    addCube("OwnPlace", {0, 9, 0}, solid({0, 1, 0, 1}, "Test/OwnPlace"));

    const Image image = renderShown(camera, "render3d_left_out");
    EXPECT_EQ(renderer3d->lastStats().culledDraws, 3);
    EXPECT_EQ(renderer3d->lastStats().drawCalls, 3);
    EXPECT_TRUE(pixelIs(image, 12, 32, kCubeColour)) << "seen";
    EXPECT_TRUE(pixelIs(image, 63, 32, kCubeColour)) << "half out, drawn";
    EXPECT_TRUE(pixelIs(image, 32, 32, Rgba8{0, 255, 0, 255})) << "placed by its own vertex stage";
    EXPECT_TRUE(pixelIs(image, 32, 4, kBackground));
}

TEST_F(Render3DGl, MeshesUploadOnceAndAgainOnlyWhenTheyChange) {
    Camera& camera = addCamera();
    GameObject& cube = addCube("Cube", {0, 0, 0}, solid(kCubeColor, "Unlit/Color"));
    ASSERT_TRUE(renderer3d->render(camera));
    EXPECT_EQ(renderer3d->lastStats().meshUploads, 1);
    ASSERT_TRUE(renderer3d->render(camera));
    EXPECT_EQ(renderer3d->lastStats().meshUploads, 0);

    auto mesh = cube.get<MeshFilter>()->sharedMesh();
    // The positions are edited in place, in the same mesh object, so markChanged() has to follow
    // to have the next render upload them.
    for (auto& p : mesh->positions) p *= 0.25f;
    mesh->markChanged();
    const Image image = renderShown(camera);
    EXPECT_EQ(renderer3d->lastStats().meshUploads, 1);
    EXPECT_TRUE(pixelIs(image, 32, 32, kCubeColour));
    EXPECT_TRUE(pixelIs(image, 32, 20, kBackground)) << "the smaller cube is drawn";

    cube.get<MeshFilter>()->setSharedMesh(nullptr);
    // The filter and this local both own the mesh. Both must let go before the next render can
    // drop the upload; keeping the local would keep the mesh alive.
    mesh.reset();
    ASSERT_TRUE(renderer3d->render(camera));
    EXPECT_EQ(renderer3d->cachedMeshes(), 0u) << "a mesh that is gone frees its upload";
}

TEST_F(Render3DGl, APictureNoLongerShownLetsItsSurfacesGoWhileTheWorldIsCovered) {
    Camera& picture = addCamera();
    addCube("Cube", {0, 0, 0}, solid(kCubeColor, "Unlit/Color"));
    ASSERT_TRUE(renderer3d->render(picture));
    EXPECT_EQ(renderer3d->cachedTargetSurfaces(), 1u);

    // The picture's screen is left: its camera and target go. The world's camera, behind a
    // screen that covers it, sees no layer and only clears.
    picture.gameObject().destroyImmediate();
    // From here on, picture refers to a destroyed camera and must not be used again.
    auto& worldObject = GameObject::create("World");
    auto& world = worldObject.add<Camera>();
    // With a mask of 0 the render only clears. Surfaces of targets that are gone must be let go in
    // such a render too, or they would stay for as long as the world is covered.
    world.cullingMask = 0;
    renderer->beginFrame(64, 64, Rgba8::black());
    ASSERT_TRUE(renderer3d->render(world));
    renderer->endFrame();
    EXPECT_EQ(renderer3d->cachedTargetSurfaces(), 0u) << "the picture's depth and pass surfaces were kept";
}

TEST_F(Render3DGl, ThirtyTwoBitIndicesReachVerticesPast65535) {
    Camera& camera = addCamera();
    auto mesh = std::make_shared<Mesh>("Big");
    mesh->positions.assign(70000, glm::vec3(9.f));  // far away filler
    mesh->positions.insert(mesh->positions.end(), {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}});
    // The filler pushes these indices past 65535. Cut to 16 bits, 70000 would become 4464, a
    // filler vertex, and the whole triangle would shrink to one point away from the tested pixel.
    mesh->subMeshes.push_back({{70000, 70001, 70002}});
    mesh->indexFormat = IndexFormat::UInt32;
    mesh->recalculateBounds();
    auto& object = GameObject::create("Big");
    object.add<MeshFilter>(mesh);
    object.add<MeshRenderer>(std::vector{solid(kCubeColor, "Unlit/Color")});

    const Image image = renderShown(camera);
    EXPECT_TRUE(pixelIs(image, 40, 36, kCubeColour));  // inside the triangle's lower right half
}

TEST_F(Render3DGl, AMeshThatDoesNotValidateIsLoggedAndSkipped) {
    Camera& camera = addCamera();
    GameObject& cube = addCube("Cube", {0, 0, 0}, solid(kCubeColor, "Unlit/Color"));
    // 999 points past the cube's vertices, and the one extra index also leaves a count that is not
    // a multiple of three.
    cube.get<MeshFilter>()->sharedMesh()->subMeshes[0].indices.push_back(999);
    LogCapture log;
    const Image image = renderShown(camera);
    EXPECT_TRUE(log.contains(LogLevel::Error, "[Renderer3D] Mesh 'Cube' cannot be drawn"));
    EXPECT_TRUE(pixelIs(image, 32, 32, kBackground));
    renderShown(camera);
    EXPECT_EQ(log.count(LogLevel::Error), 1u) << "an unchanged bad mesh is not reported every frame";
}

TEST_F(Render3DGl, AFrameCameraDrawsOverWhatTheFrameAlreadyHolds) {
    auto& object = GameObject::create("Camera");
    object.transform().setLocalPosition({0, 0, 5});
    auto& camera = object.add<Camera>();
    camera.clearFlags = CameraClearFlags::DepthOnly;
    addCube("Cube", {0, 0, 0}, solid(kCubeColor, "Unlit/Color"));

    LogCapture log;
    // Without a target the camera needs a frame to draw into, so this call, made before
    // beginFrame(), must return false and warn.
    EXPECT_FALSE(renderer3d->render(camera));
    EXPECT_TRUE(log.contains(LogLevel::Warning, "no frame is being drawn"));

    DrawList ui;
    ui.addRect({0, 0, 80, 20}, Rgba8{0, 0, 255, 255});  // a strip along the top
    renderer->beginFrame(80, 60, kBackground);
    // The strip is submitted before the 3D render, so it is part of what the frame holds when the
    // camera draws. DepthOnly clears the depth and leaves the colour.
    renderer->submit(ui);
    EXPECT_TRUE(renderer3d->render(camera));
    renderer->endFrame();
    const Image frame = renderer->readPixels();
    saveArtifact(frame, "render3d_frame_camera");
    EXPECT_TRUE(pixelIs(frame, 40, 32, kCubeColour));
    EXPECT_TRUE(pixelIs(frame, 5, 5, Rgba8{0, 0, 255, 255})) << "what the interface drew stays";
    EXPECT_TRUE(pixelIs(frame, 5, 55, kBackground));
}

// A frame camera seen only in the top half of the frame leaves out a mesh wholly in the bottom
// half before its vertices cost anything; the half that shows is the same pixel for pixel.
TEST_F(Render3DGl, AFrameCameraSeenInPartLeavesOutMeshesWhollyBesideThatPart) {
    auto& object = GameObject::create("Camera");
    object.transform().setLocalPosition({0, 0, 5});
    auto& camera = object.add<Camera>();
    camera.backgroundColor = kBackgroundColor;
    addCube("Top", {-2, 1.2f, 0}, solid(kCubeColor, "Unlit/Color"));
    // Centred at the height the camera looks at, this cube straddles row 30, the middle of the 60
    // rows, so it must not be left out when only the top half shows.
    addCube("Across", {2, 0, 0}, solid(kCubeColor, "Unlit/Color"));
    addCube("Bottom", {0, -1.5f, 0}, solid(kCubeColor, "Unlit/Color"));
    const auto drawFrame = [&](const std::string& artifact) {
        renderer->beginFrame(80, 60, Rgba8::black());
        EXPECT_TRUE(renderer3d->render(camera));
        renderer->endFrame();
        Image frame = renderer->readPixels();
        saveArtifact(frame, artifact);
        return frame;
    };
    const Image whole = drawFrame("render3d_frame_camera_whole");
    EXPECT_EQ(renderer3d->lastStats().culledDraws, 0);
    EXPECT_EQ(renderer3d->lastStats().drawCalls, 3);
    ASSERT_TRUE(pixelIs(whole, 40, 48, kCubeColour)) << "the bottom cube shows in a whole picture";

    // Given in frame pixels with y downward, so rows 0 to 29 show.
    camera.visibleRect = RectI{0, 0, 80, 30};
    const Image top = drawFrame("render3d_frame_camera_top_half");
    EXPECT_EQ(renderer3d->lastStats().culledDraws, 1);
    EXPECT_EQ(renderer3d->lastStats().drawCalls, 2);
    int differing = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 80; ++x) differing += whole.pixel(x, y) == top.pixel(x, y) ? 0 : 1;
    EXPECT_EQ(differing, 0);
    EXPECT_TRUE(pixelIs(top, 61, 29, kCubeColour)) << "the cube across the edge is drawn";
    // Black is what the frame began with, so the camera's own clear kept to the visible part as
    // well.
    EXPECT_TRUE(pixelIs(top, 40, 48, Rgba8::black())) << "nothing is drawn below the part that shows";
}

TEST_F(Render3DGl, OrthographicCamerasShowTheSameSizeAtAnyDistance) {
    Camera& camera = addCamera({0, 0, 5});
    camera.projection = CameraProjection::Orthographic;
    camera.orthographicSize = 2.f;  // 4 units tall over 64 pixels
    // This cube is 2 units in front of the camera and the other is 25; in a perspective picture
    // their sizes would differ widely.
    addCube("Near", {-1, 0, 3}, solid(kCubeColor, "Unlit/Color"));
    addCube("Far", {1, 0, -20}, solid({0, 1, 0, 1}, "Unlit/Color"));
    const Image image = renderShown(camera, "render3d_orthographic");
    // Each cube is one unit: 16 pixels, from x = 8 to 24 and 40 to 56.
    EXPECT_TRUE(pixelIs(image, 9, 32, kCubeColour));
    EXPECT_TRUE(pixelIs(image, 23, 32, kCubeColour));
    EXPECT_TRUE(pixelIs(image, 41, 32, Rgba8{0, 255, 0, 255}));
    EXPECT_TRUE(pixelIs(image, 55, 32, Rgba8{0, 255, 0, 255}));
    EXPECT_TRUE(pixelIs(image, 32, 32, kBackground));
}

TEST_F(Render3DGl, OpaqueSurfacesAreSolidInATargetClearedTransparent) {
    Camera& camera = addCamera();
    camera.backgroundColor = glm::vec4(0.f);
    GameObject& cube = addCube("Cube", {0, 0, 0}, solid(kCubeColor));
    // The mesh has not been uploaded yet, so writing its colours needs no markChanged() here.
    auto mesh = cube.get<MeshFilter>()->sharedMesh();
    // The cube must still come out with alpha 255: an opaque surface does not pass vertex alpha on
    // to the target.
    mesh->colors.assign(mesh->vertexCount(), glm::vec4(1.f, 1.f, 1.f, 0.f));  // alpha carries other meaning
    addLight();

    // Read the target itself: a frame of the 2D renderer drawn into it, with the 3D pass inside.
    renderer->setRenderTarget(camera.targetTexture);
    // shown() draws the target over black, which would not give back the target's own alpha. With
    // the target set on the 2D renderer, readPixels() reads it directly.
    renderer->beginFrame(64, 64, Rgba8::transparent());
    ASSERT_TRUE(renderer3d->render(camera));
    renderer->endFrame();
    const Image image = renderer->readPixels();
    // Unset again so that later frames do not land in the camera's target.
    renderer->setRenderTarget(nullptr);
    EXPECT_TRUE(pixelIs(image, 32, 32, kCubeColour));
    EXPECT_TRUE(pixelIs(image, 2, 2, Rgba8::transparent()));
}
