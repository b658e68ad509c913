/*
 * Builds small UI scenes and checks the draw list that UISystem makes from them: quad order, pixel
 * boxes, colours, clip rectangles, textures and texture coordinates. Each test creates a canvas,
 * places boxes on it through the fixture's helpers and calls buildDrawList with a screen size,
 * then reads the vertices back in groups of four per quad. Changing a widget and building again
 * shows the effect of that change, as a list already built is a separate value.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include <algorithm>
#include <string>

#include "engine/scene/SceneManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Mask.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/widgets/Image.h"
#include "engine/ui/widgets/Label.h"
#include "tests/support/Globals.h"

using namespace engine;
using ui::Canvas;
using ui::Color;
using ui::UISystem;

namespace {

class UiDrawTest : public testing_support::FreshGlobals {
protected:

    // Match 0 lets the width alone set the scale: a 540 pixel wide screen gives 540 / 1080 = 0.5
    // pixels per unit, and 1080 gives 1, so that expected pixels equal canvas units.
    static GameObject& canvas(const std::string& name, int order) {
        auto& c = GameObject::create(name);
        c.add<Canvas>(order);
        c.add<ui::CanvasScaler>(glm::vec2(1080, 1920), 0.f);
        return c;
    }
    // Top-left placed box in canvas units of a 1080 x 1920 reference.
    static ui::Image& box(GameObject& parent, const std::string& name, float x, float y, float w, float h, Color c) {
        auto& o = GameObject::create(name, &parent);
        auto& img = o.add<ui::Image>(c);
        // Anchors and pivot sit at the parent's top-left corner, where canvas y runs upward.
        // Negating y lets callers count down from the top, as the pixel boxes do.
        img.rect().setAnchors({0, 1}, {0, 1}).setPivot({0, 1}).position(x, -y).size(w, h);
        return img;
    }
    // The pixel box covered by a quad (four vertices from first).
    static RectF quadBox(const DrawList& list, size_t quad) {
        const auto& v = list.vertices();
        // The bounds start inverted and far outside a test screen, so the first vertex replaces
        // them all and the order of the corners does not matter.
        float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
        for (size_t i = quad * 4; i < quad * 4 + 4; ++i) {
            x0 = std::min(x0, v[i].x);
            y0 = std::min(y0, v[i].y);
            x1 = std::max(x1, v[i].x);
            y1 = std::max(y1, v[i].y);
        }
        return {x0, y0, x1 - x0, y1 - y0};
    }
};

}  // namespace

TEST_F(UiDrawTest, CanvasesDrawInSortOrderWithScaledPixelRects) {
    // The upper canvas is created first, so creation order alone would give the opposite result to
    // the one expected below.
    auto& top = canvas("Top", 10);
    auto& bottom = canvas("Bottom", 0);
    box(top, "Red", 0, 0, 540, 960, Color::rgba8(255, 0, 0));
    box(bottom, "Blue", 540, 960, 540, 960, Color::rgba8(0, 0, 255));
    DrawList list = UISystem::buildDrawList({540, 960});  // half the reference: 0.5 px per unit
    ASSERT_EQ(list.quadCount(), 2u);
    EXPECT_EQ(list.vertices()[0].color, (Rgba8{0, 0, 255, 255}));  // the lower canvas first
    EXPECT_EQ(list.vertices()[4].color, (Rgba8{255, 0, 0, 255}));
    RectF blue = quadBox(list, 0), red = quadBox(list, 1);
    // At 0.5 pixels per unit the box at (540, 960) sized 540 x 960 lands at (270, 480) sized 270 x
    // 480.
    EXPECT_EQ(blue, (RectF{270, 480, 270, 480}));
    EXPECT_EQ(red, (RectF{0, 0, 270, 480}));
}

TEST_F(UiDrawTest, MaskClipsChildrenAndGroupsFade) {
    auto& root = canvas("Canvas", 0);
    auto& view = box(root, "View", 100, 100, 400, 400, Color::rgba8(20, 20, 20));
    view.gameObject().add<ui::Mask>();
    // The row starts 300 units down a view 400 high and is 300 high itself, so it hangs 200 below
    // the mask. The quad remains in the list and the command's clip rectangle does the cutting.
    box(view.gameObject(), "Row", 0, 300, 400, 300, Color::rgba8(200, 200, 200));
    auto& faded = box(root, "Faded", 600, 100, 100, 100, Color::rgba8(255, 255, 255, 200));
    faded.gameObject().add<ui::CanvasGroup>(0.5f);
    DrawList list = UISystem::buildDrawList({1080, 1920});
    ASSERT_EQ(list.quadCount(), 3u);
    ASSERT_EQ(list.commands().size(), 3u);
    EXPECT_FALSE(list.commands()[0].clipped);
    EXPECT_TRUE(list.commands()[1].clipped);
    EXPECT_EQ(list.commands()[1].clip, (RectI{100, 100, 400, 400}));
    EXPECT_FALSE(list.commands()[2].clipped);
    // Vertex 8 is the first of the third quad, the faded box. Its own alpha of 200 times the
    // group's 0.5 gives 100.
    EXPECT_EQ(list.vertices()[8].color.a, 100);

    // A mask that hides its own graphic still clips; an invisible group draws nothing.
    view.gameObject().get<ui::Mask>()->setShowMaskGraphic(false);
    faded.gameObject().get<ui::CanvasGroup>()->setAlpha(0.f);
    DrawList second = UISystem::buildDrawList({1080, 1920});
    // The view's graphic is hidden and the faded box has alpha 0, which leaves the row as the one
    // quad.
    ASSERT_EQ(second.quadCount(), 1u);
    EXPECT_TRUE(second.commands()[0].clipped);
}

TEST_F(UiDrawTest, FilledImagesCoverTheirShare) {
    auto& root = canvas("Canvas", 0);
    auto& bar = box(root, "Bar", 0, 0, 400, 100, Color::white());
    bar.setType(ui::Image::Type::Filled).setFillMethod(ui::Image::FillMethod::Horizontal).setFillAmount(0.25f);
    DrawList list = UISystem::buildDrawList({1080, 1920});
    ASSERT_EQ(list.quadCount(), 1u);
    // A quarter of the 400 wide bar is 100 pixels, measured from the left until the origin
    // changes. From the right the same share starts at 400 - 100 = 300.
    EXPECT_EQ(quadBox(list, 0), (RectF{0, 0, 100, 100}));

    bar.setFillOrigin(ui::Image::FillOrigin::Right);
    EXPECT_EQ(quadBox(UISystem::buildDrawList({1080, 1920}), 0), (RectF{300, 0, 100, 100}));

    // A quarter of a clockwise radial fill from the top is the upper-right quarter.
    bar.rect().size(200, 200);
    bar.setFillMethod(ui::Image::FillMethod::Radial360).setFillOrigin(ui::Image::FillOrigin::Radial360Top).setFillAmount(0.25f);
    DrawList radial = UISystem::buildDrawList({1080, 1920});
    ASSERT_FALSE(radial.vertices().empty());
    // The box is now 200 x 200 at the top-left of the screen, so its centre is (100, 100). The
    // upper-right quarter has x of at least 100 and y of at most 100, with a small tolerance for
    // rounding.
    for (const auto& v : radial.vertices()) {
        EXPECT_GE(v.x, 100.f - 1e-3f);
        EXPECT_LE(v.y, 100.f + 1e-3f);
    }
    // An empty fill must add no quad at all, not one of zero size.
    bar.setFillAmount(0.f);
    EXPECT_TRUE(UISystem::buildDrawList({1080, 1920}).empty());
}

TEST_F(UiDrawTest, ASlowlyFillingRingMovesOnlyWhenItsEdgeMovesAVisibleStep) {
    auto& root = canvas("Canvas", 0);
    auto& ring = box(root, "Ring", 0, 0, 200, 200, Color::white());
    ring.setType(ui::Image::Type::Filled).setFillMethod(ui::Image::FillMethod::Radial360);
    const auto verticesAt = [&](float amount) {
        ring.setFillAmount(amount);
        return UISystem::buildDrawList({1080, 1920}).vertices();
    };
    // Compares positions and texture coordinates exactly, without a tolerance, because an
    // unchanged picture must give identical vertices. Colour is left out, as the ring's colour
    // stays the same.
    const auto same = [](const std::vector<engine::DrawVertex>& a, const std::vector<engine::DrawVertex>& b) {
        if (a.size() != b.size()) return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (a[i].x != b[i].x || a[i].y != b[i].y || a[i].u != b[i].u || a[i].v != b[i].v) return false;
        return true;
    };
    // A frame's worth of a minute-long charge (1/3600) moves the edge a fraction of a pixel.
    const auto start = verticesAt(0.3f);
    EXPECT_TRUE(same(start, verticesAt(0.3f + 1.f / 36000.f))) << "a hundredth of a pixel is no new picture";
    EXPECT_FALSE(same(start, verticesAt(0.31f))) << "two pixels are";
    // The edge stays within a quarter pixel of the exact one.
    const float pi = std::numbers::pi_v<float>;
    // The check takes the last vertex as a point on the moving edge, so it depends on the order in
    // which the radial fill emits its vertices.
    const auto edge = verticesAt(0.3f).back();
    const glm::vec2 centre{100, 100};
    const float drawn = std::atan2(edge.y - centre.y, edge.x - centre.x);
    const auto offBy = [&](float exact) {
        // remainder folds the difference into -pi to pi, so two angles on either side of the wrap
        // compare as close. Multiplied by the distance from the centre, the angle becomes an arc
        // length in pixels.
        const float d = std::remainder(drawn - exact, 2.f * pi);
        return std::abs(d) * glm::length(glm::vec2(edge.x, edge.y) - centre);
    };
    // Whichever way the ring turns on screen, its edge is where 0.3 of a turn puts it.
    float nearest = 1e9f;
    // 0.3 of a full turn of 2 pi is 0.6 pi. Both directions from both possible tops give four
    // candidate angles, and the closest one counts.
    for (const float top : {-0.5f * pi, 0.5f * pi})  // whichever way up the canvas's y runs
        for (const float turn : {0.6f * pi, -0.6f * pi}) nearest = std::min(nearest, offBy(top + turn));
    EXPECT_LT(nearest, 0.25f);
}

TEST_F(UiDrawTest, LabelGlyphsComeFromTheAtlasInsideTheLabel) {
    auto& root = canvas("Canvas", 0);
    auto& holder = box(root, "Holder", 100, 200, 600, 120, Color::clear());
    auto& label = GameObject::create("Text", &holder.gameObject()).add<ui::Label>("Olá <color=#FF0000>mundo</color>", 48.f);
    label.rect().stretch();
    label.setColor(Color::rgba8(255, 255, 255));
    DrawList list = UISystem::buildDrawList({1080, 1920});
    ASSERT_EQ(list.quadCount(), 8u);  // "Olá" + "mundo"; the blank draws nothing, the clear box neither
    RectF area{100, 200, 600, 120};
    for (size_t q = 0; q < list.quadCount(); ++q) {
        RectF g = quadBox(list, q);
        // One pixel of slack on each side allows for glyph quads that reach slightly past the
        // label's rectangle.
        EXPECT_GE(g.x, area.x - 1);
        EXPECT_GE(g.y, area.y - 1);
        EXPECT_LE(g.right(), area.right() + 1);
        EXPECT_LE(g.bottom(), area.bottom() + 1);
    }
    ASSERT_NE(list.commands()[0].texture, nullptr);
    // Glyphs need a texture of their own; the shared white one would draw plain rectangles.
    EXPECT_NE(list.commands()[0].texture, Texture::white());
    EXPECT_EQ(list.vertices()[0].color, (Rgba8{255, 255, 255, 255}));
    EXPECT_EQ(list.vertices().back().color, (Rgba8{255, 0, 0, 255}));
}

TEST_F(UiDrawTest, SlicedSpriteKeepsItsBordersAndPreserveAspectFits) {
    auto& root = canvas("Canvas", 0);
    auto texture = Texture::create(Image(30, 30, Rgba8::white()));
    Sprite sprite = Sprite::fromTexture(texture);
    // Borders of 10 on a 30 x 30 sprite cut it into a 3 x 3 grid of equal parts, hence the nine
    // quads below.
    sprite.border = {10, 10, 10, 10};
    auto& panel = box(root, "Panel", 0, 0, 200, 60, Color::white());
    panel.setSprite(sprite).setType(ui::Image::Type::Sliced);
    DrawList list = UISystem::buildDrawList({1080, 1920});
    ASSERT_EQ(list.quadCount(), 9u);
    EXPECT_EQ(quadBox(list, 0), (RectF{0, 0, 10, 10}));     // top-left corner keeps its size
    // Quad 4 is the middle of the nine. The borders take 20 from each axis of the 200 x 60 panel,
    // leaving 180 x 40.
    EXPECT_EQ(quadBox(list, 4), (RectF{10, 10, 180, 40}));  // the centre stretches
    EXPECT_EQ(list.commands()[0].texture, texture);
    const auto& v = list.vertices();
    EXPECT_NEAR(v[0].u, 0.f, 1e-6f);
    // The corner piece ends at the border, 10 of 30 texels across, which is a third of the
    // texture.
    EXPECT_NEAR(v[2].u, 1.f / 3.f, 1e-6f);

    // A square sprite in a wide box keeps its shape, centred by the pivot.
    panel.setType(ui::Image::Type::Simple).setPreserveAspect(true);
    // With the pivot in the middle, (100, -30) is the centre of the same 200 x 60 box. The square
    // is limited by the height to 60 x 60, so its left edge is at 100 - 30 = 70.
    panel.rect().setPivot({0.5f, 0.5f}).position(100, -30);
    EXPECT_EQ(quadBox(UISystem::buildDrawList({1080, 1920}), 0), (RectF{70, 0, 60, 60}));
}
