// Taps on the 3D mall: tap against drag, interface hits, fog, building and ground taps, the
// drawer and card they open and where the avatar walks. The ray cast is a small fake over
// boxes, as the mall's colliders are.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/log/Log.h"
#include "engine/render3d/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/UI.h"
#include "mall/camera/MallCameraController.h"
#include "mall/drawer/MallBuildingsDrawerToggle.h"
#include "mall/drawer/MallBuildingsDrawerUI.h"
#include "mall/drawer/MallBuildingsPanelUI.h"
#include "mall/input/MallWorldInputController.h"
#include "mall/plots/MallBuildingPlot.h"
#include "mall/zones/MallZoneService.h"
#include "tests/mall/support/MallServiceFixture.h"

namespace {

using Drevikon::Configs::Progression::MallTycoonUnlocksConfig;
using Drevikon::Configs::Progression::TycoonBuildingData;
using Drevikon::Configs::Progression::TycoonBuildingUpgradeData;
using Drevikon::Mall::MallBuildingPlot;
using Drevikon::Mall::MallBuildingService;
using Drevikon::Mall::MallZoneDefinition;
using Drevikon::Mall::MallZoneGridConfig;
using Drevikon::Mall::MallZoneService;
using Drevikon::Mall::CameraControl::MallCameraController;
using Drevikon::Mall::CameraControl::MallPointerFrame;
using Drevikon::Mall::UI::MallBuildingsDrawerParts;
using Drevikon::Mall::WorldInput::IMallAvatarMover;
using Drevikon::Mall::WorldInput::IMallRayCaster;
using Drevikon::Mall::WorldInput::IMallShopDirectory;
using Drevikon::Mall::WorldInput::MallRayHit;
using Drevikon::Mall::WorldInput::MallShopEntrance;
using Drevikon::Mall::WorldInput::MallWorldInputController;

// The portrait screen size, shared by the UI system, every pointer frame and the projection in
// screenOf. All three must agree, or a computed tap would land beside the world point it was meant
// for.
constexpr float kW = 540.0f, kH = 960.0f;
// The id ties three things together: the ninth row of the building table, the plot and the shop
// directory. A tap resolves its card and its entrance through this one string.
constexpr const char* kTailor = "Building_09_Tailor_Shop";

// Axis-aligned boxes on layers; the nearest entry point along the ray wins.
class BoxRayCaster final : public IMallRayCaster {
public:
    // Corners are in world space and fixed when the box is added, so moving the object later does
    // not move its box. The object is only pointed to, not owned.
    struct Box {
        engine::GameObject* object;
        glm::vec3 min, max;
    };
    // Slab test: for each axis the ray lies between two planes over a range of t, and the box is
    // hit where the three ranges overlap. A ray from (0, 10, 0) straight down at the ground box
    // gets t = 11 and 10 on y, swapped to 10..11, so the hit is at t = 10, the point (0, 0, 0).
    std::optional<MallRayHit> Raycast(const engine::Ray& ray, float maxDistance, uint32_t layerMask) override {
        std::optional<MallRayHit> best;
        float bestT = maxDistance;
        for (const Box& b : boxes) {
            if (!(layerMask & engine::Camera::layerBit(b.object->layer()))) continue;
            // Starting the range at 0 drops boxes behind the origin, and a ray that starts inside
            // a box hits at its own origin. Starting the end at maxDistance drops boxes beyond
            // reach.
            float t0 = 0.0f, t1 = maxDistance;
            bool miss = false;
            for (int a = 0; a < 3 && !miss; ++a) {
                // A ray parallel to the slab never crosses its planes, and dividing by a component
                // near zero would give infinities or NaN. It misses only if its origin is outside
                // the slab; otherwise this axis sets no limit.
                if (std::abs(ray.direction[a]) < 1e-8f) {
                    miss = ray.origin[a] < b.min[a] || ray.origin[a] > b.max[a];
                    continue;
                }
                float n = (b.min[a] - ray.origin[a]) / ray.direction[a], f = (b.max[a] - ray.origin[a]) / ray.direction[a];
                // With a negative direction the far plane comes out first, so the two are put in
                // order before they narrow the range.
                if (n > f) std::swap(n, f);
                t0 = std::max(t0, n);
                t1 = std::min(t1, f);
                miss = t0 > t1;
            }
            // At equal distance the box later in the list wins, because of the <=.
            if (!miss && t0 <= bestT) {
                bestT = t0;
                best = MallRayHit{b.object, ray.origin + ray.direction * t0};
            }
        }
        // Recorded for misses too, so a test can tell a ray that hit nothing from a ray that was
        // never cast.
        lastMaxDistance = maxDistance;
        lastMask = layerMask;
        ++casts;
        return best;
    }
    std::vector<Box> boxes;
    float lastMaxDistance = 0.0f;
    uint32_t lastMask = 0;
    int casts = 0;
};

// The two kinds of walk go to separate lists, so a test can check that a tap led to a shop
// entrance and not also to a plain point.
struct RecordingAvatar final : IMallAvatarMover {
    void MoveTo(glm::vec3 p) override { moves.push_back(p); }
    void MoveToShopEntrance(glm::vec3 entrance, glm::vec3 facing) override { shops.push_back({entrance, facing}); }
    std::vector<glm::vec3> moves;
    std::vector<std::pair<glm::vec3, glm::vec3>> shops;
};

struct Shops final : IMallShopDirectory {
    std::vector<MallShopEntrance> ShopDestinations() const override { return list; }
    std::vector<MallShopEntrance> list;
};

// An idle frame: only the screen size is set and the button fields keep their defaults. gesture
// adds the button state on top, and settleCamera uses it as it is.
MallPointerFrame frame() {
    MallPointerFrame f;
    f.screenWidth = kW;
    f.screenHeight = kH;
    return f;
}

class WorldInput : public mall_tests::MallServiceFixture {
protected:
    void SetUp() override {
        MallServiceFixture::SetUp();
        engine::ui::UISystem::setScreenSize({kW, kH});
        Drevikon::Mall::UI::RegisterMallDrawerTemplates();
        table = std::make_shared<MallTycoonUnlocksConfig>();
        // Only the ninth building gets the tailor's id; the others are "Building_1" and so on. The
        // ninth of ten cards lies far enough down the list that showing it needs a scroll.
        for (int i = 1; i <= 10; ++i) {
            TycoonBuildingUpgradeData u;
            u.UpgradeLevel = 1;
            u.GoldCost = 10;
            const std::string id = i == 9 ? kTailor : "Building_" + std::to_string(i);
            table->Buildings.push_back({id, id, "", 1, {u}});
        }
        makeService(table);
        // The ground: a large flat box; a tailor plot at (0, 0, 12) with its collider on a child.
        auto& ground = engine::GameObject::create("Ground");
        // The top face is at y = 0, so a ground tap returns a hit point with y = 0.
        caster.boxes.push_back({&ground, {-500, -1, -500}, {500, 0, 500}});
        auto& plotObject = engine::GameObject::create("Plot_09");
        plotObject.transform().setPosition({0, 0, 12});
        plotObject.add<MallBuildingPlot>().SetupPlot(kTailor, 9, 1);
        // The collider belongs to the child, so a hit reports "Body" and the controller has to
        // find the plot above it. The front face is at z = 9, three units before the plot's own
        // position at z = 12.
        auto& body = engine::GameObject::create("Body", &plotObject);
        caster.boxes.insert(caster.boxes.begin(), {&body, {-3, 0, 9}, {3, 5, 15}});
        auto& emptyPlot = engine::GameObject::create("Plot_Empty");
        emptyPlot.transform().setPosition({-8, 0, 5});
        emptyPlot.add<MallBuildingPlot>().SetupPlot("", 11, 0);
        // The top of this box is at y = 3, which lets a test tell a hit on the empty plot from one
        // on the ground at 0.
        caster.boxes.insert(caster.boxes.begin(), {&emptyPlot, {-10, 0, 4}, {-6, 3, 6}});

        auto& camObject = engine::GameObject::create("MallCamera");
        camera = &camObject.add<engine::Camera>();
        controller = &camObject.add<MallCameraController>();
        step();
        parts = Drevikon::Mall::UI::BuildMallBuildingsDrawer(engine::ui::createCanvas("MallCanvas", 10), controller);
        step();
        // The tailor's entrance at z = 8.5 differs from the body's front at z = 9, so the avatar's
        // target shows whether the directory or the hit point was used. The Building_1 entry would
        // expose a lookup that just takes the first shop.
        shops.list = {{"Building_1", {5, 0, 5}, {0, 0, 1}}, {kTailor, {0, 0, 8.5f}, {0, 0, 1}}};
    }
    MallWorldInputController& makeInput(bool withController = true, bool withCamera = true, bool withDrawer = true) {
        auto& object = engine::GameObject::create("WorldInput");
        // The object stays inactive until all fields and helpers are set, so the component is not
        // activated half configured. Tests that expect a message about a missing field start their
        // log capture before calling makeInput.
        object.setActive(false);
        auto& input = object.add<MallWorldInputController>();
        MallWorldInputController::Fields f;
        f.camera3DBase = withCamera ? camera : nullptr;
        f.cameraController = withController ? controller : nullptr;
        f.drawerToggle = withDrawer ? parts.toggle : nullptr;
        f.buildingsPanel = withDrawer ? parts.panel : nullptr;
        f.logHits = true;
        input.Configure(f);
        input.SetRayCaster(&caster);
        input.SetAvatar(&avatar);
        input.SetShopDirectory(&shops);
        object.setActive(true);
        return input;
    }
    // The y-up screen point where a world point shows.
    glm::vec2 screenOf(glm::vec3 world) const {
        // Viewport y runs downwards here while pointer positions run upwards, hence the flip. A
        // viewport point (0.5, 0.25) becomes (270, 720) on the 540 x 960 screen.
        const glm::vec3 v = camera->worldToViewportPoint(world, kW / kH);
        return {v.x * kW, (1.0f - v.y) * kH};
    }
    // A press at `at`, a move of `travel` pixels to the right, and the release there; the camera
    // reads each frame before the world input.
    void gesture(MallWorldInputController& input, glm::vec2 at, float travel = 0.0f) {
        auto press = frame();
        press.primaryPressed = press.primaryHeld = true;
        press.primaryPosition = at;
        auto hold = frame();
        hold.primaryHeld = true;
        hold.primaryPosition = at + glm::vec2(travel, 0);
        auto release = frame();
        release.primaryReleased = true;
        release.primaryPosition = hold.primaryPosition;
        for (const auto& f : {press, hold, release}) {
            // The order matters on the release frame: without a camera controller the input takes
            // no release for a tap, so the controller must have seen the same frame first.
            controller->Tick(f, 1.0f / 60);
            input.Tick(f);
        }
    }
    // The screen point is worked out anew for each tap, so a world point stays correct after a
    // drag or an opened drawer has moved the camera.
    void tap(MallWorldInputController& input, glm::vec3 world) { gesture(input, screenOf(world)); }
    // Idle frames until the camera has eased to its targets.
    void settleCamera() {
        // The limit of 600 frames, ten seconds at 60 Hz, keeps a camera that never arrives from
        // hanging the test; the caller's own check then fails instead.
        for (int i = 0; i < 600 && glm::distance(controller->FocusPoint(), controller->TargetFocus()) > 1e-3f; ++i)
            controller->Tick(frame(), 1.0f / 60);
    }

    std::shared_ptr<MallTycoonUnlocksConfig> table;
    // Inputs hold pointers to the caster, avatar and shops, so a test may change boxes or shops
    // after makeInput and the next tap uses the new content.
    BoxRayCaster caster;
    RecordingAvatar avatar;
    Shops shops;
    engine::Camera* camera = nullptr;
    MallCameraController* controller = nullptr;
    MallBuildingsDrawerParts parts;
};

TEST_F(WorldInput, AGroundTapWalksTheAvatarThere) {
    auto& input = makeInput();
    tap(input, {4, 0, 2});
    ASSERT_EQ(avatar.moves.size(), 1u);
    EXPECT_NEAR(avatar.moves[0].x, 4.0f, 0.05f);
    EXPECT_NEAR(avatar.moves[0].z, 2.0f, 0.05f);
    EXPECT_FALSE(parts.toggle->IsOpen()) << "the ground opens nothing";
    // makeInput leaves the distance and layer settings alone, so these two checks pin the
    // defaults.
    EXPECT_FLOAT_EQ(caster.lastMaxDistance, 300.0f);
    EXPECT_EQ(caster.lastMask, engine::Camera::EverythingMask);
}

TEST_F(WorldInput, ADragIsNoTapButFivePixelsOfTravelIs) {
    auto& input = makeInput();
    gesture(input, screenOf({4, 0, 2}), 30.0f);
    EXPECT_TRUE(avatar.moves.empty()) << "a 30 px drag walks nobody";
    EXPECT_NE(controller->TargetFocus().x, 0.0f) << "and moves the camera";
    // The limit between tap and drag lies somewhere from 5 to 30 pixels. The count of one below
    // also proves that the earlier drag added no walk.
    gesture(input, screenOf({4, 0, 2}), 5.0f);
    EXPECT_EQ(avatar.moves.size(), 1u);
}

TEST_F(WorldInput, ABuildingTapOpensTheDrawerAtItsCardAndWalksToTheEntrance) {
    auto& input = makeInput();
    engine::LogCapture log;
    tap(input, {0, 2, 9});  // the front of the tailor's body, a child of the plot
    EXPECT_TRUE(parts.toggle->IsOpen());
    EXPECT_FLOAT_EQ(controller->BottomUiFraction(), 0.52f);
    ASSERT_EQ(avatar.shops.size(), 1u);
    EXPECT_EQ(avatar.shops[0].first, glm::vec3(0, 0, 8.5f));
    EXPECT_TRUE(avatar.moves.empty());
    EXPECT_TRUE(log.contains("[MallWorldInput] Impacto en 'Body' @ ("));
    step(2);
    // The position counts down from 1 at the top of the list, so a value below 0.6 means the panel
    // really scrolled.
    EXPECT_LT(parts.scroll->verticalNormalizedPosition(), 0.6f) << "scrolled down to the ninth card";
    const auto card = parts.panel->CardFor(kTailor)->gameObject().get<engine::ui::RectTransform>()->screenRect();
    const auto view = parts.scroll->viewport().screenRect();
    EXPECT_GE(card.y, view.y - 1);
    EXPECT_LE(card.bottom(), view.bottom() + 1);
}

TEST_F(WorldInput, ABuildingWithoutAShopGoesToTheHitPointAndAnEmptyPlotIsGround) {
    // With no entrance listed, the walk falls back to the point where the ray met the building.
    shops.list.clear();
    auto& input = makeInput();
    tap(input, {0, 2, 9});
    ASSERT_EQ(avatar.moves.size(), 1u);
    EXPECT_NEAR(avatar.moves[0].z, 9.0f, 0.05f) << "the hit on the building";
    // The camera brings the tapped building above the drawer that opened.
    settleCamera();
    // screenOf is y-up, so visible means higher than the drawer's top edge, 0.52 * 960 = 499.2
    // pixels.
    EXPECT_GT(screenOf({0, 0, 9}).y, controller->BottomUiFraction() * kH) << "the building hides behind the drawer";
    // Closed by hand so that the last check can show that the empty plot did not open it again.
    parts.toggle->SetOpen(false);
    tap(input, {-8, 3, 5});
    ASSERT_EQ(avatar.moves.size(), 2u);
    EXPECT_NEAR(avatar.moves[1].y, 3.0f, 0.05f) << "the empty plot's top, as ground";
    EXPECT_FALSE(parts.toggle->IsOpen());
}

TEST_F(WorldInput, FogHidesBuildingsAndGround) {
    auto& zones = engine::GameObject::create("Zones").add<MallZoneService>();
    zones.SetZoneGrid(std::make_shared<const MallZoneGridConfig>(MallZoneGridConfig(
        20.0f, glm::vec3(0.0f), 4.0f, {MallZoneDefinition{"A", {0, 0}, 1, "", ""}, MallZoneDefinition{"B", {0, 1}, 5, "", ""}})));
    step();
    // Guards the checks below: they mean something only once an area is revealed and the tailor
    // lies outside it.
    ASSERT_TRUE(zones.HasRevealedArea());
    ASSERT_FALSE(zones.IsPositionRevealed({0, 0, 12})) << "the tailor stands in zone B";
    auto& input = makeInput();
    engine::LogCapture log;
    tap(input, {0, 2, 9});
    EXPECT_FALSE(parts.toggle->IsOpen());
    EXPECT_TRUE(avatar.shops.empty() && avatar.moves.empty());
    EXPECT_TRUE(log.contains("[MallWorldInput] Toque en edificio 'Building_09_Tailor_Shop' dentro de zona no revelada: ignorado."));
    tap(input, {2, 0, 22});
    EXPECT_TRUE(avatar.moves.empty());
    EXPECT_TRUE(log.contains("[MallWorldInput] Toque en zona no revelada: ignorado."));
    tap(input, {2, 0, 4});
    EXPECT_EQ(avatar.moves.size(), 1u) << "zone A is open";
}

TEST_F(WorldInput, NothingHappensWithoutAHitOverTheInterfaceOrOnAnotherTab) {
    auto& input = makeInput();
    // The ray is still cast here, which sets the count to 1; the interface tap further down must
    // leave it there.
    caster.boxes.clear();
    tap(input, {4, 0, 2});
    EXPECT_EQ(caster.casts, 1);
    EXPECT_TRUE(avatar.moves.empty()) << "no hit within 300 units";
    auto& ground = engine::GameObject::create("Ground");
    caster.boxes.push_back({&ground, {-500, -1, -500}, {500, 0, 500}});
    // The drawer's toggle button sits on the interface.
    engine::ui::UISystem::ensureLayout();
    const auto button = parts.toggleButton->gameObject().get<engine::ui::RectTransform>()->screenRect();
    // screenRect is measured from the top and the pointer from the bottom, so the button's centre
    // is flipped through kH.
    gesture(input, {button.x + button.width / 2, kH - (button.y + button.height / 2)});
    EXPECT_EQ(caster.casts, 1) << "an interface hit casts nothing";
    input.SetMallTabActive(false);
    tap(input, {4, 0, 2});
    EXPECT_TRUE(avatar.moves.empty()) << "another tab is shown";
    input.SetMallTabActive(true);
    tap(input, {4, 0, 2});
    EXPECT_EQ(avatar.moves.size(), 1u);
    ground.setLayer(5);
    auto& masked = makeInput();
    // Reconfigured while inactive, as in makeInput, so that the new layer mask is in place on
    // activation. The mask holds layer 0 only and the ground has just moved to layer 5.
    masked.gameObject().setActive(false);
    MallWorldInputController::Fields f;
    f.camera3DBase = camera;
    f.cameraController = controller;
    f.raycastLayers = engine::Camera::layerBit(0);
    masked.Configure(f);
    masked.gameObject().setActive(true);
    tap(masked, {4, 0, 2});
    EXPECT_EQ(avatar.moves.size(), 1u) << "the ground's layer is masked out";
}

TEST_F(WorldInput, WithoutACameraControllerAReleaseIsNotATap) {
    engine::LogCapture log;
    auto& input = makeInput(false);
    EXPECT_TRUE(log.contains(engine::LogLevel::Warning, "[MallWorldInput] '_cameraController' no asignado"));
    tap(input, {4, 0, 2});
    gesture(input, screenOf({4, 0, 2}), 40.0f);
    EXPECT_TRUE(avatar.moves.empty());
    EXPECT_EQ(caster.casts, 0);
}

TEST_F(WorldInput, MissingPartsLeaveTheRestWorking) {
    engine::LogCapture log;
    auto& blind = makeInput(true, false);
    EXPECT_TRUE(log.contains(engine::LogLevel::Error,
                             "[MallWorldInput] '_camera3DBase' no asignado: sin camara no hay rayo que lanzar."));
    tap(blind, {4, 0, 2});
    EXPECT_EQ(caster.casts, 0) << "no camera, no ray";
    // Each input is destroyed before the next is made, so that one left in the scene cannot affect
    // the following case.
    blind.gameObject().destroy();

    auto& noDrawer = makeInput(true, true, false);
    tap(noDrawer, {0, 2, 9});
    EXPECT_EQ(avatar.shops.size(), 1u) << "the avatar still walks";
    EXPECT_FALSE(parts.toggle->IsOpen());
    noDrawer.gameObject().destroy();

    auto& noAvatar = makeInput();
    noAvatar.SetAvatar(nullptr);
    tap(noAvatar, {0, 2, 9});
    EXPECT_TRUE(parts.toggle->IsOpen()) << "the drawer still opens";
    tap(noAvatar, {4, 0, 2});
    // The single entry is the walk from the drawerless case above; the input without an avatar
    // added none.
    EXPECT_EQ(avatar.shops.size(), 1u);
    EXPECT_TRUE(avatar.moves.empty());
}

}  // namespace
