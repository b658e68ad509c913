/*
 * Checks how FrameDamage works out which parts of the screen need redrawing. It remembers the last
 * list it was given, so every test first feeds it a frame to compare with, then changes something
 * and looks at the rectangles from the next update. A result is either whole, or a short list of
 * rectangles that must cover each change and leave distant, still areas alone.
 */
#include <gtest/gtest.h>

#include "engine/render/FrameDamage.h"

using engine::DrawList;
using engine::FrameDamage;
using engine::RectF;
using engine::RectI;
using engine::Rgba8;
using engine::Texture;

namespace {

constexpr RectI kScreen{0, 0, 400, 300};
constexpr Rgba8 kRed{255, 0, 0, 255};
constexpr Rgba8 kBlue{0, 0, 255, 255};

// One rectangle has to contain the whole area; an area covered only by two rectangles together
// counts as not covered. That is stricter than drawing needs but simple to check.
bool covers(const FrameDamage::Result& damage, const RectI& rect) {
    for (const RectI& r : damage.rects)
        if (r.intersect(rect) == rect) return true;
    return false;
}
// Any shared pixel is enough, which makes this the test for areas that must stay out of the
// damage.
bool touches(const FrameDamage::Result& damage, const RectI& rect) {
    for (const RectI& r : damage.rects)
        if (!r.intersect(rect).empty()) return true;
    return false;
}

// A still screen of a few panels, a changing part given by the case.
struct Screen {
    Rgba8 glow{255, 255, 255, 200};
    float badgeX = 300;
    bool extra = false;
    RectI clip{0, 0, 400, 300};
    std::shared_ptr<Texture> icon;
    std::shared_ptr<Texture> picture;

    DrawList build() const {
        DrawList list;
        list.addRect({0, 0, 400, 40}, kBlue);
        list.addRect({10, 50, 100, 100}, glow);
        if (extra) list.addRect({150, 60, 20, 20}, kRed);
        // Wraps only the badge, so a narrower clip leaves the other panels as they were.
        list.pushClip(clip);
        list.addRect({badgeX, 200, 30, 30}, kRed);
        list.popClip();
        if (icon) list.addQuad({200, 100, 32, 32}, {0, 0, 1, 1}, {255, 255, 255, 255}, icon);
        if (picture) list.addQuad({20, 200, 64, 64}, {0, 0, 1, 1}, {255, 255, 255, 255}, picture);
        list.addRect({0, 260, 400, 40}, kBlue);
        return list;
    }
};

}  // namespace

TEST(FrameDamage, TheFirstFrameAndANewSizeAreWholeAndAStillFrameHasNoDamage) {
    FrameDamage damage;
    const Screen screen;
    EXPECT_TRUE(damage.update(screen.build(), kScreen, {}).whole);
    const FrameDamage::Result still = damage.update(screen.build(), kScreen, {});
    EXPECT_FALSE(still.whole);
    EXPECT_TRUE(still.rects.empty());
    // The new screen has the same area as the old one with its sides swapped, so comparing pixel
    // counts would miss the change.
    EXPECT_TRUE(damage.update(screen.build(), {0, 0, 300, 400}, {}).whole) << "another size";
    EXPECT_FALSE(damage.update(screen.build(), {0, 0, 300, 400}, {}).whole);
    damage.forget();
    EXPECT_TRUE(damage.update(screen.build(), {0, 0, 300, 400}, {}).whole) << "forgotten";
}

TEST(FrameDamage, OnlyWhatChangedIsDamagedAndAllOfIt) {
    struct Case {
        const char* name;
        std::function<void(Screen&)> change;
        std::vector<RectI> changed;  // must be covered
        std::vector<RectI> still;    // must stay untouched
        std::function<void(Screen&)> before = {};
    };
    const auto icon = Texture::create(engine::Image(4, 4, kRed), "icon");
    // A move damages both the old and the new place, as the old one must be repainted. The extra
    // quad goes in before later ones, yet the bottom panel must not count as changed just because
    // its place in the list shifted. In the clip case the badge spans 295 to 325 but is cut at
    // 310, which leaves 15 px to cover and nothing from 312 on.
    const std::vector<Case> cases = {
        {"a colour", [](Screen& s) { s.glow.a = 120; }, {{10, 50, 100, 100}}, {{0, 0, 400, 40}, {300, 200, 30, 30}}},
        {"a move", [](Screen& s) { s.badgeX = 250; }, {{250, 200, 30, 30}, {300, 200, 30, 30}}, {{10, 50, 100, 100}}},
        {"a quad more", [](Screen& s) { s.extra = true; }, {{150, 60, 20, 20}}, {{0, 0, 400, 40}, {0, 262, 400, 38}}},
        {"a clip cuts the change", [](Screen& s) { s.badgeX = 295; }, {{295, 200, 15, 30}}, {{312, 190, 40, 50}},
         [](Screen& s) { s.clip = {0, 0, 310, 300}; }},
        {"an icon's pixels", [&](Screen&) { icon->update(engine::Image(1, 1, kBlue), 0, 0); }, {{200, 100, 32, 32}},
         {{10, 50, 100, 100}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Screen screen;
        screen.icon = icon;
        // Runs ahead of the first frame, so the clip is part of both frames and is not itself the
        // change.
        if (c.before) c.before(screen);
        FrameDamage damage;
        // This result is the whole screen and is dropped; the call only sets the frame to compare
        // with.
        damage.update(screen.build(), kScreen, {});
        c.change(screen);
        const FrameDamage::Result result = damage.update(screen.build(), kScreen, {});
        ASSERT_FALSE(result.whole);
        for (const RectI& r : c.changed) EXPECT_TRUE(covers(result, r)) << r.x << "," << r.y;
        for (const RectI& r : c.still) EXPECT_FALSE(touches(result, r)) << r.x << "," << r.y;
        EXPECT_LE(result.rects.size(), FrameDamage::kMaxRects);
    }
}

TEST(FrameDamage, ARenderTargetIsDamagedWheneverItsPixelsChangedAndOnlyThen) {
    Screen screen;
    // The pixels of this texture live on the GPU, so FrameDamage relies on the callback to learn
    // whether they changed.
    screen.picture = Texture::createGpuOnly(64, 64, "picture");
    FrameDamage damage;
    bool moved = false;
    int asked = 0;
    const auto changed = [&](const Texture& texture) {
        ++asked;
        EXPECT_EQ(&texture, screen.picture.get());
        return moved;
    };
    damage.update(screen.build(), kScreen, changed);
    EXPECT_TRUE(damage.update(screen.build(), kScreen, changed).rects.empty());
    moved = true;
    // Counts the questions of the next frame alone. The picture's quad is two triangles, so asking
    // per triangle would give 2.
    asked = 0;
    const FrameDamage::Result result = damage.update(screen.build(), kScreen, changed);
    EXPECT_TRUE(covers(result, {20, 200, 64, 64}));
    EXPECT_FALSE(touches(result, {10, 50, 100, 100}));
    EXPECT_EQ(asked, 1) << "asked once a frame, not per triangle";
    // Nobody to ask: its pixels may change at any time.
    EXPECT_TRUE(covers(damage.update(screen.build(), kScreen, {}), {20, 200, 64, 64}));
}

TEST(FrameDamage, ManyScatteredChangesStayAFewRectangles) {
    FrameDamage damage;
    // The red value is frame * 7 + i, so from frame 0 to 1 each square changes by 7 while its
    // position stays the same. The largest value is 46, well within a byte.
    const auto build = [](int frame) {
        DrawList list;
        for (int i = 0; i < 40; ++i)
            list.addRect({static_cast<float>(i * 10), static_cast<float>((i * 37) % 280), 4, 4},
                         Rgba8{static_cast<uint8_t>(frame * 7 + i), 0, 0, 255});
        return list;
    };
    damage.update(build(0), kScreen, {});
    const FrameDamage::Result result = damage.update(build(1), kScreen, {});
    ASSERT_FALSE(result.whole);
    // Forty separate squares exceed the limit, so neighbours have to be joined, and the loop below
    // makes sure that none is lost on the way. Square 8, for example, lies at x = 80 and y = 296 %
    // 280 = 16.
    EXPECT_LE(result.rects.size(), FrameDamage::kMaxRects);
    for (int i = 0; i < 40; ++i) EXPECT_TRUE(covers(result, {i * 10, (i * 37) % 280, 4, 4})) << i;
}
