/*
 * Runs the 3D renderer over a NullRenderer, so its decisions can be checked without GL: what a
 * camera sees and in what order, how viewport points map to rays, how bones place vertices, and
 * how the shader and texture libraries resolve names. Tests build a scene from game objects, then
 * ask collect() for the draw list or render and read lastStats(). Where sorting is under test, the
 * cubes are added in another order than the expected one.
 */
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/log/Log.h"
#include "engine/render/NullRenderer.h"
#include "engine/render3d/Camera.h"
#include "engine/render3d/MeshFilter.h"
#include "engine/render3d/MeshRenderer.h"
#include "engine/render3d/Renderer3D.h"
#include "engine/render3d/ShaderLibrary.h"
#include "engine/render3d/SkinnedMeshRenderer.h"
#include "engine/render3d/TextureLibrary.h"
#include "engine/resources/Resources.h"
#include "engine/scene/GameObject.h"
#include "tests/engine/render3d/Shapes.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/TempDir.h"

using namespace engine;
using namespace render3d_tests;

namespace {

// Helpers over the engine fixture. Cameras made here have no target texture and stand at (0, 0, 5)
// looking toward -z unless told otherwise, so a cube at a given z lies 5 - z in front of them.
class Render3DLogic : public testing_support::EngineFixture {
protected:
    Camera& addCamera(const glm::vec3& position = {0, 0, 5}) {
        auto& object = GameObject::create("Camera");
        object.transform().setLocalPosition(position);
        return object.add<Camera>();
    }
    GameObject& addCube(const std::string& name, const glm::vec3& position, std::shared_ptr<Material> material) {
        auto& object = GameObject::create(name);
        object.transform().setLocalPosition(position);
        object.add<MeshFilter>(cube());
        object.add<MeshRenderer>(std::vector<std::shared_ptr<Material>>{std::move(material)});
        return object;
    }
    static std::shared_ptr<Material> material(const std::string& shader) {
        return std::make_shared<Material>(shader, shader);
    }
    static std::vector<std::string> names(const std::vector<DrawItem>& items) {
        std::vector<std::string> out;
        for (const DrawItem& item : items) out.push_back(item.renderer->gameObject().name());
        return out;
    }

    NullRenderer null;
};

// Counts its runs. Each run asks for one mask of layer 4 and one full-screen draw, so those two
// counters can be checked too. It turns down a camera whose object is named Preview.
class CountingPass final : public PostPass {
public:
    void render(PostPassContext& context) override {
        ++runs;
        context.drawMaskOfLayers(Camera::layerBit(4));
        context.drawFullScreen(material);
    }
    bool appliesTo(const Camera& camera) const override { return camera.gameObject().name() != "Preview"; }
    int runs = 0;
    Material material{"Outline", "Test/Outline"};
};

}  // namespace

TEST_F(Render3DLogic, CollectKeepsWhatTheCameraSeesOpaqueFirstAndTransparentFarthestFirst) {
    Camera& camera = addCamera();
    addCube("Opaque", {0, 0, 0}, material("Lit/Standard"));
    addCube("GlassNear", {0, 0, 2}, material("Unlit/Transparent"));
    addCube("GlassFar", {0, 0, -2}, material("Unlit/Transparent"));
    auto early = material("Unlit/Color");
    // A queue set on the material wins over the one its shader gives, which moves this cube ahead
    // of the opaque one added before it.
    early->setRenderQueue(1000);
    addCube("Early", {0, 0, 0}, early);
    addCube("Hidden", {0, 0, 0}, material("Lit/Standard")).setLayer(7);
    addCube("Inactive", {0, 0, 0}, material("Lit/Standard")).setActive(false);
    addCube("Disabled", {0, 0, 0}, material("Lit/Standard")).get<MeshRenderer>()->setEnabled(false);
    GameObject::create("NoFilter").add<MeshRenderer>();
    camera.cullingMask = Camera::EverythingMask & ~Camera::layerBit(7);

    const auto items = Renderer3D(null).collect(camera);
    // The queue decides first, then distance among the transparent items: GlassFar is 5 - (-2) = 7
    // from the camera and GlassNear 5 - 2 = 3, so the far one comes first.
    EXPECT_EQ(names(items), (std::vector<std::string>{"Early", "Opaque", "GlassFar", "GlassNear"}));
    EXPECT_EQ(items[0].queue, 1000);
    EXPECT_EQ(items[2].queue, ShaderLibrary::TransparentQueue);
    EXPECT_NEAR(items[2].viewDepth, 7.f, 1e-4f);
}

// Opaque surfaces draw the nearest first, so what they hide fails the depth test before it is
// shaded; one that does not write depth keeps its place, and those around it sort on either side.
TEST_F(Render3DLogic, OpaqueSurfacesDrawNearestFirstAndOnesThatDoNotWriteDepthKeepTheirPlace) {
    ShaderLibrary::registerShader("Test/NoDepthWrite",
                                  {.fragment = "void main() { fragColor = vec4(1.0); }", .depthWrite = false});
    Camera& camera = addCamera();
    addCube("Far", {0, 0, -4}, material("Lit/Standard"));
    addCube("Near", {0, 0, 2}, material("Lit/Standard"));
    addCube("Overlay", {0, 0, -8}, material("Test/NoDepthWrite"));
    addCube("Middle", {0, 0, 0}, material("Unlit/Color"));
    addCube("Farthest", {0, 0, -10}, material("Lit/Standard"));
    addCube("Closest", {0, 0, 3}, material("Lit/Standard"));
    auto early = material("Lit/Standard");
    early->setRenderQueue(1000);
    addCube("EarlyFar", {0, 0, -6}, early);

    const auto items = Renderer3D(null).collect(camera);
    // EarlyFar leads by its queue of 1000, whatever its distance. Far and Near were added before
    // Overlay and are sorted among themselves (depths 9 and 3); Middle, Farthest and Closest were
    // added after it and are sorted likewise (5, 15 and 2). Closest does not move across Overlay,
    // though it is nearer than Near.
    EXPECT_EQ(names(items),
              (std::vector<std::string>{"EarlyFar", "Near", "Far", "Overlay", "Closest", "Middle", "Farthest"}));
}

TEST_F(Render3DLogic, ASubMeshWithoutAMaterialDrawsWithTheDefaultOne) {
    Camera& camera = addCamera();
    auto mesh = cube();
    mesh->subMeshes.push_back(mesh->subMeshes[0]);  // two slots, one material
    auto& object = GameObject::create("Two");
    object.add<MeshFilter>(mesh);
    object.add<MeshRenderer>(std::vector{material("Unlit/Color")});
    const auto items = Renderer3D(null).collect(camera);
    ASSERT_EQ(items.size(), 2u);
    // The second slot has no entry in the material list, so it falls back to the default material
    // instead of being dropped.
    EXPECT_EQ(items[1].material, ShaderLibrary::defaultMaterial());
    EXPECT_EQ(items[1].subMesh, 1u);
}

TEST_F(Render3DLogic, WithoutGlTheRendererCountsDrawsAndRunsThePostPassesThatApply) {
    Renderer3D renderer(null);
    EXPECT_FALSE(renderer.drawsWithGl());
    Camera& camera = addCamera();
    Camera& preview = addCamera();
    preview.gameObject().setName("Preview");
    addCube("A", {0, 0, 0}, material("Lit/Standard")).setLayer(4);
    addCube("B", {1, 0, 0}, material("Lit/Standard"));
    auto pass = std::make_shared<CountingPass>();
    renderer.addPostPass(pass);

    EXPECT_TRUE(renderer.render(camera));
    // The two cubes are the draw calls, with 12 triangles each; the mask and the full-screen draw
    // have counters of their own and do not add to the 2.
    EXPECT_EQ(renderer.lastStats().drawCalls, 2);
    EXPECT_EQ(renderer.lastStats().renderers, 2);
    EXPECT_EQ(renderer.lastStats().triangles, 24u);
    EXPECT_EQ(renderer.lastStats().maskDraws, 1);
    EXPECT_EQ(renderer.lastStats().fullScreenDraws, 1);
    EXPECT_TRUE(renderer.render(preview));
    EXPECT_EQ(pass->runs, 1) << "the pass does not apply to the preview camera";

    // Cameras are ordered by rising depth, so -1 moves the preview in front of the other camera.
    preview.depth = -1.f;
    EXPECT_EQ(renderer.renderAll(), 2);
    EXPECT_EQ(Camera::allByDepth().front(), &preview);
}

TEST_F(Render3DLogic, ViewportPointsAndRaysMatchTheProjection) {
    Camera& camera = addCamera({2, 3, 10});
    camera.lookAt({2, 3, 0});
    for (const CameraProjection projection : {CameraProjection::Perspective, CameraProjection::Orthographic}) {
        camera.projection = projection;
        // Viewport points run from 0 to 1 across the picture with y downward, and z holds the
        // distance in front of the camera, here 10 - 0 = 10.
        const glm::vec3 centre = camera.worldToViewportPoint({2, 3, 0}, 1.5f);
        EXPECT_NEAR(centre.x, 0.5f, 1e-5f);
        EXPECT_NEAR(centre.y, 0.5f, 1e-5f);
        EXPECT_NEAR(centre.z, 10.f, 1e-4f);
        // Up in the world is up in the picture (smaller y), +x is to the right.
        const glm::vec3 upRight = camera.worldToViewportPoint({2.5f, 3.5f, 0}, 1.5f);
        EXPECT_GT(upRight.x, 0.5f);
        EXPECT_LT(upRight.y, 0.5f);
        // The ray through that viewport point passes through the world point.
        const Ray ray = camera.viewportPointToRay({upRight.x, upRight.y}, 1.5f);
        // Solves for the point where the ray meets z = 0, the plane of the world point. Dividing
        // by direction.z means the direction need not have unit length.
        const float t = (0.f - ray.origin.z) / ray.direction.z;
        const glm::vec3 hit = ray.origin + ray.direction * t;
        EXPECT_NEAR(hit.x, 2.5f, 1e-3f);
        EXPECT_NEAR(hit.y, 3.5f, 1e-3f);
    }
    // The loop ends on the orthographic projection, so the camera is still orthographic here. With
    // a half height of 2, the point at y = 5 is 2 above the camera's 3 and lands on the top edge.
    camera.orthographicSize = 2.f;
    EXPECT_NEAR(camera.worldToViewportPoint({2, 5, 0}, 1.f).y, 0.f, 1e-5f) << "the size is half the height";
}

TEST_F(Render3DLogic, BakingFollowsTheBonesAndTheRulesForMissingOnes) {
    auto& root = GameObject::create("Root");
    root.transform().setLocalPosition({5, 0, 0});
    auto& hips = GameObject::create("Hips", &root);
    auto& spine = GameObject::create("Spine", &hips);
    spine.transform().setLocalPosition({0, 1, 0});
    spine.transform().setLocalEulerDegrees({0, 0, 90});
    GameObject& skinObject = GameObject::create("Skin", &root);
    skinObject.transform().setLocalPosition({0, 0, 1});  // only meshes without bones see this
    auto& skin = skinObject.add<SkinnedMeshRenderer>();
    skin.setSharedMesh(bendingBar());
    Mesh baked;

    // The hips stand at (5, 0, 0) and the spine's joint at (5, 1, 0), turned 90 degrees about z.
    // Corner 6 is (-0.2, 1) from the joint; the turn makes that (-1, -0.2), and adding (5, 1)
    // gives (4, 0.8). Its z stays 0, because a vertex that follows a bone ignores the renderer's
    // own offset of 1.
    skin.setBones({transformHandle(hips), transformHandle(spine.transform())});
    ASSERT_TRUE(skin.bakeMesh(baked));
    EXPECT_NEAR(baked.positions[6].x, 4.f, 1e-5f);  // (-0.2, 2) bent left around (5, 1)
    EXPECT_NEAR(baked.positions[6].y, 0.8f, 1e-5f);
    EXPECT_NEAR(baked.positions[6].z, 0.f, 1e-5f);
    EXPECT_TRUE(baked.boneWeights.empty());
    EXPECT_NEAR(baked.normals[6].z, 1.f, 1e-5f);
    EXPECT_LT(glm::distance(skin.worldBounds().center(), glm::vec3(5.f, 1.f, 0.f)), 1e-5f) << "placed by bone 0";

    // A vertex slot past the last bone uses the last one (with its own bind pose).
    skin.setBones({transformHandle(hips)});
    skin.bakeMesh(baked);
    // Slot 1 falls to the hips: (5, 0) + (-0.2, 2) = (4.8, 2). With the spine's bind pose, which
    // takes 1 off y, the height would come out as 1.
    EXPECT_LT(glm::distance(baked.positions[6], glm::vec3(4.8f, 2.f, 0.f)), 1e-5f);

    // A bone that is gone follows the renderer.
    skin.setBones({transformHandle(hips), Handle<Transform>()});
    skin.bakeMesh(baked);
    // The renderer stands at (5, 0, 1), so its z of 1 shows up in the corner whose bone is gone
    // and not in corner 0.
    EXPECT_LT(glm::distance(baked.positions[6], glm::vec3(4.8f, 2.f, 1.f)), 1e-5f);
    EXPECT_LT(glm::distance(baked.positions[0], glm::vec3(4.8f, 0.f, 0.f)), 1e-5f) << "slot 0 still follows the hips";

    // No bones at all: the mesh is placed rigidly by the renderer.
    skin.setBones({});
    skin.bakeMesh(baked);
    EXPECT_LT(glm::distance(baked.positions[7], glm::vec3(5.2f, 2.f, 1.f)), 1e-5f);
    const uint64_t before = baked.revision;
    skin.bakeMesh(baked);
    EXPECT_GT(baked.revision, before) << "every bake is a change for the renderer";
}

TEST_F(Render3DLogic, UnknownShadersFallBackWithOneWarningAndRegistrationRules) {
    LogCapture log;
    std::string resolved;
    EXPECT_EQ(ShaderLibrary::resolve("Morble/Nothing", &resolved).renderQueue, ShaderLibrary::OpaqueQueue);
    EXPECT_EQ(resolved, "Lit/Standard");
    ShaderLibrary::resolve("Morble/Nothing");
    EXPECT_EQ(log.count(LogLevel::Warning), 1u);

    // A shader needs both a name and a fragment source; a registration that lacks either one is
    // refused.
    EXPECT_FALSE(ShaderLibrary::registerShader("", {.fragment = "void main() {}"}));
    EXPECT_FALSE(ShaderLibrary::registerShader("Empty", {}));
    uint64_t first = 0, second = 0;
    // Built-in names can be registered over. The built-in does not use queue 2450, so the queue
    // tells which source is in force before and after the reset.
    ASSERT_TRUE(ShaderLibrary::registerShader("Lit/Standard", {.fragment = "void main() {}", .renderQueue = 2450}));
    ShaderLibrary::resolve("Lit/Standard", nullptr, &first);
    EXPECT_EQ(ShaderLibrary::resolve("Lit/Standard").renderQueue, 2450);
    ShaderLibrary::resetToBuiltIns();
    ShaderLibrary::resolve("Lit/Standard", nullptr, &second);
    EXPECT_EQ(ShaderLibrary::resolve("Lit/Standard").renderQueue, ShaderLibrary::OpaqueQueue);
    EXPECT_NE(first, second) << "a compiled program of the replaced source goes stale";
    for (const char* name : {"Unlit/Color", "Unlit/Transparent", "Lit/Standard", "Lit/Skinned", "Standard",
                             "Outline/Mask", "Hidden/ViewNormals"})
        EXPECT_TRUE(ShaderLibrary::has(name)) << name;
}

TEST_F(Render3DLogic, TexturesComeFromTheLibraryOrAResourcePng) {
    testing_support::TempDir folder;
    std::filesystem::create_directories(folder.path() / "Textures");
    ASSERT_TRUE(Image(3, 2, Rgba8{9, 8, 7, 255}).savePng((folder.path() / "Textures" / "Swatch.png").string()));
    Resources::setRoot(folder.path());
    const auto swatch = TextureLibrary::find("Textures/Swatch");
    LogCapture log;
    EXPECT_EQ(TextureLibrary::find("Textures/Missing"), nullptr);
    EXPECT_EQ(TextureLibrary::find("Textures/Missing"), nullptr);
    // The root goes back before the ASSERT below, so a failure there cannot leave it on the
    // temporary folder. The second lookup of Swatch then runs under another root, and getting the
    // same pointer shows that it was answered from memory.
    Resources::setRoot(testing_support::resourcesDir());
    ASSERT_TRUE(swatch);
    EXPECT_EQ(swatch->width(), 3);
    EXPECT_EQ(TextureLibrary::find("Textures/Swatch"), swatch) << "kept after the first load";
    EXPECT_EQ(log.count(LogLevel::Warning), 1u);

    auto own = Texture::create(Image(1, 1), "own");
    TextureLibrary::add("Model#0", own);
    EXPECT_EQ(TextureLibrary::find("Model#0"), own);
    EXPECT_TRUE(TextureLibrary::remove("Model#0"));
}

TEST_F(Render3DLogic, RenderOnlyDrawsTheGivenRenderersWhateverTheirStateAndNoPostPass) {
    Renderer3D renderer(null);
    Camera& camera = addCamera();
    camera.gameObject().setActive(false);  // a camera no frame draws
    auto& hiddenObject = addCube("Hidden", {0, 0, 0}, material("Lit/Standard"));
    hiddenObject.setActive(false);
    const Renderer* hidden = hiddenObject.get<MeshRenderer>();
    auto& elsewhere = addCube("Elsewhere", {1, 0, 0}, material("Lit/Standard"));
    elsewhere.setLayer(9);
    camera.cullingMask = 0;
    auto pass = std::make_shared<CountingPass>();
    renderer.addPostPass(pass);

    // The list replaces the usual choice: neither an inactive object, nor an empty culling mask,
    // nor an inactive camera stops the two draws, and the null entry is passed over.
    EXPECT_TRUE(renderer.renderOnly(camera, {hidden, elsewhere.get<MeshRenderer>(), nullptr}));
    EXPECT_EQ(renderer.lastStats().drawCalls, 2);
    EXPECT_EQ(renderer.lastStats().triangles, 24u);
    EXPECT_EQ(renderer.lastStats().renderers, 2);
    EXPECT_EQ(pass->runs, 0);
    EXPECT_EQ(renderer.renderAll(), 0) << "the inactive camera is no frame's";
}
