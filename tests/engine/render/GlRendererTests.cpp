/*
 * Draws small scenes through the OpenGL renderer and checks the pixels read back, the per-frame
 * counters and the framebuffers behind them. Most tests fill a draw list, pass it to the fixture's
 * helper, which runs one frame from begin to read-back, and probe the returned image. Tests of
 * uploads and draw calls also cast the renderer to its concrete class and read the counters after
 * the frame has ended, before another frame replaces them. The two window tests skip the fixture:
 * they open their own window and make their own renderer for it.
 */
#include <gtest/gtest.h>

#include <epoxy/gl.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "engine/log/Log.h"
#include "engine/platform/Window.h"
#include "engine/render/Font.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/TextRun.h"
#include "tests/engine/render/VisualTest.h"

using engine::DrawList;
using engine::Image;
using engine::RectF;
using engine::RectI;
using engine::Rgba8;

namespace {
constexpr Rgba8 kBackground{20, 30, 60, 255};
constexpr Rgba8 kRed{255, 0, 0, 255};
constexpr Rgba8 kGreen{0, 255, 0, 255};
constexpr Rgba8 kBlue{0, 0, 255, 255};

// The channels are promoted to int before the subtraction, so a darker minus a brighter value goes
// negative instead of wrapping round. The default tolerance of 2 leaves room for rounding in
// blending and colour conversion, and alpha is compared like the colours.
bool near(Rgba8 a, Rgba8 b, int tolerance = 2) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance &&
           std::abs(a.a - b.a) <= tolerance;
}

::testing::AssertionResult pixelIs(const Image& image, int x, int y, Rgba8 expected, int tolerance = 2) {
    // Returning an AssertionResult rather than a bool lets a failed EXPECT_TRUE print the position
    // and both colours. The channels are cast to int for that message because a byte would be
    // streamed as a character.
    const Rgba8 p = image.pixel(x, y);
    if (near(p, expected, tolerance)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "pixel (" << x << "," << y << ") is " << int(p.r) << "," << int(p.g) << ","
                                         << int(p.b) << "," << int(p.a) << ", expected " << int(expected.r) << ","
                                         << int(expected.g) << "," << int(expected.b) << "," << int(expected.a);
}
}  // namespace

// The fixture has the same name as the class under test. Inside the test bodies the plain name
// means the fixture, so the renderer class has to be written as engine::GlRenderer there.
class GlRenderer : public render_tests::OffscreenGl {
protected:
    // Draws into whichever render target is set at the time, so a test that changes the target
    // must set it before calling this and put it back afterwards.
    Image render(int width, int height, const DrawList& list, Rgba8 clear = kBackground) {
        renderer->beginFrame(width, height, clear);
        renderer->submit(list);
        renderer->endFrame();
        return renderer->readPixels();
    }
};

TEST_F(GlRenderer, QuadsLandWhereDrawnTopLeftFirstAndBlend) {
    DrawList list;
    list.addRect({10, 10, 40, 30}, kRed);
    list.addRect({60, 10, 40, 30}, kGreen);
    list.addRect({30, 60, 40, 20}, kBlue);
    // Covers [40, 70) x [20, 30) while the red quad ends at x = 50, so x = 45 shows white over red
    // and x = 55 white over the background.
    list.addRect({40, 20, 30, 10}, Rgba8{255, 255, 255, 128});  // half over red, half over the background
    const Image frame = render(200, 100, list);
    ASSERT_EQ(frame.width(), 200);
    ASSERT_EQ(frame.height(), 100);
    saveArtifact(frame, "render_quads");

    EXPECT_TRUE(pixelIs(frame, 15, 15, kRed));
    EXPECT_TRUE(pixelIs(frame, 90, 35, kGreen));
    // In a picture turned upside down, row 75 would show row 99 - 75 = 24, which is red at x = 35,
    // so this probe tells the two orientations apart.
    EXPECT_TRUE(pixelIs(frame, 35, 75, kBlue)) << "y grows downward";
    EXPECT_TRUE(pixelIs(frame, 5, 5, kBackground));
    EXPECT_TRUE(pixelIs(frame, 150, 90, kBackground));
    // Edges: the quad covers [10, 50) x [10, 40).
    EXPECT_TRUE(pixelIs(frame, 10, 10, kRed));
    // Columns 9 and 10, and rows 39 and 40 below, sit on either side of an edge, so a shift of a
    // single pixel makes one of these checks fail.
    EXPECT_TRUE(pixelIs(frame, 9, 10, kBackground));
    EXPECT_TRUE(pixelIs(frame, 10, 39, kRed));
    EXPECT_TRUE(pixelIs(frame, 10, 40, kBackground));
    // Alpha blending: half white over red, and over the background.
    EXPECT_TRUE(pixelIs(frame, 45, 25, Rgba8{255, 128, 128, 255}, 3));
    // Alpha 128 is about 0.502, so red comes to 255 * 0.502 + 20 * 0.498 = 138, and green and blue
    // to 143 and 158 in the same way. Alpha is expected to stay at 255: blending it with the
    // colour factors would give 128 * 0.502 + 255 * 0.498, about 191.
    EXPECT_TRUE(pixelIs(frame, 55, 25, Rgba8{138, 143, 158, 255}, 3));
}

TEST_F(GlRenderer, ScissorKeepsDrawingInsideTheClipRect) {
    DrawList list;
    list.pushClip({20, 20, 50, 30});
    list.addRect({0, 0, 200, 100}, kGreen);
    list.pushClip({60, 0, 100, 100});  // nested: only [60, 70) x [20, 50) is left
    list.addRect({0, 0, 200, 100}, kRed);
    list.popClip();
    list.popClip();
    // Lies outside both clip rects, so it shows up only if the two pops have really lifted them.
    list.addRect({150, 80, 10, 10}, kBlue);
    const Image frame = render(200, 100, list);
    saveArtifact(frame, "render_scissor");

    int outside = 0;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 200; ++x) {
            // This test allows the whole outer clip, so red spilling left of x = 60 would not be
            // counted as outside. The probes at x = 59 and x = 60 further down pin that inner
            // edge.
            const bool inClip = RectI{20, 20, 50, 30}.contains(x, y) || RectI{150, 80, 10, 10}.contains(x, y);
            if (!inClip && !near(frame.pixel(x, y), kBackground)) ++outside;
        }
    EXPECT_EQ(outside, 0) << "pixels drawn outside the clip rect";
    EXPECT_TRUE(pixelIs(frame, 20, 20, kGreen));
    EXPECT_TRUE(pixelIs(frame, 59, 49, kGreen));
    EXPECT_TRUE(pixelIs(frame, 60, 20, kRed));
    EXPECT_TRUE(pixelIs(frame, 69, 49, kRed));
    EXPECT_TRUE(pixelIs(frame, 155, 85, kBlue)) << "drawing after the clip is unclipped";
}

TEST_F(GlRenderer, GlyphStringDrawsInsideItsTextBoxOnly) {
    auto font = engine::Font::bold(28);
    ASSERT_NE(font, nullptr);
    DrawList list;
    const RectF box = engine::addTextRun(list, *font, "¿Qué tal? Ação, niño", 12, 60, Rgba8::white());
    const Image frame = render(360, 100, list, Rgba8::black());
    saveArtifact(frame, "render_text");

    // Truncating the box to integers could cut off its last partly covered pixels, so it is
    // widened on all sides. With x = 12.6 and width = 100.7 the text ends at 113.3, and the rect
    // runs from 11 up to, but not including, 11 + 103 = 114.
    const RectI inside{static_cast<int>(box.x) - 1, static_cast<int>(box.y) - 1, static_cast<int>(box.width) + 3,
                       static_cast<int>(box.height) + 3};
    int ink = 0, stray = 0;
    for (int y = 0; y < frame.height(); ++y)
        for (int x = 0; x < frame.width(); ++x) {
            // White text on black makes the red channel alone a measure of coverage. The threshold
            // of 40 leaves out the faintest antialiased edge pixels, for ink and stray alike.
            const bool lit = frame.pixel(x, y).r > 40;
            if (lit && inside.contains(x, y)) ++ink;
            if (lit && !inside.contains(x, y)) ++stray;
        }
    EXPECT_EQ(stray, 0);
    EXPECT_GT(ink, 600) << "the text left too few pixels";
    // The accents of Q-u-é and the tilde of ã rise above plain x-height: some ink in the top quarter.
    int high = 0;
    for (int y = inside.y; y < inside.y + inside.height / 4; ++y)
        for (int x = inside.x; x < inside.right(); ++x) high += frame.pixel(x, y).r > 40;
    EXPECT_GT(high, 0);
}

TEST_F(GlRenderer, RenderTargetTextureSamplesTopRowFirst) {
    auto target = renderer->createRenderTarget(20, 20);
    ASSERT_NE(target, nullptr);
    // Set before the frame begins, so the helper draws into the target and reads back the target's
    // own 20x20 pixels.
    renderer->setRenderTarget(target);
    DrawList halves;
    halves.addRect({0, 0, 20, 10}, kRed);
    halves.addRect({0, 10, 20, 10}, kBlue);
    const Image own = render(20, 20, halves);
    EXPECT_TRUE(pixelIs(own, 10, 2, kRed));
    EXPECT_TRUE(pixelIs(own, 10, 17, kBlue));

    // The target must be released before its texture is sampled: in OpenGL, reading a texture
    // while drawing into it gives undefined results.
    renderer->setRenderTarget(nullptr);
    DrawList shown;
    // The texture is shown at twice its size, so row 4 of the frame samples target row 2 (red) and
    // row 35 samples row 17 (blue). If the target were stored bottom row first, the two colours
    // would change places.
    shown.addQuad({0, 0, 40, 40}, {0, 0, 1, 1}, Rgba8::white(), target->texture());
    const Image frame = render(40, 40, shown);
    saveArtifact(frame, "render_target_shown");
    EXPECT_TRUE(pixelIs(frame, 20, 4, kRed));
    EXPECT_TRUE(pixelIs(frame, 20, 35, kBlue));
}

TEST_F(GlRenderer, RenderTargetsAndTheOffscreenFrameHoldNoDepthOrStencil) {
    // Every byte of a buffer nothing reads is resident memory on the software renderer.
    auto attachment = [](uint32_t framebuffer, GLenum point) {
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        // A failed query leaves this variable untouched, and -1 differs from GL_NONE (0), so an
        // error cannot pass for a missing attachment.
        GLint type = -1;
        glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, point, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE, &type);
        // The query works on the bound framebuffer, so the binding goes back to 0 to keep it from
        // leaking into later GL calls.
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        return type;
    };
    auto camera = renderer->createRenderTarget(32, 32);
    auto copy = renderer->createRenderTarget(32, 32);
    ASSERT_TRUE(camera && copy);
    renderer->beginFrame(32, 32, kBackground);
    // The surface is asked for while the frame is open, and the result is an optional, so it is
    // checked before its framebuffer number is used below.
    const auto frame = static_cast<engine::GlRenderer&>(*renderer).frameSurface();
    renderer->endFrame();
    ASSERT_TRUE(frame.has_value());
    const std::pair<const char*, uint32_t> framebuffers[] = {{"camera target", engine::GlRenderer::surfaceOf(*camera)->framebuffer},
                                                             {"colour target", engine::GlRenderer::surfaceOf(*copy)->framebuffer},
                                                             {"offscreen frame", frame->framebuffer}};
    for (const auto& [name, framebuffer] : framebuffers) {
        SCOPED_TRACE(name);
        EXPECT_EQ(attachment(framebuffer, GL_DEPTH_ATTACHMENT), GL_NONE);
        EXPECT_EQ(attachment(framebuffer, GL_STENCIL_ATTACHMENT), GL_NONE);
    }
    // GL keeps an error until it is asked for, so this one check covers the queries of all three
    // framebuffers.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(GlRenderer, ChangedTexturesAreUploadedAgainAndOthersCached) {
    auto texture = engine::Texture::create(Image(2, 2, kRed), "swatch");
    // With nearest sampling each of the 2x2 texels fills a block of 4x4 pixels in the 8x8 quad, so
    // no mixed colours appear where the rows meet.
    texture->setFilter(engine::TextureFilter::Nearest);
    DrawList list;
    list.addQuad({0, 0, 8, 8}, {0, 0, 1, 1}, Rgba8::white(), texture);
    EXPECT_TRUE(pixelIs(render(8, 8, list), 4, 4, kRed));
    auto* gl = static_cast<engine::GlRenderer*>(renderer.get());
    EXPECT_EQ(gl->lastFrameStats().textureUploads, 1);

    render(8, 8, list);
    EXPECT_EQ(gl->lastFrameStats().textureUploads, 0) << "an unchanged texture is not uploaded again";

    Image half(2, 2, kGreen);
    // The 2x2 source is placed at y = 1 of a 2x2 texture, so only its first row fits. Frame row 1
    // then still samples the red texel row, and frame row 6 the green one.
    texture->update(half, 0, 1);  // bottom row green
    const Image frame = render(8, 8, list);
    EXPECT_EQ(gl->lastFrameStats().textureUploads, 1);
    EXPECT_TRUE(pixelIs(frame, 4, 1, kRed));
    EXPECT_TRUE(pixelIs(frame, 4, 6, kGreen));
}

TEST_F(GlRenderer, AFrameDrawnInPartDrawsACommandOnlyIntoTheRegionsItsTrianglesReach) {
    // Two textures taking turns, as the interface's pieces and its font page do; each command
    // lies inside one of the two regions, or outside both, or (the last) across both.
    auto red = engine::Texture::create(Image(2, 2, kRed), "red");
    auto green = engine::Texture::create(Image(2, 2, kGreen), "green");
    DrawList list;
    list.addQuad({10, 10, 30, 30}, {0, 0, 1, 1}, Rgba8::white(), red);
    list.addQuad({110, 10, 30, 30}, {0, 0, 1, 1}, Rgba8::white(), green);
    list.addQuad({60, 60, 20, 20}, {0, 0, 1, 1}, Rgba8::white(), red);  // in neither region
    list.addQuad({0, 45, 200, 10}, {0, 0, 1, 1}, Rgba8::white(), green);
    // The draw call count below rests on one command per quad, so the test stops here if the list
    // has merged or split any of them.
    ASSERT_EQ(list.commands().size(), 4u);
    const std::vector<RectI> regions{{0, 0, 50, 60}, {100, 0, 50, 60}};

    const Image whole = render(200, 100, list);
    // An empty frame wipes the whole drawing made just before. Without it the pixels outside the
    // regions would still hold that picture, and the comparison with the plain background would
    // fail.
    renderer->beginFrame(200, 100, kBackground);
    renderer->endFrame();
    renderer->continueFrame(200, 100, regions);
    renderer->submit(list);
    renderer->endFrame();
    const Image part = renderer->readPixels();
    auto* gl = static_cast<engine::GlRenderer*>(renderer.get());
    // The first quad reaches only the left region, the second only the right one, the third
    // neither and the last one both: 1 + 1 + 0 + 2 = 4. Drawing every command in every region
    // would give 8.
    EXPECT_EQ(gl->lastFrameStats().drawCalls, 4) << "one call for each command in each region it reaches";

    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 200; ++x) {
            const bool inside = regions[0].contains(x, y) || regions[1].contains(x, y);
            // Compared exactly, without tolerance: drawing in part must not change even the
            // rounding of a colour. An ASSERT stops at the first difference instead of reporting
            // thousands of pixels.
            ASSERT_EQ(part.pixel(x, y), inside ? whole.pixel(x, y) : kBackground) << "at " << x << "," << y;
        }
    EXPECT_TRUE(pixelIs(part, 20, 20, kRed));
    EXPECT_TRUE(pixelIs(part, 120, 20, kGreen));
    EXPECT_TRUE(pixelIs(part, 45, 50, kGreen));
    EXPECT_TRUE(pixelIs(part, 70, 70, kBackground));
}

TEST_F(GlRenderer, AnUpdatedPartOfATextureIsAllThatIsUploadedAgain) {
    auto texture = engine::Texture::create(Image(64, 64, kRed), "page");
    texture->setFilter(engine::TextureFilter::Nearest);
    DrawList list;
    list.addQuad({0, 0, 64, 64}, {0, 0, 1, 1}, Rgba8::white(), texture);
    render(64, 64, list);
    auto* gl = static_cast<engine::GlRenderer*>(renderer.get());
    // The first use uploads the whole image, which also sets the starting point for the partial
    // uploads that follow.
    EXPECT_EQ(gl->lastFrameStats().uploadedPixels, 64u * 64u);

    // Two slots filled between frames: the box around both goes up, nothing else.
    texture->update(Image(8, 8, kGreen), 8, 16);
    texture->update(Image(8, 8, kBlue), 40, 16);
    Image frame = render(64, 64, list);
    EXPECT_EQ(gl->lastFrameStats().textureUploads, 1);
    // The slots span x from 8 to 48 and y from 16 to 24, so the box around them is 40 x 8 = 320
    // pixels, against 128 for the two slots alone and 4096 for the whole page.
    EXPECT_EQ(gl->lastFrameStats().uploadedPixels, 40u * 8u);
    EXPECT_TRUE(pixelIs(frame, 12, 20, kGreen));
    EXPECT_TRUE(pixelIs(frame, 44, 20, kBlue));
    // This pixel lies between the two slots and inside the uploaded box, so the upload has to
    // carry the texture's unchanged pixels there as well.
    EXPECT_TRUE(pixelIs(frame, 30, 20, kRed));
    EXPECT_TRUE(pixelIs(frame, 4, 40, kRed));

    // A change of the whole image goes up whole.
    texture->editImage().fill(kBlue);
    // editImage is not told which area will change, so markChanged covers the entire image and all
    // 4096 pixels are expected to go up again.
    texture->markChanged();
    frame = render(64, 64, list);
    EXPECT_EQ(gl->lastFrameStats().uploadedPixels, 64u * 64u);
    EXPECT_TRUE(pixelIs(frame, 12, 20, kBlue));
}

TEST_F(GlRenderer, ScreenshotPngMatchesTheFramePixels) {
    DrawList list;
    list.addRect({0, 0, 16, 8}, kGreen);
    const Image frame = render(32, 24, list);
    const auto path = render_tests::artifactsDir() / "render_screenshot.png";
    ASSERT_TRUE(frame.savePng(path.string()));
    auto loaded = Image::loadPng(path.string());
    ASSERT_TRUE(loaded.has_value());
    // PNG is lossless, so the pixels must match exactly. The two probes after this make sure that
    // the matching images hold the drawn scene and not, say, two blank frames.
    EXPECT_EQ(loaded->pixels(), frame.pixels());
    EXPECT_TRUE(pixelIs(*loaded, 1, 1, kGreen));
    EXPECT_TRUE(pixelIs(*loaded, 30, 22, kBackground));
}

TEST(Window, WithoutADisplayItSaysSoAndRendersOffscreen) {
    // The last argument 0 keeps a value already set in the environment, so a run can choose
    // another setting from outside.
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    const char* keys[] = {"DISPLAY", "WAYLAND_DISPLAY"};
    std::string saved[2];
    for (int i = 0; i < 2; ++i) {
        // The value is copied into a string before the variable is removed, because the pointer
        // from getenv need not stay valid after unsetenv. The environment belongs to the whole
        // process, so later tests would see the change too.
        if (const char* v = std::getenv(keys[i])) saved[i] = v;
        unsetenv(keys[i]);
    }
    engine::LogCapture log;
    {
        // The inner scope ends the window and the renderer before the log is checked. The renderer
        // is declared after the window, so it is destroyed first.
        engine::Window window;
        ASSERT_TRUE(window.open({.width = 64, .height = 96})) << "offscreen GL is not available";
        EXPECT_TRUE(window.offscreen());
        EXPECT_EQ(window.width(), 64);
        EXPECT_EQ(window.height(), 96);
        EXPECT_TRUE(window.pollEvents().empty());
        auto renderer = engine::createGlRenderer({.offscreenDefault = window.offscreen()});
        ASSERT_NE(renderer, nullptr);
        DrawList list;
        list.addRect({0, 0, 32, 96}, kRed);
        renderer->beginFrame(window.width(), window.height(), kBlue);
        renderer->submit(list);
        renderer->endFrame();
        const Image frame = renderer->readPixels();
        EXPECT_TRUE(pixelIs(frame, 10, 50, kRed));
        EXPECT_TRUE(pixelIs(frame, 50, 50, kBlue));
    }
    EXPECT_TRUE(log.contains(engine::LogLevel::Info, "[Window] No display: rendering offscreen"));
    for (int i = 0; i < 2; ++i) {
        if (!saved[i].empty()) setenv(keys[i], saved[i].c_str(), 1);
    }
}

// Headless, the context is made on another thread while the caller goes on with its own
// work; the renderer made beside it draws on the caller's thread once open returns.
TEST(Window, HeadlessTheCallerWorksWhileTheContextIsMadeAndTheRendererMadeBesideItDrawsHere) {
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    engine::Window window;
    const auto caller = std::this_thread::get_id();
    int meanwhileCalls = 0;
    // Combined with && on each call, so a single call that finds the wrong size or no offscreen
    // mode leaves it false for good.
    bool sizeKnownMeanwhile = true;
    std::thread::id rendererThread;
    std::unique_ptr<engine::IRenderer> renderer;
    const bool opened = window.open(
        {.width = 48, .height = 40, .headless = true},
        [&] {
            ++meanwhileCalls;
            sizeKnownMeanwhile = sizeKnownMeanwhile && window.offscreen() && window.width() == 48 && window.height() == 40;
            // A short pause stands in for the caller's work. How often the callback runs depends
            // on how long the context takes, so the test asks only for at least one call.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        },
        [&] {
            // Noted inside the callback that makes the renderer, to be compared with the caller's
            // thread once open has returned.
            rendererThread = std::this_thread::get_id();
            renderer = engine::createGlRenderer({.offscreenDefault = true, .warmUpWidth = 48, .warmUpHeight = 40});
        });
    ASSERT_TRUE(opened) << "offscreen GL is not available";
    EXPECT_GE(meanwhileCalls, 1);
    EXPECT_TRUE(sizeKnownMeanwhile);
    EXPECT_NE(rendererThread, caller) << "the renderer is made on the context's thread";
    ASSERT_NE(renderer, nullptr);
    DrawList list;
    list.addRect({0, 0, 24, 40}, kRed);
    // From here on the calling thread draws. A GL context can be current on only one thread at a
    // time, so by now it must have moved over from the thread that made it.
    renderer->beginFrame(window.width(), window.height(), kBlue);
    renderer->submit(list);
    renderer->endFrame();
    const Image frame = renderer->readPixels();
    EXPECT_TRUE(pixelIs(frame, 10, 20, kRed));
    EXPECT_TRUE(pixelIs(frame, 40, 20, kBlue)) << "the warm-up frame leaves nothing behind";
}

TEST_F(GlRenderer, MaterialsDrawWithTheirShaderSamplersFloatsAndBlend) {
    // The result comes from _Second scaled by _Gain, so the expected colours appear only if both
    // the extra sampler and the float reach the shader.
    engine::DrawShaders::registerShader("test/tint-by-second-texture", R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
uniform sampler2D _Second;
uniform float _Gain;
out vec4 fragColor;
void main() { fragColor = vec4(texture(_Second, vUv).rgb * _Gain, 1.0) * vColor; }
)");
    Image blue(1, 1);
    blue.setPixel(0, 0, Rgba8{0, 0, 200, 255});
    auto material = std::make_shared<engine::DrawMaterial>();
    material->shader = "test/tint-by-second-texture";
    material->setTexture("_Second", engine::Texture::create(blue, "second"));
    material->setFloat("_Gain", 0.5f);
    // Copies the material with its shader, texture and gain, so blending is all that differs
    // between the two draws.
    auto additive = std::make_shared<engine::DrawMaterial>(*material);
    additive->blend = engine::DrawBlend::Additive;
    auto unknown = std::make_shared<engine::DrawMaterial>();
    unknown->shader = "test/no-such-shader";
    // Two triangles that share the diagonal from corner 0 to corner 2 make up one 20x20 square.
    const uint32_t quad[6] = {0, 1, 2, 0, 2, 3};
    auto corners = [](float x) {
        std::array<engine::DrawVertex, 4> v{};
        const float xs[4] = {x, x + 20, x + 20, x}, ys[4] = {0, 0, 20, 20};
        for (int i = 0; i < 4; ++i) v[static_cast<size_t>(i)] = {xs[i], ys[i], 0.5f, 0.5f, Rgba8{255, 255, 255, 255}};
        return v;
    };
    DrawList list;
    // The array returned by corners is a temporary that is gone at the end of the statement, while
    // the list is drawn later, so the list must hold its own copy of the vertices.
    list.addTriangles(corners(0).data(), 4, quad, 6, nullptr, material);
    list.addRect({40, 0, 20, 20}, kRed);
    list.addTriangles(corners(40).data(), 4, quad, 6, nullptr, additive);
    list.addTriangles(corners(80).data(), 4, quad, 6, nullptr, unknown);
    EXPECT_EQ(list.commands().size(), 4u);  // a material change starts a command
    const Image frame = render(100, 20, list);
    // The second texture's blue of 200 times the gain of 0.5 gives 100. The additive square below
    // adds the same 100 to the red already there, giving 255, 0, 100.
    EXPECT_TRUE(pixelIs(frame, 10, 10, Rgba8{0, 0, 100, 255}, 3));
    EXPECT_TRUE(pixelIs(frame, 50, 10, Rgba8{255, 0, 100, 255}, 3)) << "added over red";
    EXPECT_TRUE(pixelIs(frame, 90, 10, Rgba8{255, 255, 255, 255}, 3)) << "an unknown shader draws as untextured white";
}
