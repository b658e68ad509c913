/*
 * Checks that drawListFingerprint gives the same number for equal draw lists and another one when
 * something in the list, its textures or its materials differs. The Scene struct holds the
 * adjustable parts and build turns them into a list, so a test can change one part, build again
 * and compare the two numbers.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "engine/render/DrawList.h"
#include "engine/render/DrawListFingerprint.h"
#include "engine/render/Texture.h"

using namespace engine;

namespace {

struct Scene {
    std::shared_ptr<Texture> icon = Texture::create(Image(4, 4, Rgba8{10, 20, 30, 255}), "icon");
    // The material is shared by pointer, so a change to it between two builds reaches the
    // fingerprint without any vertex being different.
    std::shared_ptr<DrawMaterial> glow = [] {
        auto material = std::make_shared<DrawMaterial>();
        material->shader = "glow";
        material->floats = {{"uStrength", 0.5f}};
        return material;
    }();
    float x = 10;
    Rgba8 tint{255, 255, 255, 255};
    bool clip = false;

    // A small interface: a panel, an icon, a glowing ring, optionally clipped.
    DrawList build() const {
        DrawList list;
        list.addRect({0, 0, 100, 50}, Rgba8{40, 40, 60, 255});
        // The clip surrounds only the icon and has to be popped before the ring is added, or the
        // ring would be clipped too.
        if (clip) list.pushClip({0, 0, 60, 60});
        list.addQuad({x, 10, 16, 16}, {0, 0, 1, 1}, tint, icon);
        if (clip) list.popClip();
        const DrawVertex ring[3] = {{0, 0, 0, 0, tint}, {8, 0, 1, 0, tint}, {0, 8, 0, 1, tint}};
        const uint32_t indices[3] = {0, 1, 2};
        list.addTriangles(ring, 3, indices, 3, nullptr, glow);
        return list;
    }
};

}  // namespace

TEST(DrawListFingerprint, EqualListsGiveEqualNumbers) {
    Scene scene;
    // The two lists are built separately but share one icon and one material, so equality does not
    // depend on being the same list object.
    EXPECT_EQ(drawListFingerprint(scene.build()), drawListFingerprint(scene.build()));
    EXPECT_NE(drawListFingerprint(scene.build()), drawListFingerprint(DrawList{}));
}

TEST(DrawListFingerprint, EveryChangeOnScreenChangesTheNumber) {
    // Two rows test identity against content: updating the icon keeps the texture object but
    // alters a pixel, while the replacement has the same pixels and name but is a new object. The
    // clip row encloses the whole icon, which spans 10 to 26, so the number changes even though no
    // pixel is cut.
    const struct {
        const char* what;
        std::function<void(Scene&)> change;
    } cases[] = {
        {"an icon moves a pixel", [](Scene& s) { s.x += 1; }},
        {"an icon moves a fraction of a pixel", [](Scene& s) { s.x += 0.25f; }},
        {"a colour fades", [](Scene& s) { s.tint.a = 200; }},
        {"a clip is pushed", [](Scene& s) { s.clip = true; }},
        {"a texture's pixels change", [](Scene& s) { s.icon->update(Image(1, 1, Rgba8{255, 0, 0, 255}), 0, 0); }},
        {"another texture", [](Scene& s) { s.icon = Texture::create(Image(4, 4, Rgba8{10, 20, 30, 255}), "icon"); }},
        {"a material's float", [](Scene& s) { s.glow->setFloat("uStrength", 0.75f); }},
        {"a material's blend", [](Scene& s) { s.glow->blend = DrawBlend::Additive; }},
        {"a material's texture", [](Scene& s) { s.glow->setTexture("uMask", Texture::white()); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Scene scene;
        // Taken before the change, since the icon and material are shared and altered in place.
        // The scene is new for each case, so changes do not add up.
        const uint64_t before = drawListFingerprint(scene.build());
        c.change(scene);
        EXPECT_NE(drawListFingerprint(scene.build()), before);
    }
}

TEST(DrawListFingerprint, TheSameQuadsInAnotherOrderAreAnotherFrame) {
    DrawList a, b;
    a.addRect({0, 0, 10, 10}, Rgba8{255, 0, 0, 255});
    a.addRect({5, 5, 10, 10}, Rgba8{0, 0, 255, 255});
    b.addRect({5, 5, 10, 10}, Rgba8{0, 0, 255, 255});
    b.addRect({0, 0, 10, 10}, Rgba8{255, 0, 0, 255});
    EXPECT_NE(drawListFingerprint(a), drawListFingerprint(b)) << "which one is on top differs";
}
