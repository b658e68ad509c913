/*
 * Checks a renderer that records what it is given: each frame keeps its size, its target and
 * copies of the submitted lists in order. Lists count only between beginFrame and endFrame, and
 * calls out of place are logged as warnings. Old frames are dropped once a fixed number is held.
 */
#include <gtest/gtest.h>

#include "engine/log/Log.h"
#include "engine/render/NullRenderer.h"

using engine::DrawList;
using engine::NullRenderer;
using engine::Rgba8;

TEST(NullRenderer, RecordsEachFramesSubmissionsInOrder) {
    NullRenderer renderer;
    DrawList first, second;
    first.addRect({0, 0, 10, 10}, Rgba8::white());
    second.addRect({0, 0, 5, 5}, Rgba8::black());
    second.addRect({5, 5, 5, 5}, Rgba8::black());

    renderer.beginFrame(540, 960, Rgba8{1, 2, 3, 255});
    renderer.submit(first);
    renderer.submit(second);
    first.clear();  // the renderer kept its own copy
    renderer.endFrame();

    ASSERT_EQ(renderer.frames().size(), 1u);
    const auto& frame = *renderer.lastFrame();
    EXPECT_EQ(frame.width, 540);
    EXPECT_EQ(frame.height, 960);
    ASSERT_EQ(frame.submissions.size(), 2u);
    EXPECT_EQ(frame.submissions[0].quadCount(), 1u);
    EXPECT_EQ(frame.submissions[1].quadCount(), 2u);

    const engine::Image shot = renderer.readPixels();
    // The picture read back takes its size from the frame, and this pixel, which no rect covers,
    // has the clear colour.
    EXPECT_EQ(shot.width(), 540);
    EXPECT_EQ(shot.pixel(100, 100), (Rgba8{1, 2, 3, 255}));
}

TEST(NullRenderer, MisuseIsLoggedAndTargetsAreRecorded) {
    NullRenderer renderer;
    engine::LogCapture log;
    DrawList list;
    renderer.submit(list);
    renderer.endFrame();
    EXPECT_TRUE(renderer.readPixels().empty());
    // One warning each for the submit, the endFrame and the readPixels made without a frame.
    EXPECT_EQ(log.count(engine::LogLevel::Warning), 3u);
    EXPECT_TRUE(log.contains("[NullRenderer] submit outside a frame is ignored."));
    EXPECT_EQ(renderer.createRenderTarget(0, 4), nullptr);

    auto target = renderer.createRenderTarget(64, 32);
    ASSERT_NE(target, nullptr);
    EXPECT_TRUE(target->texture()->gpuOnly());
    renderer.setRenderTarget(target);
    renderer.beginFrame(64, 32, Rgba8::black());
    renderer.endFrame();
    EXPECT_EQ(renderer.lastFrame()->target, target);

    // Three frames more than the limit, so the record has to drop its oldest ones.
    for (size_t i = 0; i < NullRenderer::kLastFrames + 3; ++i) {
        renderer.beginFrame(1, 1, Rgba8::black());
        renderer.endFrame();
    }
    EXPECT_EQ(renderer.frames().size(), NullRenderer::kLastFrames);
}
