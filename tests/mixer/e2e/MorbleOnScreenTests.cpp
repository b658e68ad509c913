// A creature from a gene string, offscreen on the software renderer: built, recoloured, its
// parts in place, walking and then finishing a one-off clip. The pictures go to
// $PELLUCINE_TEST_ARTIFACTS.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <stdexcept>
#include <tuple>

#include "engine/loop/FrameLoop.h"
#include "engine/render/RenderTarget.h"
#include "engine/render3d/Camera.h"
#include "engine/render3d/SkinnedMeshRenderer.h"
#include "engine/resources/Resources.h"
#include "mixer/catalog/MorbleColorParser.h"
#include "mixer/factory/MorbleAvatarRenderer.h"
#include "mixer/factory/MorbleCharacter3D.h"
#include "mixer/factory/MorbleFactory.h"
#include "mixer/factory/OutlinePostProcessRendererFeature.h"
#include "tests/engine/render3d/Render3DFixture.h"
#include "tests/support/TempDir.h"

using namespace Halvane::MorbleMixer3D;
using engine::GameObject;
using engine::Image;
using engine::Rgba8;

namespace {

// A Normal body in colour 22 (the first Bird colour) with Bird eyes, a Beast mouth, Plant ears of
// skin 1 (their add-on gives them the shiny material), a Reptile horn, an Aquatic back and a
// Bug tail.
const char* const Genes =
    "0x10000000000000000000000000000000000000080440220100000000000000000000008c006003000000001404a0250100000010008004000000000404202101";

// Fixture for pixel tests of whole creatures. SetUp loads the shipped catalogue, installs it as
// the default factory that MorbleCharacter3D builds through, and places a light and a square
// camera. A test then builds a creature, runs frames with Step, takes a picture and judges it with
// the counting helpers, mostly by comparing two pictures from the same camera. Thresholds are
// fractions of the picture, so they scale with Size.
class MorbleOnScreen : public render3d_tests::Render3DGl {
protected:
    void SetUp() override {
        Render3DGl::SetUp();
        // A fatal assertion in the base SetUp returns from that function alone, so the check here
        // keeps the rest from running without a renderer.
        if (HasFatalFailure()) return;
        engine::Resources::setRoot(testing_support::resourcesDir());
        renderer3d->ambientColor = glm::vec3(0.35f, 0.35f, 0.4f);
        factory = MorbleFactory::Load();
        ASSERT_TRUE(factory) << "the shipped catalogue did not load";
        // FromGenes and FromDescriptor take no factory and build through the installed default, so
        // this has to come before a test makes a character.
        MorbleFactory::SetDefault(factory);
        addLight();
        camera = &addCamera({0.f, 0.75f, 2.2f}, Size);
        camera->lookAt({0.f, 0.45f, 0.f});
    }
    void TearDown() override {
        // The character goes first, while the engine that holds its root, meshes and materials is
        // still up.
        character.reset();
        Render3DGl::TearDown();
    }

    // Time moves only by the amount given here, so clip positions repeat from run to run: 12
    // frames at the default rate are 0.2 seconds.
    void Step(int frames, float seconds = 1.f / 60) {
        for (int i = 0; i < frames; ++i) {
            clock->advance(seconds);
            engine::FrameLoop::tick();
        }
    }
    // Projects a world point to a pixel of a Size by Size picture. The aspect is 1 because that
    // picture is square, and a viewport position of 0.5 lands on pixel 96. The point has to lie
    // within the view, since nothing is clamped.
    glm::ivec2 PixelOf(const glm::vec3& world) const {
        const glm::vec3 v = camera->worldToViewportPoint(world, 1.f);
        return {static_cast<int>(v.x * Size), static_cast<int>(v.y * Size)};
    }
    // Turns a 0 to 1 colour into bytes, rounding to nearest: 0.5 becomes 127.5 + 0.5 = 128. The
    // alpha of the expected colour is not used; 255 takes its place.
    static bool Near(Rgba8 p, const glm::vec4& colour, int tolerance) {
        return render3d_tests::near(p, Rgba8{static_cast<uint8_t>(colour.r * 255.f + 0.5f), static_cast<uint8_t>(colour.g * 255.f + 0.5f),
                                             static_cast<uint8_t>(colour.b * 255.f + 0.5f), 255},
                                    tolerance);
    }
    // The inset trims that many pixels from all four sides. With Size / 4 = 48 the middle 96 by 96
    // pixels of a 192 picture are tested.
    static int Count(const Image& image, const std::function<bool(Rgba8)>& test, int inset = 0) {
        int n = 0;
        for (int y = inset; y < image.height() - inset; ++y)
            for (int x = inset; x < image.width() - inset; ++x) n += test(image.pixel(x, y)) ? 1 : 0;
        return n;
    }
    // Counts pixels that are not exactly equal, with no tolerance, so zero means the same picture.
    // The pixels are walked in storage order, which makes the count meaningful for pictures of
    // equal size.
    static int Differing(const Image& a, const Image& b) {
        int n = 0;
        for (size_t i = 0; i < a.pixels().size() && i < b.pixels().size(); ++i) n += a.pixels()[i] == b.pixels()[i] ? 0 : 1;
        return n;
    }
    static bool Background(Rgba8 p) { return render3d_tests::near(p, render3d_tests::kBackground, 2); }
    // Doubles as a framing check: a creature that reached a corner, or a background drawn wrongly,
    // would fail here.
    void ExpectBackgroundCorners(const Image& image) {
        for (const auto& [x, y] : {std::pair{0, 0}, {Size - 1, 0}, {0, Size - 1}, {Size - 1, Size - 1}})
            EXPECT_TRUE(render3d_tests::pixelIs(image, x, y, render3d_tests::kBackground, 2));
    }

    static constexpr int Size = 192;
    std::shared_ptr<MorbleFactory> factory;
    engine::Camera* camera = nullptr;
    std::unique_ptr<MorbleCharacter3D> character;
};

}  // namespace

TEST_F(MorbleOnScreen, ACreatureFromGenesWalksFinishesAnAttackAndShowsItsColoursAndParts) {
    const MorbleDescriptor descriptor = MorbleDescriptor::FromGenes(Genes);
    // The genes have to decode to the body and colour that the later checks are built on, so a
    // mismatch stops the test here.
    ASSERT_EQ(descriptor.body, MorbleBodyType::Normal);
    ASSERT_EQ(descriptor.colorVariant, 22);
    const MorbleColorVariant* colour = factory->Catalog().FindColor(22);
    ASSERT_NE(colour, nullptr);
    const glm::vec4 primary = MorbleColorParser::ParseCatalogColor(colour->primary1);
    engine::LogCapture log;  // every shader compiles, every model and clip is found

    character = MorbleCharacter3D::FromGenes(Genes);  // merged meshes, as by default
    ASSERT_TRUE(character);
    GameObject* root = character->Root();
    ASSERT_NE(root->find("MorbleMergedRenderer_0"), nullptr);
    bool shiny = false;
    // Shiny comes from the ears' add-on, so one such material among those the character owns shows
    // that the add-on was applied.
    for (const auto& m : character->OwnedMaterials()) shiny |= m->shaderName() == "Morble/Shiny";
    EXPECT_TRUE(shiny);
    Step(1);

    // The same body without its parts, for comparison.
    MorbleDescriptor bare = descriptor;
    // Body and colour stay the same, so differences between the two pictures come from the parts.
    bare.parts.clear();
    auto plain = MorbleCharacter3D::FromDescriptor(bare);
    ASSERT_TRUE(plain);
    // Both creatures stand at the same spot, so the full one is hidden while the bare one is
    // pictured.
    root->setActive(false);
    const Image bareImage = renderShown(*camera, "mixer_morble_bare");
    root->setActive(true);
    // Letting the character go destroys its root at the end of the frame, hence the step before
    // the next picture.
    plain.reset();
    Step(1);

    const Image rest = renderShown(*camera, "mixer_morble_rest");
    ExpectBackgroundCorners(rest);
    // Recoloured: the gene's primary colour covers the lit body, in the middle of the picture.
    const int primaryPixels = Count(rest, [&](Rgba8 p) { return Near(p, primary, 4); }, Size / 4);
    // 192 * 192 / 40 is 921 pixels, about a tenth of the 9216 in the middle that are counted.
    EXPECT_GT(primaryPixels, Size * Size / 40) << "the body does not show the primary colour";
    EXPECT_EQ(Count(bareImage, [&](Rgba8 p) { return Near(p, glm::vec4(1.f), 2); }), 0)
        << "a surface shows the catalogue's uncoloured white";

    // Parts in place: both eyes and the mouth show at their joints, in their own colours, where
    // the bare body shows skin; the ears and the horn widen the silhouette.
    for (const char* part : {"S00_Bird01_L1_Eye_Eye_L", "S00_Bird01_L1_Eye_Eye_R", "S00_Beast00_L1_Mouth_Mouth_M"}) {
        SCOPED_TRACE(part);
        GameObject* object = root->findDeep(part);
        ASSERT_NE(object, nullptr);
        // The part's own origin is projected, so a part hung on the wrong joint is looked for
        // where it really is; the comparisons below then fail if it is hidden there or shows body
        // colour.
        const glm::ivec2 at = PixelOf(object->transform().position());
        const Rgba8 p = rest.pixel(at.x, at.y);
        EXPECT_FALSE(Background(p));
        // The tolerance is wider than the 4 used for counting body pixels, so a slightly shaded
        // body colour is not taken for a part.
        EXPECT_FALSE(Near(p, primary, 12));
        EXPECT_NE(p, bareImage.pixel(at.x, at.y));
    }
    const int withParts = Count(rest, [](Rgba8 p) { return !Background(p); });
    const int bodyOnly = Count(bareImage, [](Rgba8 p) { return !Background(p); });
    // The parts have to add more than 192 * 192 / 100 = 368 pixels to the silhouette; parts lying
    // wholly in front of the body would add none.
    EXPECT_GT(withParts, bodyOnly + Size * Size / 100);

    // Walking moves the body.
    const auto player = character->Playable();
    ASSERT_TRUE(player->Play("Walk", {}, true));
    Step(12);
    const Image walking = renderShown(*camera, "mixer_morble_walk");
    // More than 192 changed pixels are asked for, so a few flickering edge pixels would not pass
    // as movement.
    EXPECT_GT(Differing(walking, rest), Size);
    ExpectBackgroundCorners(walking);

    // A once clip completes, then the last frame holds.
    int completions = 0;
    // Added while Walk is still looping. Play then replaces Walk, and the checks on the name and
    // on a single completion show that a replaced loop is not reported as completed.
    player->AddCompletedListener([&](const std::string& name) {
        EXPECT_EQ(name, "AttackHead");
        ++completions;
    });
    bool finished = false;
    ASSERT_TRUE(player->Play("AttackHead", {}, false, [&] { finished = true; }));
    const float length = player->GetDuration("AttackHead");
    ASSERT_GT(length, 0.f);
    // The cast drops a part frame and the three extra frames make up for it: a clip of 0.99
    // seconds gives 59 + 3 = 62 frames, about 1.03 seconds.
    Step(static_cast<int>(length * 60.f) + 3);
    EXPECT_TRUE(finished);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(player->CurrentTrack(), nullptr);
    const Image after = renderShown(*camera, "mixer_morble_after_attack");
    ExpectBackgroundCorners(after);
    // The same threshold as at rest, so the body is still in view and coloured after the clip has
    // ended.
    EXPECT_GT(Count(after, [&](Rgba8 p) { return Near(p, primary, 4); }, Size / 4), Size * Size / 40);
    EXPECT_EQ(log.count(engine::LogLevel::Warning) + log.count(engine::LogLevel::Error), 0u);
}

TEST_F(MorbleOnScreen, CreaturesFromRandomGenesShowTheirPartsNotABareBody) {
    // The seed is fixed and the standard defines this generator's output, so the same four gene
    // strings come up in each run.
    std::mt19937_64 rng(99);
    const char* const hex = "0123456789abcdef";
    for (int round = 0; round < 4; ++round) {
        std::string genes = "0x";
        // 128 hex digits make 512 bits, the same length as the hand-written genes above.
        for (int digit = 0; digit < 128; ++digit) genes.push_back(hex[rng() % 16]);
        SCOPED_TRACE(genes);
        engine::LogCapture log;
        MorbleDescriptor bare = MorbleDescriptor::FromGenes(genes);
        bare.parts.clear();
        auto plain = MorbleCharacter3D::FromDescriptor(bare);
        ASSERT_TRUE(plain);
        Step(1);
        const Image bareImage = renderShown(*camera, "mixer_morble_random_bare_" + std::to_string(round));
        // The bare body is let go before the full creature is built, and the step after that build
        // ends the frame, so they do not share a picture.
        plain.reset();

        character = MorbleCharacter3D::FromGenes(genes);
        ASSERT_TRUE(character);
        Step(1);
        const Image image = renderShown(*camera, "mixer_morble_random_" + std::to_string(round));
        ExpectBackgroundCorners(image);
        // The parts cover much of the face and stand out of the body.
        EXPECT_GT(Differing(image, bareImage), Size * Size / 80);
        EXPECT_EQ(log.count(engine::LogLevel::Warning) + log.count(engine::LogLevel::Error), 0u);
        // Clears the scene for the next round, whose first picture must show a bare body alone.
        character.reset();
    }
}

// The outline the game installs on its 3D renderer: a line just outside the creature's
// silhouette, nothing on the open background, and nothing at all with the pass off or on a
// preview camera.
TEST_F(MorbleOnScreen, TheOutlinePassRingsACreaturesSilhouetteOnlyWhileItIsOn) {
    character = MorbleCharacter3D::FromGenes(Genes);
    ASSERT_TRUE(character);
    Step(1);
    // Taken before the pass is installed; it is the reference for the ring, for the preview camera
    // and for the picture after removal.
    const Image off = renderShown(*camera, "mixer_outline_off");
    engine::LogCapture log;
    auto pass = OutlinePostProcessRendererFeature::Install(*renderer3d);
    ASSERT_TRUE(pass->material());
    const Image on = renderShown(*camera, "mixer_outline_on");
    EXPECT_EQ(log.count(engine::LogLevel::Error), 0u);
    EXPECT_EQ(renderer3d->lastStats().fullScreenDraws, 1);

    // Background pixels of the plain picture, by their distance to the creature.
    const auto nearCreature = [&](int x, int y, int reach) {
        // True if a creature pixel lies within a square of the given reach: 1 looks at 3 by 3
        // pixels, 3 at 7 by 7. Clamping keeps the search inside the picture at its edges.
        for (int dy = -reach; dy <= reach; ++dy)
            for (int dx = -reach; dx <= reach; ++dx) {
                const int px = std::clamp(x + dx, 0, Size - 1), py = std::clamp(y + dy, 0, Size - 1);
                if (!Background(off.pixel(px, py))) return true;
            }
        return false;
    };
    const auto dark = [](Rgba8 p) { return p.r < 40 && p.g < 40 && p.b < 40; };
    int ring = 0, ringDark = 0, farChanged = 0;
    for (int y = 0; y < Size; ++y)
        for (int x = 0; x < Size; ++x) {
            if (!Background(off.pixel(x, y))) continue;
            // Background touching the creature belongs to the ring and background more than 3
            // pixels away must not change. Pixels 2 or 3 away count for neither, which leaves room
            // for a thicker or softened line.
            if (nearCreature(x, y, 1)) {
                ++ring;
                ringDark += dark(on.pixel(x, y)) ? 1 : 0;
            } else if (!nearCreature(x, y, 3)) {
                farChanged += on.pixel(x, y) == off.pixel(x, y) ? 0 : 1;
            }
        }
    // Without a ring of some size, the comparison with half of it would say little.
    ASSERT_GT(ring, 100);
    EXPECT_GT(ringDark, ring / 2) << "the silhouette is outlined";
    EXPECT_EQ(farChanged, 0) << "the open background stays as it was";

    // Settings show on the next frame.
    pass->settings().outlineColor = {1.f, 0.f, 0.f, 1.f};
    const Image red = renderShown(*camera, "mixer_outline_red");
    EXPECT_GT(Count(red, [](Rgba8 p) { return p.r > 200 && p.g < 40 && p.b < 40; }), ring / 2);

    camera->preview = true;
    const Image preview = renderShown(*camera);
    // With the pass still installed, the preview picture must match the reference exactly, and the
    // draw count below shows that the pass did not run.
    EXPECT_EQ(Differing(preview, off), 0);
    EXPECT_EQ(renderer3d->lastStats().fullScreenDraws, 0);
    camera->preview = false;

    ASSERT_TRUE(renderer3d->removePostPass(*pass));
    EXPECT_EQ(Differing(renderShown(*camera), off), 0);
}

// A portrait of the first creature of the initial pool, as the creature screens show one.
TEST_F(MorbleOnScreen, TheAvatarRendererDrawsOnlyTheCreatureIntoItsOwnTargetAndLeavesItsHeading) {
    const char* const starter =
        "0x10001c0e0710410000000010000088080020001001410004302000100042081050400010000100081080001000008004002000100"
        "142801400a";
    character = MorbleCharacter3D::FromGenes(starter);
    ASSERT_TRUE(character);
    GameObject* root = character->Root();
    // A turned creature makes the check on the heading mean something: a renderer that reset the
    // rotation to zero would be noticed.
    root->transform().setLocalEulerDegrees({0, 30, 0});
    const glm::quat heading = root->transform().localRotation();
    addCube("Elsewhere", {0.f, 0.75f, 0.f}, solid({0, 1, 0, 1}), 5.f);  // in front of the scene's camera only
    Step(1);

    MorbleAvatarRenderer avatar(character.get());
    std::shared_ptr<engine::RenderTarget> target;
    // The target is passed in empty and filled by Render; later calls hand the same pointer back
    // in, to be drawn to again or replaced.
    ASSERT_TRUE(avatar.Render(*renderer3d, *renderer, target));
    ASSERT_TRUE(target);
    EXPECT_EQ(target->width(), 128);
    EXPECT_EQ(target->height(), 128);
    EXPECT_EQ(root->transform().localRotation(), heading);
    const Image picture = shown(*target);
    saveArtifact(picture, "mixer_avatar_starter");
    const auto black = [](Rgba8 p) { return p.r < 8 && p.g < 8 && p.b < 8; };
    const auto green = [](Rgba8 p) { return p.g > 150 && p.r < 60 && p.b < 60; };
    EXPECT_EQ(Count(picture, green), 0) << "only the creature is drawn";
    for (const auto& [x, y] : {std::pair{0, 0}, {127, 0}, {0, 127}, {127, 127}})
        EXPECT_TRUE(black(picture.pixel(x, y))) << "a transparent background, shown over black";
    const int creature = Count(picture, [&](Rgba8 p) { return !black(p); });
    // The creature has to cover between 1638 and 14745 of the 16384 pixels, so neither a speck nor
    // a filled picture passes.
    EXPECT_GT(creature, 128 * 128 / 10);
    EXPECT_LT(creature, 128 * 128 * 9 / 10);

    // A hidden part is still drawn.
    ASSERT_FALSE(avatar.Renderers().empty());
    avatar.Renderers().back()->gameObject().setActive(false);
    ASSERT_TRUE(avatar.Render(*renderer3d, *renderer, target));
    EXPECT_EQ(Differing(shown(*target), picture), 0);
    avatar.Renderers().back()->gameObject().setActive(true);

    // Another size remakes the target; a wide picture spans half the height.
    MorbleAvatarRenderParams wide;
    wide.width = 256;
    ASSERT_TRUE(avatar.Render(*renderer3d, *renderer, target, wide));
    EXPECT_EQ(target->width(), 256);
    EXPECT_EQ(target->height(), 128);
    saveArtifact(shown(*target), "mixer_avatar_wide");

    for (const auto& [w, h, text] : {std::tuple{0, 128, "Render width cannot be zero!"},
                                     {-4, 128, "Render width cannot be zero!"},
                                     {128, 0, "Render height cannot be zero!"},
                                     {128, -1, "Render height cannot be zero!"}}) {
        SCOPED_TRACE(text);
        MorbleAvatarRenderParams bad;
        bad.width = w;
        bad.height = h;
        // Holds the old target, so the check after the refusal can show that the caller's pointer
        // was not replaced or cleared.
        auto before = target;
        try {
            avatar.Render(*renderer3d, *renderer, target, bad);
            ADD_FAILURE() << "not refused";
        } catch (const std::invalid_argument& e) {
            EXPECT_STREQ(e.what(), text);
        }
        EXPECT_EQ(target, before);
    }
    EXPECT_THROW(MorbleAvatarRenderer(nullptr), std::invalid_argument);

    // A renderer destroyed since the last picture is not drawn from a stale pointer.
    const size_t before = avatar.Renderers().size();
    // At least two renderers are needed, so that one is left to draw after the last is destroyed.
    ASSERT_GT(before, 1u);
    avatar.Renderers().back()->gameObject().destroyImmediate();
    ASSERT_TRUE(avatar.Render(*renderer3d, *renderer, target));
    // The expected list is gathered from the root with inactive objects included, as hidden parts
    // are drawn too.
    EXPECT_EQ(avatar.Renderers().size(), root->getAllInChildren<engine::SkinnedMeshRenderer>(true).size());
    EXPECT_LT(avatar.Renderers().size(), before);

    // A rebuilt character is collected anew.
    character->ApplyGenes(Genes);
    ASSERT_NE(character->Root(), root);
    ASSERT_TRUE(avatar.Render(*renderer3d, *renderer, target));
    ASSERT_FALSE(avatar.Renderers().empty());
    for (auto* r : avatar.Renderers()) {
        // Climbs from the renderer towards the scene root. The walk ends at null if the new root
        // is not among its ancestors, as for a renderer left from the old one.
        const GameObject* o = &r->gameObject();
        while (o && o != character->Root()) o = o->parent();
        EXPECT_TRUE(o) << "a renderer of the new root";
    }
    avatar.Dispose();
}
