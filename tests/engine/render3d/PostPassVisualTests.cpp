/*
 * Draws small scenes offscreen and reads pixels back to check what a post pass is given, when it
 * runs, and what becomes of a surface whose shader cannot be used. The passes hold a material that
 * names a full-screen shader, so each test registers that shader before the first render that
 * needs it. A render runs the passes that apply to its camera, and lastStats() then describes that
 * render alone, so the counts are read before the next one. Shader failures are checked in the log
 * as well as in the picture.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "tests/engine/render3d/Render3DFixture.h"

using namespace engine;
using namespace render3d_tests;

namespace {

// Where the mask is: the normals texture; other geometry: its colour inverted; the background
// as it was.
const char* kProbe = R"(
void main() {
    vec4 colour = texture(_CameraColorTexture, vUv);
    float depth = texture(_CameraDepthTexture, vUv).r;
    vec4 mask = texture(_MaskTexture, vUv);
    vec3 normal = texture(_CameraNormalsTexture, vUv).xyz;
    if (mask.a > 0.5) fragColor = vec4(normal, 1.0);
    else if (depth < 1.0) fragColor = vec4(1.0 - colour.rgb, 1.0);
    else fragColor = colour;
}
)";

// Applies to one camera, told apart by address, so the test can render a second camera through the
// same renderer without it. It asks for normals because its shader samples _CameraNormalsTexture.
class ProbePass final : public PostPass {
public:
    explicit ProbePass(const Camera* only) : _only(only), _material("Probe", "Test/Probe") {}
    bool appliesTo(const Camera& camera) const override { return &camera == _only; }
    bool wantsNormals() const override { return true; }
    void render(PostPassContext& context) override {
        seenWidth = context.width();
        // The mask has to be drawn before the full-screen draw, because the shader reads
        // _MaskTexture in that draw to choose its branch.
        context.drawMaskOfLayers(Camera::layerBit(5));
        context.drawFullScreen(_material);
    }
    // Stays 0 until render() is called, so a 0 also shows that the pass did not run.
    int seenWidth = 0;

private:
    const Camera* _only;
    Material _material;
};

}  // namespace

TEST_F(Render3DGl, APostPassSeesTheCameraColourDepthNormalsAndAMaskOfChosenRenderers) {
    ASSERT_TRUE(ShaderLibrary::registerShader("Test/Probe", {.kind = ShaderKind::FullScreen, .fragment = kProbe}));
    Camera& camera = addCamera();
    Camera& other = addCamera();
    addCube("Masked", {-1.2f, 0, 0}, solid({0.8f, 0.2f, 0.1f, 1}, "Unlit/Color"), 0.8f).setLayer(5);
    addCube("Plain", {1.2f, 0, 0}, solid({0.8f, 0.2f, 0.1f, 1}, "Unlit/Color"), 0.8f);
    // The test keeps its own share of the pass so that it can read seenWidth and name the same
    // object when removing it.
    auto pass = std::make_shared<ProbePass>(&camera);
    renderer3d->addPostPass(pass);

    const Image image = renderShown(camera, "render3d_post_pass");
    EXPECT_EQ(pass->seenWidth, 64);
    // A normal n is stored as n * 0.5 + 0.5: the front face's (0, 0, 1) becomes (0.5, 0.5, 1),
    // which is 128, 128, 255 in bytes.
    EXPECT_TRUE(pixelIs(image, 16, 32, Rgba8{128, 128, 255, 255}, 4)) << "the mask shows the view-space normal +z";
    // The cube's 0.8, 0.2, 0.1 is 204, 51, 26 in bytes; taken from 255 that leaves 51, 204, 229.
    EXPECT_TRUE(pixelIs(image, 48, 32, Rgba8{51, 204, 229, 255})) << "unmasked geometry, inverted";
    EXPECT_TRUE(pixelIs(image, 2, 2, kBackground)) << "the background keeps its colour";
    EXPECT_EQ(renderer3d->lastStats().fullScreenDraws, 1);
    EXPECT_EQ(renderer3d->lastStats().maskDraws, 1);

    // A camera the pass does not apply to draws plainly.
    const Image plain = renderShown(other);
    EXPECT_TRUE(pixelIs(plain, 16, 32, Rgba8{204, 51, 26, 255}));
    EXPECT_EQ(renderer3d->lastStats().fullScreenDraws, 0);

    EXPECT_TRUE(renderer3d->removePostPass(*pass));
    EXPECT_FALSE(renderer3d->removePostPass(*pass));
}

TEST_F(Render3DGl, AShaderOfTheWrongKindIsRefusedWithOneError) {
    Camera& camera = addCamera();
    addCube("Cube", {0, 0, 0}, solid({1, 1, 1, 1}, "Test/FullScreen"));
    ASSERT_TRUE(ShaderLibrary::registerShader("Test/FullScreen", {.kind = ShaderKind::FullScreen,
                                                                  .fragment = "void main() { fragColor = vec4(1); }"}));
    LogCapture log;
    EXPECT_TRUE(pixelIs(renderShown(camera), 32, 32, kBackground));
    // The second render meets the same refused shader again, so the count of 1 below shows that
    // the error is not repeated each frame.
    renderShown(camera);
    EXPECT_EQ(log.count(LogLevel::Error), 1u);
    EXPECT_TRUE(log.contains(LogLevel::Error, "'Test/FullScreen' is a full-screen shader"));
}

TEST_F(Render3DGl, AShaderThatDoesNotCompileIsReportedAndDrawsNothing) {
    Camera& camera = addCamera();
    // Nothing declares oops, so the source is accepted here and fails only when a draw has it
    // compiled.
    ASSERT_TRUE(ShaderLibrary::registerShader("Test/Broken", {.fragment = "void main() { fragColor = oops; }"}));
    addCube("Cube", {0, 0, 0}, solid({1, 1, 1, 1}, "Test/Broken"));
    LogCapture log;
    EXPECT_TRUE(pixelIs(renderShown(camera), 32, 32, kBackground));
    EXPECT_TRUE(log.contains(LogLevel::Error, "[Renderer3D] Shader 'Test/Broken' does not compile"));

    // Registered again, fixed: the new source is compiled.
    ASSERT_TRUE(
        ShaderLibrary::registerShader("Test/Broken", {.fragment = "void main() { fragColor = vec4(0, 1, 0, 1); }"}));
    EXPECT_TRUE(pixelIs(renderShown(camera), 32, 32, Rgba8{0, 255, 0, 255}));
}

namespace {

const char* kShowNormals = R"(
void main() { fragColor = vec4(texture(_CameraNormalsTexture, vUv).rgb, 1.0); }
)";

// Copies the normals texture to the picture, so that comparing two pictures compares normals and
// not lighting.
class NormalsPass final : public PostPass {
public:
    NormalsPass() : _material("ShowNormals", "Test/ShowNormals") {}
    bool wantsNormals() const override { return true; }
    void render(PostPassContext& context) override { context.drawFullScreen(_material); }

private:
    Material _material;
};

}  // namespace

// Surfaces drawn with the standard vertex stage write their normals while they draw; a shader
// with a vertex stage of its own makes the normals a pass of their own. Both give one picture.
TEST_F(Render3DGl, TheNormalsTextureIsTheSameFilledDuringTheDrawOrByAPassOfItsOwn) {
    ASSERT_TRUE(ShaderLibrary::registerShader("Test/ShowNormals", {.kind = ShaderKind::FullScreen, .fragment = kShowNormals}));
    ShaderSource ownVertex = ShaderLibrary::resolve("Lit/Standard");
    // The body is the standard one, so positions and normals come out alike; only the fact that
    // the shader has a vertex stage of its own sends it down the other route.
    ownVertex.vertex = ShaderLibrary::standardVertexBody();
    ASSERT_TRUE(ShaderLibrary::registerShader("Test/LitOwnVertex", ownVertex));
    renderer3d->addPostPass(std::make_shared<NormalsPass>());
    Camera& camera = addCamera({0, 0, 5}, 96);
    addLight();

    // Builds the same scene with the given shader, renders it and returns the picture with its
    // draw count. The objects are destroyed at once, since the next call would otherwise draw its
    // cubes among the leftovers of this one.
    const auto picture = [&](const std::string& shader, const std::string& artifact) {
        const std::vector<std::pair<glm::vec3, glm::vec3>> cubes = {
            {{-1.1f, 0.6f, 0}, {30, 40, 0}}, {{1.0f, 0.5f, -0.5f}, {-20, 65, 10}}, {{0, -0.8f, 0.4f}, {50, 10, 35}}};
        std::vector<engine::GameObject*> made;
        for (const auto& [position, angles] : cubes) {
            made.push_back(&addCube("Cube", position, solid({0.8f, 0.5f, 0.2f, 1}, shader), 0.9f));
            made.back()->transform().setLocalEulerDegrees(angles);
        }
        // A glass pane in front of two of them: transparent surfaces leave no normals.
        made.push_back(&addCube("Glass", {-0.5f, 0.2f, 1.5f}, solid({0.3f, 0.6f, 1, 0.5f}, "Unlit/Transparent"), 0.8f));
        const Image image = renderShown(camera, artifact);
        const int draws = renderer3d->lastStats().drawCalls;
        for (engine::GameObject* object : made) object->destroyImmediate();
        return std::make_pair(image, draws);
    };
    const auto [during, drawsDuring] = picture("Lit/Standard", "render3d_normals_during_draw");
    const auto [ownPass, drawsOwnPass] = picture("Test/LitOwnVertex", "render3d_normals_own_pass");

    EXPECT_EQ(drawsDuring, 5) << "four surfaces and the pass, no second draw of the cubes";
    // Three cubes, the glass and the full-screen draw make 5; the three cubes once more make 8.
    // The glass is not drawn a second time.
    EXPECT_EQ(drawsOwnPass, 8) << "the cubes drawn again for their normals";
    ASSERT_EQ(during.width(), ownPass.width());
    int differing = 0, covered = 0;
    for (int y = 0; y < during.height(); ++y)
        for (int x = 0; x < during.width(); ++x) {
            if (!near(during.pixel(x, y), ownPass.pixel(x, y), 1)) ++differing;
            // Red and green are both 0 only for a normal whose x and y are both -1, which no unit
            // vector has, so a pixel showing a cube's normal is counted.
            if (during.pixel(x, y).r != 0 || during.pixel(x, y).g != 0) ++covered;
        }
    EXPECT_EQ(differing, 0);
    EXPECT_GT(covered, 96 * 96 / 12) << "the cubes' normals are on the picture";
}

TEST_F(Render3DGl, AFrameCameraThatSeesNoLayerOnlyClearsAndRunsNoPass) {
    ASSERT_TRUE(ShaderLibrary::registerShader("Test/Probe", {.kind = ShaderKind::FullScreen, .fragment = kProbe}));
    auto& object = GameObject::create("Camera");
    object.transform().setLocalPosition({0, 0, 5});
    // With no target texture the camera draws into the frame in progress, which is why render() is
    // called between beginFrame() and endFrame().
    auto& camera = object.add<Camera>();
    camera.backgroundColor = kBackgroundColor;
    addCube("Cube", {0, 0, 0}, solid({0.8f, 0.2f, 0.1f, 1}, "Unlit/Color"));
    auto pass = std::make_shared<ProbePass>(&camera);
    renderer3d->addPostPass(pass);
    // What the screen's covering sheet does to the world's camera.
    camera.cullingMask = 0;

    renderer->beginFrame(64, 48, Rgba8{200, 200, 200, 255});
    ASSERT_TRUE(renderer3d->render(camera));
    renderer->endFrame();
    const Image frame = renderer->readPixels();
    // The frame began as 200, 200, 200, so the background colour here can only come from the
    // camera's clear.
    EXPECT_TRUE(pixelIs(frame, 32, 24, kBackground)) << "the camera's clear shows, the cube does not";
    EXPECT_TRUE(pixelIs(frame, 1, 1, kBackground));
    EXPECT_EQ(renderer3d->lastStats().fullScreenDraws, 0) << "no pass over a picture with nothing in it";
    EXPECT_EQ(pass->seenWidth, 0);

    // A camera that keeps what the frame holds leaves it as it was.
    camera.clearFlags = CameraClearFlags::DepthOnly;
    renderer->beginFrame(64, 48, Rgba8{200, 200, 200, 255});
    ASSERT_TRUE(renderer3d->render(camera));
    renderer->endFrame();
    EXPECT_TRUE(pixelIs(renderer->readPixels(), 32, 24, Rgba8{200, 200, 200, 255}));
}
