// The mall camera: its starting pose, the pitch rule, pan, pinch and wheel, the drawer's
// bottom strip, the drag threshold, the mall-tab gate, the revealed-area clamp and easing,
// and the pointer tracker that feeds it from engine events.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/log/Log.h"
#include "engine/render3d/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "mall/camera/MallCameraController.h"
#include "mall/camera/MallPointerTracker.h"
#include "mall/zones/MallZoneService.h"
#include "tests/mall/support/MallZonesFixture.h"

namespace {

using Drevikon::Mall::CameraControl::MallCameraController;
using Drevikon::Mall::CameraControl::MallCameraSettings;
using Drevikon::Mall::CameraControl::MallPointerFrame;
using Drevikon::Mall::CameraControl::MallPointerTracker;
using Drevikon::Mall::CameraControl::MallTouch;
using Drevikon::Mall::MallZoneDefinition;
using Drevikon::Mall::MallZoneGridConfig;
using Drevikon::Mall::MallZoneService;

constexpr float kScreenH = 960.0f;

// The base of the other frame helpers. The screen height has to be filled in because the drawer's
// strip is given as a fraction of it.
MallPointerFrame idle() {
    MallPointerFrame f;
    f.screenHeight = kScreenH;
    return f;
}
// The first frame of a drag counts as pressed and held at once; a drag begins only with such a
// frame.
MallPointerFrame press(glm::vec2 at) {
    auto f = idle();
    f.primaryPressed = f.primaryHeld = true;
    f.primaryPosition = at;
    return f;
}
MallPointerFrame hold(glm::vec2 at) {
    auto f = idle();
    f.primaryHeld = true;
    f.primaryPosition = at;
    return f;
}
// No longer held, but the position still matters: the travel since the last frame is added before
// the drag ends.
MallPointerFrame release(glm::vec2 at) {
    auto f = idle();
    f.primaryReleased = true;
    f.primaryPosition = at;
    return f;
}

// Drives the camera with hand-made frames. HandleInput moves only the targets, while Tick also
// eases the shown pose towards them, so tests of the rules use the first and tests of the movement
// use the second.
class MallCamera : public mall_tests::MallZonesFixture {
protected:
    // The settings and the zone service go in before the step, so the camera starts with them
    // already in place.
    MallCameraController& make(MallCameraSettings settings = {}, MallZoneService* zones = nullptr) {
        auto& object = engine::GameObject::create("MallCamera");
        auto& cam = object.add<MallCameraController>();
        cam.Configure(settings);
        cam.SetZoneService(zones);
        step();
        return cam;
    }
    // Several frames: the easing settles on the targets.
    void settle(MallCameraController& cam, float seconds = 3.0f) {
        // Three seconds come to 180 idle ticks of 1/60 s.
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) cam.Tick(idle(), 1.0f / 60);
    }
};

// The numbers follow from the defaults. Height 37 gives a pitch of 60.2 degrees, and the camera
// stands 37 / tan(60.2°), about 21.19, behind the focus: 9.4 - 21.19 = -11.79.
TEST_F(MallCamera, StartsAtTheDefaultPoseAndWarnsOnceWithoutAZoneService) {
    engine::LogCapture log;
    auto& cam = make();
    EXPECT_FLOAT_EQ(cam.FocusPoint().x, 0.0f);
    EXPECT_NEAR(cam.FocusPoint().z, 9.4f, 1e-5);
    EXPECT_FLOAT_EQ(cam.CurrentHeight(), 37.0f);
    EXPECT_NEAR(cam.GetPitchForHeight(37.0f), 60.2f, 1e-4);
    const glm::vec3 p = cam.transform().position();
    EXPECT_NEAR(p.x, 0.0f, 1e-5);
    EXPECT_NEAR(p.y, 37.0f, 1e-5);
    EXPECT_NEAR(p.z, -11.79f, 0.01f);
    // Two more chances to warn, since both calls go through the bounds again; the count must stay
    // at 1 or the log would fill up every frame.
    cam.ClampFocusToBounds();
    cam.Tick(idle(), 1.0f / 60);
    EXPECT_EQ(log.count(engine::LogLevel::Warning), 1u);
    EXPECT_TRUE(log.contains(engine::LogLevel::Warning, "[MallCamera] Sin MallZoneService con area revelada."));
}

// Checks the position and the rotation together: the ray through the screen's middle has to meet
// the ground, y = 0, at the focus. A wrong angle would miss it even with the right position.
TEST_F(MallCamera, AnEngineCameraOnTheSameObjectLooksStraightAtTheFocus) {
    auto& cam = make();
    auto& view = cam.gameObject().add<engine::Camera>();
    const engine::Ray ray = view.viewportPointToRay({0.5f, 0.5f}, 540.0f / 960.0f);
    // The ray must point down, or the division below would give a point behind the camera or none
    // at all.
    ASSERT_LT(ray.direction.y, 0.0f);
    const float t = -ray.origin.y / ray.direction.y;
    const glm::vec3 ground = ray.origin + ray.direction * t;
    EXPECT_NEAR(ground.x, 0.0f, 1e-3);
    EXPECT_NEAR(ground.z, 9.4f, 1e-3);
    EXPECT_NEAR(std::asin(-ray.direction.y) / MallCameraController::DegToRad, 60.2f, 1e-2);
}

// The pitch runs in a straight line from 50 degrees at height 20 to 68 at height 50 and is held at
// the ends. Height 35 is halfway, so 59; height 37 gives 50 + 17 / 30 * 18 = 60.2.
TEST_F(MallCamera, PitchFollowsTheHeight) {
    auto& cam = make();
    const std::pair<float, float> cases[] = {{20, 50}, {50, 68}, {37, 60.2f}, {10, 50}, {80, 68}, {35, 59}};
    for (const auto& [h, pitch] : cases) EXPECT_NEAR(cam.GetPitchForHeight(h), pitch, 1e-4) << h;
    MallCameraSettings flat;
    // Equal limits leave no range to divide by, so the lower pitch is used for any height.
    flat.minHeight = flat.maxHeight = 30.0f;
    auto& same = make(flat);
    for (float h : {10.0f, 30.0f, 90.0f}) EXPECT_FLOAT_EQ(same.GetPitchForHeight(h), 50.0f) << h;
}

// At the default height a pixel moves the focus 0.03 units, so 100 px give 3. A pinch changes the
// height by 0.075 for each pixel of distance gained or lost: 200 to 300 apart lowers it by 7.5. A
// wheel reading is multiplied by 12.5, so 0.1 lowers it by 1.25.
TEST_F(MallCamera, PanPinchAndWheelMoveTheTargetsByTheRule) {
    struct Case {
        const char* what;
        std::vector<MallPointerFrame> frames;
        float dx, dz, dh;
    };
    MallPointerFrame pinch = idle();
    // The position is where the finger is now and the delta is how it got there, so the earlier
    // distance comes from position minus delta: 150 and 350, which are 200 apart.
    pinch.touches = {MallTouch{{100, 500}, {-50, 0}}, MallTouch{{400, 500}, {50, 0}}};  // 200 -> 300 apart
    MallPointerFrame pinchIn = idle();
    pinchIn.touches = {MallTouch{{150, 500}, {50, 0}}, MallTouch{{350, 500}, {-50, 0}}};  // 300 -> 200 apart
    auto wheel = [](float w) {
        auto f = idle();
        f.wheel = w;
        return f;
    };
    // The tiny wheel reading would move the height by 0.0125, well over the tolerance, so the
    // expected 0 shows that it is ignored. The last case lacks a press, so no drag exists and its
    // position is not used.
    const Case cases[] = {
        // The world follows the finger: the camera faces +z, so its right is -x.
        {"drag 100 px right", {press({100, 500}), hold({200, 500})}, 3.0f, 0.0f, 0.0f},
        {"drag 50 px up", {press({100, 500}), hold({100, 550})}, 0.0f, -1.5f, 0.0f},
        {"the release frame's travel counts", {press({100, 500}), release({150, 500})}, 1.5f, 0.0f, 0.0f},
        {"pinch out", {pinch}, 0.0f, 0.0f, -7.5f},
        {"pinch in", {pinchIn}, 0.0f, 0.0f, 7.5f},
        {"wheel up", {wheel(0.1f)}, 0.0f, 0.0f, -1.25f},
        {"wheel down", {wheel(-0.1f)}, 0.0f, 0.0f, 1.25f},
        {"a tiny wheel reading", {wheel(0.001f)}, 0.0f, 0.0f, 0.0f},
        {"moving without a press", {hold({300, 500})}, 0.0f, 0.0f, 0.0f},
    };
    for (const auto& c : cases) {
        // A new camera for each case, because the targets and the drag state would otherwise carry
        // over.
        auto& cam = make();
        const glm::vec3 focus = cam.TargetFocus();
        const float h = cam.TargetHeight();
        for (const auto& f : c.frames) cam.HandleInput(f);
        EXPECT_NEAR(cam.TargetFocus().x - focus.x, c.dx, 1e-4) << c.what;
        EXPECT_NEAR(cam.TargetFocus().z - focus.z, c.dz, 1e-4) << c.what;
        EXPECT_NEAR(cam.TargetHeight() - h, c.dh, 1e-4) << c.what;
        cam.gameObject().destroy();
    }
}

// The strip covers the lowest 0.4 of 960 px, up to 384. A wheel at y = 100 is inside and at 700
// above it. The position -1, -1 means unknown and still zooms, although its y is below 384.
TEST_F(MallCamera, AWheelOverTheDrawerLeavesTheHeightToTheDrawersList) {
    const struct {
        const char* what;
        glm::vec2 at;
        bool zooms;
    } cases[] = {{"over the drawer", {300, 100}, false}, {"above the drawer", {300, 700}, true}, {"anywhere unknown", {-1, -1}, true}};
    for (const auto& c : cases) {
        auto& cam = make();
        cam.SetBottomUiFraction(0.4f);
        const float h = cam.TargetHeight();
        auto f = idle();
        f.wheel = 0.1f;
        f.wheelPosition = c.at;
        cam.HandleInput(f);
        EXPECT_EQ(cam.TargetHeight() != h, c.zooms) << c.what;
        cam.gameObject().destroy();
    }
}

TEST_F(MallCamera, PanScalesWithHeightButNeverBelowAQuarter) {
    const std::pair<float, float> cases[] = {{20.0f, 20.0f / 37}, {50.0f, 50.0f / 37}, {37.0f, 1.0f}};
    for (const auto& [h, factor] : cases) {
        MallCameraSettings s;
        s.defaultHeight = 37.0f;
        auto& cam = make(s);
        // Turns the wanted height into a wheel reading: for 20, (37 - 20) / 12.5 = 1.36. The
        // height is captured under a new name because C++17 does not let a lambda capture a
        // structured binding directly.
        cam.HandleInput([&, height = h] { auto f = idle(); f.wheel = (37.0f - height) / 12.5f; return f; }());
        ASSERT_NEAR(cam.TargetHeight(), h, 1e-3);
        const float x = cam.TargetFocus().x;
        cam.HandleInput(press({100, 500}));
        cam.HandleInput(hold({110, 500}));
        EXPECT_NEAR(cam.TargetFocus().x - x, 10 * 0.03f * factor, 1e-5) << h;
        cam.gameObject().destroy();
    }
    MallCameraSettings low;
    // A default of 200 makes the ratio fall under the limit: the wheel takes off 180, and 20 / 200
    // is 0.1. The raised maximum is needed, or the default itself would be clamped.
    low.defaultHeight = 200.0f;
    low.maxHeight = 250.0f;
    auto& cam = make(low);
    cam.HandleInput([&] { auto f = idle(); f.wheel = 180.0f / 12.5f; return f; }());
    ASSERT_NEAR(cam.TargetHeight(), 20.0f, 1e-3);
    cam.HandleInput(press({100, 500}));
    cam.HandleInput(hold({110, 500}));
    EXPECT_NEAR(cam.TargetFocus().x, 10 * 0.03f * 0.25f, 1e-5) << "20 / 200 is held at a quarter";
}

// The pinch asks for more than there is room for: 280 px times 0.075 is 21, and 37 - 21 = 16 is
// held at 20. On the way up each frame adds 6.25, so five already reach 50 and the rest push
// against the limit.
TEST_F(MallCamera, HeightStaysBetweenItsLimits) {
    auto& cam = make();
    MallPointerFrame pinch = idle();
    pinch.touches = {MallTouch{{0, 500}, {-400, 0}}, MallTouch{{540, 500}, {400, 0}}};  // 260 -> 540 apart
    cam.HandleInput(pinch);
    EXPECT_FLOAT_EQ(cam.TargetHeight(), 20.0f);
    for (int i = 0; i < 40; ++i) cam.HandleInput([] { auto f = idle(); f.wheel = -0.5f; return f; }());
    EXPECT_FLOAT_EQ(cam.TargetHeight(), 50.0f);
}

// Clamping with the lower limit above the upper one has no sensible result, so the two are put in
// order first. The wheel then works as usual: one reading of 0.1 gives 35.75.
TEST_F(MallCamera, HeightLimitsGivenTheWrongWayRoundAreUsedInOrder) {
    MallCameraSettings crossed;
    crossed.minHeight = 50.0f;
    crossed.maxHeight = 20.0f;
    auto& cam = make(crossed);
    EXPECT_FLOAT_EQ(cam.TargetHeight(), 37.0f) << "37 lies between 20 and 50";
    cam.HandleInput([] { auto f = idle(); f.wheel = 0.1f; return f; }());
    EXPECT_FLOAT_EQ(cam.TargetHeight(), 35.75f);
    for (int i = 0; i < 40; ++i) cam.HandleInput([] { auto f = idle(); f.wheel = 0.5f; return f; }());
    EXPECT_FLOAT_EQ(cam.TargetHeight(), 20.0f);
}

// The distance behind the focus is the height divided by the tangent of the pitch, which is
// endless at 0 degrees. For placing the camera the pitch is therefore held at MinPlacedPitch or
// more.
TEST_F(MallCamera, APitchOfZeroStillPlacesTheCameraAtAFiniteDistance) {
    MallCameraSettings level;
    level.minPitch = level.maxPitch = 0.0f;
    auto& cam = make(level);
    const glm::vec3 p = cam.transform().position();
    EXPECT_TRUE(std::isfinite(p.z));
    EXPECT_NEAR(p.z, 9.4f - 37.0f / std::tan(MallCameraController::MinPlacedPitch * MallCameraController::DegToRad), 1e-2);
    const glm::quat r = cam.transform().rotation();
    EXPECT_TRUE(std::isfinite(r.w) && std::isfinite(r.x));
}

// Exactly 12 px already count as a drag. The travel is split between the hold and the release
// frame, so with 12 the second 6 px must be included on release. IsDragging() ends there, while
// GestureWasDrag() goes on answering for the finished gesture.
TEST_F(MallCamera, TheDragThresholdIsTwelvePixels) {
    const std::pair<float, bool> cases[] = {{5, false}, {11, false}, {11.99f, false}, {12, true}, {30, true}};
    for (const auto& [travel, drag] : cases) {
        auto& cam = make();
        cam.Tick(press({100, 500}), 1.0f / 60);
        cam.Tick(hold({100 + travel / 2, 500}), 1.0f / 60);
        cam.Tick(release({100 + travel, 500}), 1.0f / 60);
        EXPECT_FALSE(cam.IsDragging());
        EXPECT_NEAR(cam.GestureDistance(), travel, 1e-4);
        EXPECT_EQ(cam.GestureWasDrag(), drag) << travel;
        cam.gameObject().destroy();
    }
}

// The first drag is made before the drawer opens and leaves a travel of 30. The press in the strip
// belongs to the drawer, so it must not start a new gesture; otherwise the travel would go back to
// 0.
TEST_F(MallCamera, TheDrawersBottomStripNeitherPansNorResetsTheGesture) {
    auto& cam = make();
    cam.Tick(press({100, 600}), 1.0f / 60);
    cam.Tick(release({130, 600}), 1.0f / 60);
    ASSERT_TRUE(cam.GestureWasDrag());
    cam.SetBottomUiFraction(0.52f);  // the strip ends at 499.2 px
    const glm::vec3 focus = cam.TargetFocus();
    cam.Tick(press({100, 400}), 1.0f / 60);
    cam.Tick(hold({200, 400}), 1.0f / 60);
    cam.Tick(release({200, 400}), 1.0f / 60);
    EXPECT_EQ(cam.TargetFocus(), focus);
    EXPECT_NEAR(cam.GestureDistance(), 30.0f, 1e-4) << "the last drag's travel stands";
    MallPointerFrame pinch = idle();
    // One finger is at 400, under the strip's edge, and the other at 700, above it. A single
    // finger in the strip is enough to stop the zoom.
    pinch.touches = {MallTouch{{100, 400}, {-50, 0}}, MallTouch{{400, 700}, {50, 0}}};
    const float h = cam.TargetHeight();
    cam.Tick(pinch, 1.0f / 60);
    EXPECT_FLOAT_EQ(cam.TargetHeight(), h) << "one finger in the strip";
    // Just 0.8 px above the edge at 499.2, so the drag is accepted.
    cam.Tick(press({100, 500}), 1.0f / 60);
    EXPECT_TRUE(cam.IsDragging()) << "above the strip";
    // The not-a-number case matters because it slips through ordinary comparisons. Both checks
    // below are false for it, so the setter has to replace it.
    for (float f : {-1.0f, 2.0f, std::nanf("")}) {
        cam.SetBottomUiFraction(f);
        EXPECT_GE(cam.BottomUiFraction(), 0.0f);
        EXPECT_LE(cam.BottomUiFraction(), 1.0f);
    }
}

// The primary pointer is still held in the second frame, so it is the number of touches that ends
// the drag. Neither finger moves, which keeps any zoom out of the picture.
TEST_F(MallCamera, ASecondTouchEndsTheDrag) {
    auto& cam = make();
    cam.Tick(press({100, 500}), 1.0f / 60);
    ASSERT_TRUE(cam.IsDragging());
    MallPointerFrame two = hold({100, 500});
    two.touches = {MallTouch{{100, 500}, {0, 0}}, MallTouch{{300, 500}, {0, 0}}};
    cam.Tick(two, 1.0f / 60);
    EXPECT_FALSE(cam.IsDragging());
}

// The wheel sets a target of 37 - 0.4 * 12.5 = 32 without any time passing, so there is still a
// way to ease when the tab closes. That pending movement must wait while hidden and go on once the
// tab is back.
TEST_F(MallCamera, AnotherTabFreezesTheCameraAndEndsTheDrag) {
    auto& cam = make();
    cam.Tick(press({100, 500}), 1.0f / 60);
    cam.HandleInput([] { auto f = idle(); f.wheel = 0.4f; return f; }());
    const glm::vec3 shownPosition = cam.transform().position();
    cam.SetMallTabActive(false);
    EXPECT_FALSE(cam.IsDragging());
    const glm::vec3 focus = cam.TargetFocus();
    const float h = cam.TargetHeight();
    cam.Tick(hold({300, 500}), 1.0f / 60);
    cam.Tick([] { auto f = idle(); f.wheel = 0.1f; return f; }(), 1.0f / 60);
    EXPECT_EQ(cam.TargetFocus(), focus);
    EXPECT_FLOAT_EQ(cam.TargetHeight(), h);
    EXPECT_EQ(cam.transform().position(), shownPosition) << "no easing while hidden";
    cam.SetMallTabActive(true);
    cam.Tick(idle(), 1.0f / 60);
    EXPECT_NE(cam.transform().position(), shownPosition);
}

// Each zone is 20 wide and centred on its cell, so A covers x from -10 to 10 and B from 10 to 30.
// B opens at player level 2, and the step after each level change lets the zone service answer it.
TEST_F(MallCamera, TheFocusIsClampedIntoTheRevealedAreaAndEasesThere) {
    auto& zones = zoneService(MallZoneGridConfig(20.0f, glm::vec3(0.0f), 4.0f,
                                                 {MallZoneDefinition{"A", {0, 0}, 1, "", ""}, MallZoneDefinition{"B", {1, 0}, 2, "", ""}}));
    step();
    ASSERT_TRUE(zones.HasRevealedArea());
    engine::LogCapture log;
    auto& cam = make({}, &zones);
    EXPECT_FALSE(log.contains("[MallCamera]")) << "a revealed area needs no fallback";
    EXPECT_NEAR(cam.FocusPoint().z, 9.4f, 1e-4);
    // Drag far to the right: the world follows, the focus goes to +x and stops at the area's
    // edge, x = 10.
    cam.Tick(press({100, 500}), 1.0f / 60);
    // 2100 px at 0.03 would be 63 units, far beyond the area, so the clamp alone decides where the
    // target stops.
    cam.Tick(hold({2200, 500}), 1.0f / 60);
    cam.Tick(release({2200, 500}), 1.0f / 60);
    EXPECT_FLOAT_EQ(cam.TargetFocus().x, 10.0f);
    user->Level().SetValue(2);  // zone B opens: x now reaches 30
    step();
    cam.Tick(press({100, 500}), 1.0f / 60);
    cam.Tick(hold({2200, 500}), 1.0f / 60);
    EXPECT_FLOAT_EQ(cam.TargetFocus().x, 30.0f);
    settle(cam);
    ASSERT_NEAR(cam.FocusPoint().x, 30.0f, 1e-3);
    user->Level().SetValue(1);  // and closes again
    step();
    EXPECT_FLOAT_EQ(cam.TargetFocus().x, 10.0f) << "the shrink re-clamps the target";
    const float before = cam.FocusPoint().x;
    // One longer frame is enough to see movement but too short to arrive, so the shown focus must
    // lie between the old edge and the new one. The target has jumped; only the view lags.
    cam.Tick(idle(), 0.15f);
    EXPECT_LT(cam.FocusPoint().x, before);
    EXPECT_GT(cam.FocusPoint().x, 10.0f) << "eased, not jumped";
    settle(cam);
    EXPECT_NEAR(cam.FocusPoint().x, 10.0f, 1e-3);
    MallCameraSettings wide;
    // Taking 15 off both sides of -10 to 10 leaves 5 as the lower limit and -5 as the upper. With
    // no room left the focus goes to the area's middle, 0.
    wide.focusInset = 15.0f;  // more than half of the 20-wide area
    auto& inset = make(wide, &zones);
    EXPECT_FLOAT_EQ(inset.TargetFocus().x, 0.0f);
    EXPECT_FLOAT_EQ(inset.TargetFocus().z, 0.0f);
}

// The easing keeps a velocity from frame to frame. Dividing by a time of 0 could spoil it without
// showing at once, so a normal tick follows and its height must be finite and on the way to 35.75.
TEST_F(MallCamera, AFrameWithoutTimeLeavesThePoseAndTheEasingSound) {
    auto& cam = make();
    const glm::vec3 before = cam.transform().position();
    cam.Tick(idle(), 0.0f);  // shown values already on their targets
    EXPECT_EQ(cam.transform().position(), before);
    cam.Tick([] { auto f = idle(); f.wheel = 0.1f; return f; }(), 0.0f);
    EXPECT_FLOAT_EQ(cam.CurrentHeight(), 37.0f) << "no time, no movement";
    cam.Tick(idle(), 1.0f / 60);
    EXPECT_TRUE(std::isfinite(cam.CurrentHeight()));
    EXPECT_LT(cam.CurrentHeight(), 37.0f);
    settle(cam);
    EXPECT_NEAR(cam.CurrentHeight(), 35.75f, 1e-3);
}

// The short settle runs only three ticks, so the reset comes in the middle of the easing. It has
// to clear the velocity along with the pose, or the next tick would carry the camera away from its
// start.
TEST_F(MallCamera, ResetJumpsBackToTheStartingPose) {
    auto& cam = make();
    cam.Tick(press({100, 500}), 1.0f / 60);
    cam.Tick(hold({250, 600}), 1.0f / 60);
    cam.HandleInput([] { auto f = idle(); f.wheel = 0.3f; return f; }());
    settle(cam, 0.05f);
    cam.ResetToDefault();
    // Compares z with the target's own z, so this line says that x and y are 0 and that shown and
    // target agree; the next line fixes the value itself.
    EXPECT_EQ(cam.FocusPoint(), glm::vec3(0.0f, 0.0f, cam.TargetFocus().z));
    EXPECT_NEAR(cam.FocusPoint().z, 9.4f, 1e-5);
    EXPECT_FLOAT_EQ(cam.CurrentHeight(), 37.0f);
    cam.Tick(idle(), 1.0f / 60);
    EXPECT_NEAR(cam.transform().position().z, -11.79f, 0.01f) << "no easing velocity left over";
}

// The source is asked once for each frame, so three steps use up the press, the hold and the
// release in order. After that it goes on with idle frames.
TEST_F(MallCamera, APointerSourceDrivesTheCameraEachFrame) {
    auto& cam = make();
    std::vector<MallPointerFrame> frames = {press({100, 500}), hold({200, 500}), release({200, 500})};
    size_t next = 0;
    cam.SetPointerSource([&] { return next < frames.size() ? frames[next++] : idle(); });
    step(3);
    EXPECT_NEAR(cam.TargetFocus().x, 3.0f, 1e-4);
    EXPECT_TRUE(cam.GestureWasDrag());
    // The source refers to `frames` and `next`, which end with this test while the camera lives on
    // in the fixture, so it has to be taken away first.
    cam.SetPointerSource(nullptr);
}

// Events count y from the top and frames from the bottom, so 160 becomes 960 - 160 = 800; the
// screen size must be known before the first event. EndFrame() hands out the frame and clears what
// belongs to it alone, such as pressed, released and the wheel, but keeps held.
TEST(MallPointerTracker, TurnsEventsIntoYUpFrames) {
    MallPointerTracker tracker;
    tracker.SetScreenSize(540, kScreenH);
    tracker.Handle(engine::InputEvent::pointerDown(engine::kMousePointerId, 100, 160));
    auto f = tracker.EndFrame();
    EXPECT_TRUE(f.primaryPressed && f.primaryHeld);
    EXPECT_FALSE(f.primaryReleased);
    EXPECT_EQ(f.primaryPosition, glm::vec2(100, 800));
    EXPECT_FLOAT_EQ(f.screenHeight, kScreenH);
    EXPECT_FLOAT_EQ(f.screenWidth, 540);
    tracker.Handle(engine::InputEvent::pointerMove(engine::kMousePointerId, 130, 160));
    f = tracker.EndFrame();
    EXPECT_TRUE(f.primaryHeld && !f.primaryPressed);
    EXPECT_EQ(f.primaryPosition, glm::vec2(130, 800));
    f = tracker.EndFrame();
    EXPECT_TRUE(f.primaryHeld) << "held across a quiet frame";
    tracker.Handle(engine::InputEvent::pointerUp(engine::kMousePointerId, 140, 160));
    // One wheel step becomes 0.1, which the camera turns into a height change of 1.25. The event's
    // y of 0 is the top edge, so the frame reports 960.
    tracker.Handle(engine::InputEvent::wheel(0, 0, 0, 1));
    f = tracker.EndFrame();
    EXPECT_TRUE(f.primaryReleased && !f.primaryHeld);
    EXPECT_FLOAT_EQ(f.wheel, 0.1f);
    EXPECT_EQ(f.wheelPosition, glm::vec2(0, kScreenH)) << "where the wheel turned";
    f = tracker.EndFrame();
    EXPECT_FALSE(f.primaryReleased);
    EXPECT_FLOAT_EQ(f.wheel, 0.0f);
    tracker.Handle(engine::InputEvent::pointerDown(engine::kMousePointerId, 1, 1, engine::PointerButton::Right));
    EXPECT_FALSE(tracker.EndFrame().primaryPressed) << "only the first button";
}

// A touch's delta covers the movement since the last EndFrame(), which is what the camera needs to
// work out the earlier distance of a pinch. The pointer that went down first stays primary, so
// lifting the second one reports no release.
TEST(MallPointerTracker, TheFirstTouchIsPrimaryAndTouchesCarryTheirFramesMovement) {
    MallPointerTracker tracker;
    tracker.SetScreenSize(540, kScreenH);
    auto touch = [](engine::InputEvent e) { e.touch = true; return e; };
    tracker.Handle(touch(engine::InputEvent::pointerDown(0, 200, 460)));
    tracker.Handle(touch(engine::InputEvent::pointerDown(1, 300, 460)));
    auto f = tracker.EndFrame();
    ASSERT_EQ(f.touches.size(), 2u);
    EXPECT_EQ(f.primaryPosition, glm::vec2(200, 500));
    tracker.Handle(touch(engine::InputEvent::pointerMove(0, 150, 460)));
    tracker.Handle(touch(engine::InputEvent::pointerMove(1, 350, 460)));
    f = tracker.EndFrame();
    ASSERT_EQ(f.touches.size(), 2u);
    EXPECT_EQ(f.touches[0].delta, glm::vec2(-50, 0));
    EXPECT_EQ(f.touches[1].delta, glm::vec2(50, 0));
    EXPECT_FLOAT_EQ(glm::distance(f.touches[0].position, f.touches[1].position), 200.0f);
    tracker.Handle(touch(engine::InputEvent::pointerUp(1, 350, 460)));
    f = tracker.EndFrame();
    EXPECT_EQ(f.touches.size(), 1u);
    EXPECT_FALSE(f.primaryReleased) << "the second finger is not the primary pointer";
    tracker.Handle(touch(engine::InputEvent::pointerUp(0, 150, 460)));
    EXPECT_TRUE(tracker.EndFrame().primaryReleased);
}

}  // namespace

namespace {

TEST_F(MallCamera, ABuildingFramedAboveTheDrawerShowsInTheMiddleOfTheFreePart) {
    auto& cam = make();
    // The drawer's height must be set first, since the framing works out the target from it.
    cam.SetBottomUiFraction(0.5f);
    const glm::vec3 building(2.0f, 0.0f, 3.0f);
    cam.FrameAboveBottomUi(building, 45.0f);
    // The camera's ray through the middle of the upper half meets the ground at the building.
    const float h = cam.TargetHeight();
    // Works the projection out again independently. The middle of the upper half is 0.5
    // half-heights above the centre, so with a 45 degree view the ray lies atan(tan(22.5°) * 0.5),
    // about 11.7 degrees, above the camera's pitch. At height 37 it would meet the ground about
    // 32.7 ahead of the camera.
    const float pitch = cam.GetPitchForHeight(h) * MallCameraController::DegToRad;
    const glm::vec3 eye = cam.PositionForPose(cam.TargetFocus().x, cam.TargetFocus().z, h);
    const float above = std::atan(std::tan(22.5f * MallCameraController::DegToRad) * 0.5f);
    const float ahead = eye.y / std::tan(pitch - above);
    EXPECT_NEAR(cam.TargetFocus().x, building.x, 1e-4);
    EXPECT_NEAR(eye.z + ahead, building.z, 1e-3);
    EXPECT_LT(cam.TargetFocus().z, building.z) << "the focus stands nearer than the building";
    // Without a drawer the building is the focus itself.
    cam.SetBottomUiFraction(0.0f);
    cam.FrameAboveBottomUi(building, 45.0f);
    EXPECT_NEAR(cam.TargetFocus().z, building.z, 1e-4);
}

// With interface along the top as well, the building shows in the middle of the part between
// the two: in the screen's middle when they are as tall, below it when the top is the taller.
TEST_F(MallCamera, ABuildingFramedBetweenTheTopInterfaceAndTheDrawerShowsInTheMiddleBetweenThem) {
    // One camera serves all the cases, so each framing must replace the target of the one before
    // and not add to it.
    auto& cam = make();
    const glm::vec3 building(2.0f, 0.0f, 3.0f);
    struct Case {
        const char* name;
        float top, bottom;
    } cases[] = {{"top and drawer alike", 0.3f, 0.3f}, {"a tall top, no drawer", 0.2f, 0.0f}, {"a short top, the drawer", 0.2f, 0.52f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cam.SetTopUiFraction(c.top);
        cam.SetBottomUiFraction(c.bottom);
        cam.FrameAboveBottomUi(building, 45.0f);
        // The ray through the middle of the free part, (bottom - top) half-heights above the
        // screen's middle, meets the ground at the building.
        const float h = cam.TargetHeight();
        const float pitch = cam.GetPitchForHeight(h) * MallCameraController::DegToRad;
        const glm::vec3 eye = cam.PositionForPose(cam.TargetFocus().x, cam.TargetFocus().z, h);
        // With 0.2 at the top and 0.52 at the bottom, the free part runs from 0.52 to 0.8 and its
        // middle is 0.66. That is 0.16 of the screen above the centre, or 0.32 half-heights, the
        // same as bottom - top. For a top without a drawer the value is -0.2, and the ray points
        // more steeply down.
        const float above = std::atan(std::tan(22.5f * MallCameraController::DegToRad) * (c.bottom - c.top));
        EXPECT_NEAR(eye.z + eye.y / std::tan(pitch - above), building.z, 1e-3);
        EXPECT_NEAR(cam.TargetFocus().x, building.x, 1e-4);
    }
    // The top fraction is held to 0 to 1 like the bottom one; not-a-number counts as no interface
    // at all.
    cam.SetTopUiFraction(std::nanf(""));
    EXPECT_EQ(cam.TopUiFraction(), 0.0f);
    cam.SetTopUiFraction(3.0f);
    EXPECT_EQ(cam.TopUiFraction(), 1.0f);
}

}  // namespace
