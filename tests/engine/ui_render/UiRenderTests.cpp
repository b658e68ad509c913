/*
 * Renders a small screen off screen and checks its pixels: a panel with a column of three rich
 * text labels and a button. Building the draw list comes first, and the renderer then draws it and
 * reads the frame back. Sample points and search boxes come from the rectangles the layout
 * produced, so the test follows the layout instead of fixed positions. Brightness tells glyphs
 * from the dark panel, and a colour match finds the tagged word.
 */
#include <gtest/gtest.h>

#include "engine/render/Font.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/layout/LayoutElement.h"
#include "engine/ui/layout/VerticalLayoutGroup.h"
#include "engine/ui/widgets/Button.h"
#include "engine/ui/widgets/Image.h"
#include "engine/ui/widgets/Label.h"
#include "tests/engine/render/VisualTest.h"
#include "tests/support/Globals.h"

using namespace engine;
using ui::Color;

namespace {
constexpr Rgba8 kBackground{24, 18, 38, 255};
constexpr Rgba8 kPanel{43, 33, 64, 255};
constexpr Rgba8 kButton{46, 204, 113, 255};
constexpr Rgba8 kGold{255, 215, 0, 255};

// Alpha is not compared. The small default tolerance absorbs rounding in the colour channels.
bool near(Rgba8 a, Rgba8 b, int tolerance = 3) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}
// Text is drawn over the dark panel: anything clearly brighter than it is glyph coverage.
bool lit(Rgba8 p) { return p.r > 120 || p.g > 120 || p.b > 140; }

// The casts drop fractions, so the box is widened to make up for it. With x 10.6, width 20.5 and
// grow 1 it runs from 9 to 32, around a real right edge of 31.1.
RectI pixelBox(const RectF& r, int grow) {
    return {static_cast<int>(r.x) - grow, static_cast<int>(r.y) - grow, static_cast<int>(r.width) + 2 * grow + 1,
            static_cast<int>(r.height) + 2 * grow + 1};
}
}  // namespace

class UiRender : public render_tests::OffscreenGl {
protected:
    void SetUp() override {
        OffscreenGl::SetUp();
        testing_support::resetGlobals();
    }
    void TearDown() override {
        // Globals are reset while the GL fixture is still up, the reverse of the order in SetUp,
        // so scene objects do not outlive it.
        testing_support::resetGlobals();
        OffscreenGl::TearDown();
    }
};

TEST_F(UiRender, LayoutRichTextInThreeLanguagesAndAButton) {
    auto& root = GameObject::create("Canvas");
    root.add<ui::Canvas>(0);
    // The frame drawn below is 540 by 960, exactly half this reference size, so the panel's inset
    // of 60 becomes 30 pixels and the button's height of 160 becomes 80.
    root.add<ui::CanvasScaler>(glm::vec2(1080, 1920), 0.f);

    auto& panelObject = GameObject::create("Panel", &root);
    auto& panel = panelObject.add<ui::Image>(Color::rgba8(kPanel.r, kPanel.g, kPanel.b));
    panel.rect().stretch().inset(60);
    auto& column = panelObject.add<ui::VerticalLayoutGroup>(40.f);
    column.setPadding(ui::Padding(50));
    column.setChildControlSize(true, true);
    // Children are stretched across the column but not along it, so the button keeps the height
    // its layout element asks for.
    column.setChildForceExpand(true, false);

    const char* texts[] = {"¿<b>Dónde</b> está el niño?", "<color=#FFD700>Ação</color> e coração", "Hello, <b>world</b>!"};
    std::vector<ui::Label*> labels;
    for (const char* text : texts) {
        auto& label = GameObject::create("Label", &panelObject).add<ui::Label>(text, 64.f);
        label.setColor(Color::white());
        labels.push_back(&label);
    }
    auto& buttonObject = GameObject::create("Button", &panelObject);
    buttonObject.add<ui::LayoutElement>(-1.f, 160.f);
    auto& buttonImage = buttonObject.add<ui::Image>(Color::rgba8(kButton.r, kButton.g, kButton.b));
    auto& button = buttonObject.add<ui::Button>();
    button.setTargetGraphic(&buttonImage);
    auto& caption = GameObject::create("Caption", &buttonObject).add<ui::Label>("<b>Aceptar</b>", 56.f);
    caption.rect().stretch();
    caption.setAlignment(ui::TextAnchor::MiddleCenter);
    caption.setColor(Color::white());

    // The size must match the one given to beginFrame, and the screen rectangles used below are
    // read only after this call.
    DrawList list = ui::UISystem::buildDrawList({540, 960});
    renderer->beginFrame(540, 960, kBackground);
    renderer->submit(list);
    renderer->endFrame();
    const Image frame = renderer->readPixels();
    saveArtifact(frame, "ui_layout_text_button");

    // The button's colour where the button is (left of its caption).
    const RectF buttonRect = buttonImage.rect().screenRect();
    // The samples sit 8 pixels in from the sides, so a collapsed button has to stop the test here.
    ASSERT_GT(buttonRect.width, 100);
    EXPECT_TRUE(near(frame.pixel(static_cast<int>(buttonRect.x + 8), static_cast<int>(buttonRect.y + buttonRect.height / 2)), kButton));
    EXPECT_TRUE(near(frame.pixel(static_cast<int>(buttonRect.right() - 8), static_cast<int>(buttonRect.bottom() - 4)), kButton));
    EXPECT_TRUE(near(frame.pixel(5, 5), kBackground));
    // The column's spacing of 40 is 20 pixels on the frame, so 10 pixels above the button is bare
    // panel between it and the last label.
    EXPECT_TRUE(near(frame.pixel(static_cast<int>(buttonRect.x + 8), static_cast<int>(buttonRect.y) - 10), kPanel));

    // Each label's text lights pixels inside its own rectangle, and no glyph pixel lies outside
    // the labels and the button.
    std::vector<RectI> textBoxes;
    for (ui::Label* label : labels) {
        const RectI box = pixelBox(label->rect().screenRect(), 1);
        int ink = 0;
        for (int y = box.y; y < box.bottom(); ++y)
            for (int x = box.x; x < box.right(); ++x) ink += lit(frame.pixel(x, y));
        EXPECT_GT(ink, 150) << label->text();
        textBoxes.push_back(box);
    }
    // The button's green of 204 counts as lit, so its rectangle must be among the boxes or its
    // whole face would be stray ink.
    textBoxes.push_back(pixelBox(buttonRect, 1));
    int stray = 0;
    for (int y = 0; y < frame.height(); ++y)
        for (int x = 0; x < frame.width(); ++x) {
            if (!lit(frame.pixel(x, y))) continue;
            bool inside = false;
            for (const RectI& b : textBoxes) inside = inside || b.contains(x, y);
            stray += !inside;
        }
    EXPECT_EQ(stray, 0);

    // The colour tag reached the pixels: gold only in the Portuguese line.
    int gold = 0, goldElsewhere = 0;
    for (int y = 0; y < frame.height(); ++y)
        for (int x = 0; x < frame.width(); ++x) {
            // The wider tolerance takes in slightly blended gold; glyph edges mixed further with
            // the panel are left out. Index 1 below is the second label, the one with the colour
            // tag.
            if (!near(frame.pixel(x, y), kGold, 12)) continue;
            (textBoxes[1].contains(x, y) ? gold : goldElsewhere)++;
        }
    EXPECT_GT(gold, 40);
    EXPECT_EQ(goldElsewhere, 0);
}
