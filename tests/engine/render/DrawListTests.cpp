/*
 * Checks how DrawList gathers geometry into commands: which neighbours merge, how clips nest, and
 * how one list is appended to another. The numbers rest on each quad adding four vertices and six
 * indices.
 */
#include <gtest/gtest.h>

#include "engine/render/DrawList.h"

using engine::DrawList;
using engine::RectF;
using engine::RectI;
using engine::Rgba8;
using engine::Texture;

TEST(DrawList, MergesRunsWithTheSameTextureAndClip) {
    auto atlas = Texture::create(engine::Image(4, 4), "atlas");
    DrawList list;
    list.addRect({0, 0, 10, 10}, Rgba8::white());
    list.addRect({10, 0, 10, 10}, Rgba8::black());
    list.addQuad({0, 0, 4, 4}, {0, 0, 1, 1}, Rgba8::white(), atlas);
    list.addQuad({4, 0, 4, 4}, {0, 0, 1, 1}, Rgba8::white(), atlas);
    list.pushClip({0, 0, 50, 50});
    list.addQuad({8, 0, 4, 4}, {0, 0, 1, 1}, Rgba8::white(), atlas);
    list.popClip();
    list.addRect({0, 0, 1, 1}, Rgba8::white());

    // The colour sits in the vertices, so the white and black rectangles share one command of 12
    // indices, and the atlas run starts at index 12. The clip splits off the third atlas quad, and
    // the last rectangle opens a fourth command because only neighbouring runs merge.
    ASSERT_EQ(list.commands().size(), 4u);
    EXPECT_EQ(list.commands()[0].indexCount, 12u);
    EXPECT_EQ(list.commands()[1].texture, atlas);
    EXPECT_EQ(list.commands()[1].firstIndex, 12u);
    EXPECT_TRUE(list.commands()[2].clipped);
    EXPECT_FALSE(list.commands()[3].clipped);
    EXPECT_EQ(list.quadCount(), 6u);
    EXPECT_EQ(list.vertices().size(), 24u);
}

TEST(DrawList, NestedClipsIntersectAndEmptyClipsDropGeometry) {
    DrawList list;
    list.pushClip({0, 0, 100, 100});
    list.pushClip({50, 50, 100, 100});
    // The overlap of 0 to 100 and 50 to 150 is 50 to 100 on both axes, hence a size of 50.
    EXPECT_EQ(list.currentClip(), (RectI{50, 50, 50, 50}));
    list.pushClip({0, 0, 10, 10});  // disjoint: nothing inside can show
    list.addRect({0, 0, 10, 10}, Rgba8::white());
    EXPECT_TRUE(list.empty());
    list.popClip();
    list.addRect({60, 60, 10, 10}, Rgba8::white());
    ASSERT_EQ(list.commands().size(), 1u);
    EXPECT_EQ(list.commands()[0].clip, (RectI{50, 50, 50, 50}));
    list.popClip();
    list.popClip();
    // Three pushes have met three pops by now, so a further pop has nothing to remove and throws.
    EXPECT_THROW(list.popClip(), std::logic_error);
}

TEST(DrawList, AppendRebasesIndicesAndTrianglesCheckTheirIndices) {
    DrawList a, b;
    a.addRect({0, 0, 1, 1}, Rgba8::white());
    b.addRect({5, 5, 1, 1}, Rgba8::white());
    b.pushClip({0, 0, 8, 8});
    b.addRect({6, 6, 1, 1}, Rgba8::white());
    a.append(b);
    ASSERT_EQ(a.commands().size(), 2u);  // b's unclipped run merges into a's
    EXPECT_EQ(a.commands()[0].indexCount, 12u);
    // The first quad of a holds vertices 0 to 3 and the first six indices, so b's index 0 must
    // arrive as 4 at position 6.
    EXPECT_EQ(a.indices()[6], 4u);
    EXPECT_EQ(a.vertices()[a.indices().back()].x, 6.0f);

    engine::DrawVertex v[3];
    // Three vertices allow the indices 0 to 2, so 3 is the first one out of range.
    const uint32_t bad[3] = {0, 1, 3};
    EXPECT_THROW(a.addTriangles(v, 3, bad, 3, nullptr), std::out_of_range);
}
