/*
 * Casts rays into small scenes of box colliders and checks which object is reported, at what
 * distance, and which colliders are passed over. Each test places its boxes through the box
 * helper, calls Physics::raycast, and reads the optional result directly or by name through
 * hitName. The expected distances follow from the box centres: a box reaches half its size either
 * way, so its front face lies nearer than its position.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include <glm/gtc/quaternion.hpp>

#include "engine/physics/Physics.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "tests/support/Globals.h"

using namespace engine;

namespace {

// An empty component that exists to be looked up by type from an object further down the
// hierarchy.
class Marker : public Component {};

class RayCasts : public testing_support::FreshGlobals {
protected:

    // The extent goes into the collider's size and not into the transform, which leaves the scale
    // free for a test to change. The returned reference points into the new object and must not be
    // used once that object is destroyed.
    static BoxCollider& box(const std::string& name, glm::vec3 at, glm::vec3 size = glm::vec3(1.f), int layer = 0,
                            GameObject* parent = nullptr) {
        auto& o = GameObject::create(name, parent);
        o.transform().setPosition(at);
        o.setLayer(layer);
        auto& c = o.add<BoxCollider>();
        c.size = size;
        return c;
    }
    // Gives "none" both for a miss and for a hit whose object has since gone, so a test that must
    // tell these apart checks the optional itself.
    static std::string hitName(const std::optional<RaycastHit>& hit) {
        return hit && hit->gameObject() ? hit->gameObject()->name() : std::string("none");
    }
};

}  // namespace

TEST_F(RayCasts, ReportTheNearestBoxWithPointNormalAndDistance) {
    box("Far", {0.f, 0.f, -10.f});
    box("Near", {0.f, 0.f, -5.f}, {2.f, 2.f, 2.f});
    // The direction has length 3, yet the distance must come out in world units: the near box is 2
    // deep around z = -5, so its front face is at -4. The far box is created first, so creation
    // order cannot give the right answer.
    const auto hit = Physics::raycast({0.f, 0.f, 0.f}, {0.f, 0.f, -3.f});
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hitName(hit), "Near");
    EXPECT_FLOAT_EQ(hit->distance, 4.f);
    EXPECT_FLOAT_EQ(hit->point.z, -4.f);
    EXPECT_FLOAT_EQ(hit->normal.z, 1.f);
}

TEST_F(RayCasts, SkipSwitchedOffInactiveMaskedAndTooFarColliders) {
    // With unit boxes the front faces are 1.5, 3.5 and 7.5 from the origin, in the order A, B, C.
    BoxCollider& a = box("A", {0.f, 0.f, -2.f}, glm::vec3(1.f), 0);
    BoxCollider& b = box("B", {0.f, 0.f, -4.f}, glm::vec3(1.f), 3);
    box("C", {0.f, 0.f, -8.f}, glm::vec3(1.f), 5);
    const glm::vec3 origin(0.f), forward(0.f, 0.f, -1.f);
    struct Case {
        const char* what;
        uint32_t mask;
        float distance;
        bool aOn, bActive;
        const char* expected;
    };
    // Every row states both switches, so none depends on what the row before left behind. The
    // range row stops at 7, half a unit short of C's face at 7.5.
    const Case cases[] = {
        {"all on", Physics::AllLayers, 100.f, true, true, "A"},
        {"A switched off", Physics::AllLayers, 100.f, false, true, "B"},
        {"A off, B's object inactive", Physics::AllLayers, 100.f, false, false, "C"},
        {"mask of layer 3 only", Physics::layerBit(3), 100.f, true, true, "B"},
        {"mask of layers 3 and 5, B inactive", Physics::layerBit(3) | Physics::layerBit(5), 100.f, true, false, "C"},
        {"nothing in range", Physics::layerBit(5), 7.f, true, true, "none"},
        {"empty mask", 0u, 100.f, true, true, "none"},
        {"A switched back on", Physics::AllLayers, 100.f, true, true, "A"},
    };
    for (const Case& c : cases) {
        a.setEnabled(c.aOn);
        b.gameObject().setActive(c.bActive);
        EXPECT_EQ(hitName(Physics::raycast(origin, forward, c.distance, c.mask)), c.expected) << c.what;
    }
}

TEST_F(RayCasts, FollowTheBoxesTurnAndScale) {
    // A 1 x 1 x 4 box turned 90 degrees about y lies along x: a ray down the z axis 1.5 to the
    // side hits it; scaled by 2 along its own z it reaches further.
    BoxCollider& c = box("Beam", {0.f, 0.f, -5.f}, {1.f, 1.f, 4.f});
    // The turn swaps the extents: x now spans -2 to 2 and the front face is at -5 + 0.5 = -4.5. A
    // ray at x = 1.5 therefore hits after 4.5, while one at x = 3 passes by.
    c.transform().setRotation(glm::angleAxis(glm::radians(90.f), glm::vec3(0.f, 1.f, 0.f)));
    const auto side = Physics::raycast({1.5f, 0.f, 0.f}, {0.f, 0.f, -1.f});
    ASSERT_TRUE(side.has_value());
    EXPECT_NEAR(side->distance, 4.5f, 1e-4f);
    EXPECT_NEAR(side->normal.z, 1.f, 1e-4f);
    EXPECT_FALSE(Physics::raycast({3.f, 0.f, 0.f}, {0.f, 0.f, -1.f}).has_value());
    // The scale applies along the box's own z, which now points along world x, so the half length
    // grows from 2 to 4 and covers x = 3.
    c.transform().setLocalScale({1.f, 1.f, 2.f});
    EXPECT_TRUE(Physics::raycast({3.f, 0.f, 0.f}, {0.f, 0.f, -1.f}).has_value());
}

TEST_F(RayCasts, ARayFromInsideABoxGoesOnToTheNext) {
    // This box spans -2 to 2 on each axis, so the ray starts inside it, and its far wall must not
    // count as a hit.
    box("Around", {0.f, 0.f, 0.f}, glm::vec3(4.f));
    box("Beyond", {0.f, 0.f, -6.f});
    EXPECT_EQ(hitName(Physics::raycast({0.f, 0.f, 0.f}, {0.f, 0.f, -1.f})), "Beyond");
}

TEST_F(RayCasts, ADegenerateRayHitsNothing) {
    box("A", {0.f, 0.f, -2.f});
    // A zero direction cannot be normalised, NaN spoils each comparison it enters, and a negative
    // range leaves no room for a hit. All three must end as a plain miss although a box stands
    // straight ahead.
    EXPECT_FALSE(Physics::raycast({0.f, 0.f, 0.f}, {0.f, 0.f, 0.f}).has_value());
    EXPECT_FALSE(Physics::raycast({0.f, 0.f, 0.f}, {NAN, 0.f, -1.f}).has_value());
    EXPECT_FALSE(Physics::raycast({0.f, 0.f, 0.f}, {0.f, 0.f, -1.f}, -1.f).has_value());
}

TEST_F(RayCasts, AHitOnAChildFindsTheComponentOnItsAncestor) {
    auto& plot = GameObject::create("Plot");
    plot.add<Marker>();
    auto& model = GameObject::create("Model", &plot);
    // The wall hangs two levels below the marker, so the lookup has to climb past its direct
    // parent.
    box("Wall", {0.f, 0.f, -3.f}, glm::vec3(1.f), 0, &model);
    const auto hit = Physics::raycast({0.f, 0.f, 0.f}, {0.f, 0.f, -1.f});
    ASSERT_TRUE(hit.has_value());
    ASSERT_NE(hit->gameObject(), nullptr);
    EXPECT_NE(hit->gameObject()->getInParent<Marker>(), nullptr);
}

TEST_F(RayCasts, ADestroyedColliderIsNoLongerHit) {
    BoxCollider& c = box("Gone", {0.f, 0.f, -2.f});
    auto hit = Physics::raycast({0.f, 0.f, 0.f}, {0.f, 0.f, -1.f});
    ASSERT_TRUE(hit.has_value());
    // The hit is kept across the destruction to show that it notices its object is gone; c itself
    // is dead from here on.
    c.gameObject().destroyImmediate();
    EXPECT_EQ(hit->gameObject(), nullptr) << "the old hit does not dangle";
    EXPECT_FALSE(Physics::raycast({0.f, 0.f, 0.f}, {0.f, 0.f, -1.f}).has_value());
}
