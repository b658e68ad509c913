// Frames drawn in part over the kept picture must be, pixel for pixel, the frame drawn whole.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "engine/render/DrawMaterial.h"
#include "engine/render/RetainedFrame.h"
#include "tests/engine/render/VisualTest.h"

using engine::DrawList;
using engine::Image;
using engine::RectF;
using engine::RetainedFrame;
using engine::Rgba8;

namespace {

constexpr int kWidth = 270;
constexpr int kHeight = 480;
constexpr Rgba8 kClear{24, 18, 38, 255};

// A world under the interface (a few blended bands standing in for the 3D pass), a picture
// drawn into a render target and shown by the interface, and an interface of overlapping
// translucent panels with a pulsing glow, a moving badge and an additive sparkle.
struct Scene {
    float worldShift = 0;
    float glow = 0.8f;
    float badgeX = 180;
    uint8_t pictureShade = 90;
    std::optional<engine::RectI> reach;  // the world drawn only here (nothing: everywhere)
    std::shared_ptr<engine::RenderTarget> picture;
    // Made once for each scene, so successive interface lists refer to the same material object
    // instead of a new one every frame.
    std::shared_ptr<const engine::DrawMaterial> additive = [] {
        auto material = std::make_shared<engine::DrawMaterial>();
        material->blend = engine::DrawBlend::Additive;
        return material;
    }();

    DrawList world() const {
        DrawList list;
        if (reach) list.pushClip(*reach);
        // Twelve bands of 40 fill the height of 480 exactly. A positive shift moves them down and
        // leaves a strip of the clear colour at the top.
        for (int band = 0; band < 12; ++band)
            list.addRect({0, worldShift + band * 40.f, kWidth, 40},
                         Rgba8{static_cast<uint8_t>(40 + band * 15), 90, static_cast<uint8_t>(200 - band * 12), 160});
        return list;
    }
    DrawList pictureContent() const {
        DrawList list;
        list.addRect({8, 8, 48, 48}, Rgba8{pictureShade, 200, 120, 255});
        return list;
    }
    DrawList interface() const {
        DrawList list;
        list.addRect({0, 0, kWidth, 44}, Rgba8{30, 30, 60, 230});
        list.addRect({12, 60, 240, 160}, Rgba8{250, 250, 250, 120});
        // The glow is turned into an alpha value, so 0.55 becomes 140. A pulse therefore changes
        // only this panel and what shows through it.
        list.addRect({20, 70, 120, 90}, Rgba8{255, 210, 90, static_cast<uint8_t>(std::lround(glow * 255))});
        list.pushClip({16, 230, 220, 60});
        list.addRect({badgeX, 240, 50, 50}, Rgba8{220, 40, 60, 200});
        list.popClip();
        if (picture) list.addQuad({30, 300, 96, 96}, {0, 0, 1, 1}, {255, 255, 255, 255}, picture->texture());
        const engine::DrawVertex sparkle[4] = {{150, 310, 0, 0, {90, 60, 20, 255}},
                                               {200, 320, 1, 0, {90, 60, 20, 255}},
                                               {190, 380, 1, 1, {90, 60, 20, 255}},
                                               {140, 370, 0, 1, {90, 60, 20, 255}}};
        const uint32_t quad[6] = {0, 1, 2, 0, 2, 3};
        list.addTriangles(sparkle, 4, quad, 6, nullptr, additive);
        list.addRect({0, kHeight - 60.f, kWidth, 60}, Rgba8{30, 30, 60, 240});
        return list;
    }
};

class RetainedFrames : public render_tests::OffscreenGl {
protected:
    void SetUp() override {
        OffscreenGl::SetUp();
        // A failed ASSERT in the base SetUp only returns from that function, so without this check
        // the code below would go on with a renderer that may not exist.
        if (HasFatalFailure()) return;
        scene.picture = renderer->createRenderTarget(64, 64);
        ASSERT_NE(scene.picture, nullptr);
        frame = std::make_unique<RetainedFrame>(*renderer);
    }
    void TearDown() override {
        // The retained frame refers to the renderer and the picture was made by it, so both are
        // let go before the base class takes the renderer down.
        frame.reset();
        scene.picture.reset();
        OffscreenGl::TearDown();
    }

    void drawPicture() {
        // This also runs as a callback from inside the retained frame's draw, so the target in use
        // at that moment is remembered and put back at the end.
        const auto shown = renderer->renderTarget();
        renderer->setRenderTarget(scene.picture);
        renderer->beginFrame(64, 64, {10, 10, 10, 255});
        renderer->submit(scene.pictureContent());
        renderer->endFrame();
        renderer->setRenderTarget(shown);
    }
    RetainedFrame::World world() {
        // The fingerprint must change whenever the world's drawing does. The shift fills the low
        // bits and the height of the reach the bits from 32 up, so a shift of 7 seen in a reach
        // 150 high gives 7001 + (150 << 32), and neither part can hide a change in the other.
        RetainedFrame::World w;
        // As the 3D world's: the place a camera is seen in is part of what it draws.
        w.frameFingerprint = static_cast<uint64_t>(scene.worldShift * 1000) + 1 +
                             (scene.reach ? (static_cast<uint64_t>(scene.reach->height) << 32) : 0);
        w.frameReach = scene.reach;
        w.targetFingerprint = [this](const engine::Texture&) { return std::optional<uint64_t>(scene.pictureShade); };
        w.drawTargets = [this] { drawPicture(); };
        // Submits without beginning a frame, so it has to be called while one is open. The
        // callback for the targets, by contrast, begins and ends a frame of its own.
        w.drawFrame = [this] { renderer->submit(scene.world()); };
        return w;
    }
    Image retained() {
        frame->draw(kWidth, kHeight, kClear, world(), scene.interface());
        return renderer->readPixels();
    }
    // The reference picture. The render target is drawn first because the interface samples it,
    // then the world and the interface go over it in one ordinary frame.
    Image drawnWhole() {
        drawPicture();
        renderer->beginFrame(kWidth, kHeight, kClear);
        renderer->submit(scene.world());
        renderer->submit(scene.interface());
        renderer->endFrame();
        return renderer->readPixels();
    }
    static int differing(const Image& a, const Image& b) {
        // Images of different sizes give -1, which can never pass for the expected 0.
        if (a.width() != b.width() || a.height() != b.height()) return -1;
        int count = 0;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x)
                if (!(a.pixel(x, y) == b.pixel(x, y))) ++count;
        return count;
    }

    Scene scene;
    std::unique_ptr<RetainedFrame> frame;
};

}  // namespace

TEST_F(RetainedFrames, APartialRedrawIsPixelForPixelTheWholeRedraw) {
    struct Step {
        const char* name;
        std::function<void(Scene&)> change;
        bool partial;
    };
    // The steps build on each other, so their order matters. After a change all over, the next
    // frame is expected whole as well, since the kept picture has to be filled again, and only the
    // one after it is partial. A world confined to a reach can move and still be drawn in part.
    const std::vector<Step> steps = {
        {"first frame", [](Scene&) {}, false},
        {"still", [](Scene&) {}, true},
        {"the glow pulses", [](Scene& s) { s.glow = 0.55f; }, true},
        {"the badge moves inside its clip", [](Scene& s) { s.badgeX = 120; }, true},
        {"the picture's target draws anew", [](Scene& s) { s.pictureShade = 200; }, true},
        {"glow, badge and picture at once", [](Scene& s) { s.glow = 0.9f, s.badgeX = 60, s.pictureShade = 30; }, true},
        {"the world moves", [](Scene& s) { s.worldShift = 7; }, false},
        {"the glow over the moved world, drawn whole into the picture again", [](Scene& s) { s.glow = 0.3f; }, false},
        {"and again", [](Scene& s) { s.glow = 0.7f; }, true},
        {"the world seen only above a sheet", [](Scene& s) { s.reach = engine::RectI{0, 0, kWidth, 150}; }, false},
        {"the world moves above the sheet, drawn whole into the picture again", [](Scene& s) { s.worldShift = 11; },
         false},
        {"the world moves above the sheet", [](Scene& s) { s.worldShift = 13; }, true},
        {"and the glow with it", [](Scene& s) { s.worldShift = 21, s.glow = 0.2f; }, true},
        {"the sheet rises", [](Scene& s) { s.worldShift = 22, s.reach = engine::RectI{0, 0, kWidth, 100}; }, true},
        {"the world seen whole moves", [](Scene& s) { s.worldShift = 30, s.reach.reset(); }, false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.change(scene);
        // The counters run on over all steps, so each step looks at the difference it makes.
        const long partialBefore = frame->stats().partialFrames;
        const Image shown = retained();
        EXPECT_EQ(frame->stats().partialFrames - partialBefore, step.partial ? 1 : 0);
        // A partial frame in which nothing changed may draw no pixels at all. Otherwise it must
        // stay below half the picture, 270 * 480 / 2 = 64800; the reach of 270 x 150 covers 40500.
        if (step.partial && frame->stats().lastDrawnPixels > 0) {
            EXPECT_LT(frame->stats().lastDrawnPixels, kWidth * kHeight / 2);
        }
        const Image whole = drawnWhole();
        EXPECT_EQ(differing(shown, whole), 0) << "pixels that differ from the frame drawn whole";
        // The name is a plain char pointer, so the other side is made a std::string to compare the
        // text and not the addresses.
        if (step.name == std::string("glow, badge and picture at once")) saveArtifact(shown, "retained_frame_partial");
    }
}

TEST_F(RetainedFrames, AWorldMovingAllOverLetsThePicturesGoAndTheyComeBackWhenTheWorldStops) {
    retained();
    scene.glow = 0.5f;
    retained();
    EXPECT_TRUE(frame->holdsPictures());
    for (int i = 0; i < RetainedFrame::kDirectFramesBeforeRelease; ++i) {
        // The shift starts at 0 and takes a new value on each pass, so no two frames in a row show
        // the same world.
        scene.worldShift = static_cast<float>(i + 1);
        EXPECT_EQ(differing(retained(), drawnWhole()), 0) << i;
    }
    EXPECT_FALSE(frame->holdsPictures());
    const long partial = frame->stats().partialFrames;
    // With the world at rest, this frame fills the pictures again and is not itself partial. The
    // glow change after it can then be drawn in part, which is why the count rises by exactly one.
    retained();
    scene.glow = 0.25f;
    EXPECT_EQ(differing(retained(), drawnWhole()), 0);
    EXPECT_EQ(frame->stats().partialFrames, partial + 1) << "drawn in part again once the world stood still";
    EXPECT_TRUE(frame->holdsPictures());
}

TEST_F(RetainedFrames, AskedForAWholeFrameOrANewSizeItDrawsEverything) {
    retained();
    const long whole = frame->stats().wholeFrames;
    scene.glow = 0.4f;
    // A change of glow alone would allow a partial frame. The last argument asks for a whole one
    // all the same.
    frame->draw(kWidth, kHeight, kClear, world(), scene.interface(), true);
    EXPECT_EQ(frame->stats().wholeFrames, whole + 1);
    EXPECT_EQ(differing(renderer->readPixels(), drawnWhole()), 0);
    // Ten pixels wider, so a picture kept at the old size cannot serve and everything is drawn
    // again.
    frame->draw(kWidth + 10, kHeight, kClear, world(), scene.interface());
    EXPECT_EQ(frame->stats().wholeFrames, whole + 2) << "another size";
    EXPECT_EQ(renderer->readPixels().width(), kWidth + 10);
}
