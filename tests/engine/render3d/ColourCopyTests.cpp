// The colour copy the 3D passes make between framebuffers: the whole picture, turned upside
// down on request, and within the scissor when its test is on, which it leaves on as it was.
#include <gtest/gtest.h>

#include <epoxy/gl.h>

#include <string>
#include <vector>

#include "engine/render/GlRenderer.h"
#include "engine/render3d/GlSurfaceObjects.h"
#include "tests/engine/render3d/Render3DFixture.h"

using namespace engine;
using namespace render3d_tests;

namespace {

constexpr int kWidth = 10, kHeight = 6;
constexpr Rgba8 kTop{255, 0, 0, 255};
constexpr Rgba8 kBottom{0, 255, 0, 255};
constexpr Rgba8 kUntouched{0, 0, 255, 255};

struct CopyCase {
    std::string name;
    bool scissor = false;
    RectI box;  // the scissor box, in the framebuffers' rows
    bool flip = false;
    RectI copied;  // where the destination takes the source's picture
};

}  // namespace

TEST_F(Render3DGl, AColourCopyTakesTheWholePictureOrTheScissorsRectangleAndLeavesTheScissorOn) {
    const std::vector<CopyCase> cases = {
        {"whole", false, {}, false, {0, 0, kWidth, kHeight}},
        {"within the scissor", true, {2, 1, 5, 3}, false, {2, 1, 5, 3}},
        {"a scissor reaching past the picture", true, {6, 4, 20, 20}, false, {6, 4, 4, 2}},
        {"a scissor beside the picture", true, {20, 0, 4, 4}, false, {0, 0, 0, 0}},
        {"turned upside down", false, {}, true, {0, 0, kWidth, kHeight}},
    };
    const auto source = renderer->createRenderTarget(kWidth, kHeight);
    ASSERT_NE(source, nullptr);
    // The top half one colour and the bottom half another, so a turned copy shows.
    DrawList halves;
    halves.addRect({0, 0, kWidth, kHeight / 2}, kTop);
    halves.addRect({0, kHeight / 2, kWidth, kHeight / 2}, kBottom);
    renderer->setRenderTarget(source);
    renderer->beginFrame(kWidth, kHeight, Rgba8::black());
    renderer->submit(halves);
    renderer->endFrame();
    renderer->setRenderTarget(nullptr);
    const auto from = GlRenderer::surfaceOf(*source);
    ASSERT_TRUE(from.has_value());

    for (const CopyCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto target = renderer->createRenderTarget(kWidth, kHeight);
        ASSERT_NE(target, nullptr);
        const auto to = GlRenderer::surfaceOf(*target);
        ASSERT_TRUE(to.has_value());
        glBindFramebuffer(GL_FRAMEBUFFER, to->framebuffer);
        glDisable(GL_SCISSOR_TEST);
        glClearColor(0.f, 0.f, 1.f, 1.f);
        glClear(GL_COLOR_BUFFER_BIT);

        if (c.scissor) {
            glEnable(GL_SCISSOR_TEST);
            glScissor(c.box.x, c.box.y, c.box.width, c.box.height);
        }
        gl3d::blitColour(from->framebuffer, to->framebuffer, kWidth, kHeight, c.flip);
        EXPECT_EQ(glIsEnabled(GL_SCISSOR_TEST) == GL_TRUE, c.scissor) << "the scissor test is left as it was";
        if (c.scissor) {
            GLint box[4] = {};
            glGetIntegerv(GL_SCISSOR_BOX, box);
            EXPECT_EQ((RectI{box[0], box[1], box[2], box[3]}), c.box) << "the scissor box is left as it was";
        }
        glDisable(GL_SCISSOR_TEST);

        // The framebuffers' rows as stored: the top row first.
        std::vector<Rgba8> picture(static_cast<size_t>(kWidth) * kHeight);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, to->framebuffer);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, picture.data());
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        int wrong = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                const int sourceRow = c.flip ? kHeight - 1 - y : y;
                const Rgba8 expected = !c.copied.contains(x, y)      ? kUntouched
                                       : sourceRow < kHeight / 2 ? kTop
                                                                 : kBottom;
                if (!near(picture[static_cast<size_t>(y) * kWidth + x], expected, 0)) ++wrong;
            }
        EXPECT_EQ(wrong, 0);
    }
}
