// The mall on the Mall3D tab of the running game, played through pointer events: a tap on a
// building opens the drawer at its card and walks the avatar there, the card's upgrade button
// buys the next level with the materials the test gives, the plot and its roof label show it,
// a 30 px drag moves the camera and walks nobody, and a ground tap walks the avatar. Pictures
// go to $PELLUCINE_TEST_ARTIFACTS.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/processors/IGeneratorMergeValidator.h"
#include "board/services/user/UserServiceModel.h"
#include "core/config/types/ConsumableOperationType.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/render3d/Camera.h"
#include "engine/ui/widgets/ScrollRect.h"
#include "mall/buildings/MallBuildingService.h"
#include "mall/camera/MallCameraController.h"
#include "mall/drawer/MallBuildingsDrawerToggle.h"
#include "mall/drawer/MallBuildingsPanelUI.h"
#include "mall/input/MallWorldTargets.h"
#include "mall/plots/MallBuildingPlot.h"
#include "roster/materials/PlayerMaterialsInventory.h"
#include "shell/navigation/MallTab.h"
#include "tests/shell/tabs/ShellRig.h"

namespace {

using namespace shell_tests;
using Drevikon::Mall::MallBuildingPlot;
using Drevikon::Mall::MallBuildingService;
using Drevikon::Mall::CameraControl::MallCameraController;
using Drevikon::UI::MallTab;
using Drevikon::UI::MallTabDriver;
using Drevikon::UI::NavigationTabType;
using Drevikon::Vozerud::Configs::LaborResourceType;
using Drevikon::Vozerud::Labor::PlayerMaterialsInventory;

struct RecordingAvatar final : Drevikon::Mall::WorldInput::IMallAvatarMover {
    void MoveTo(glm::vec3 point) override { moves.push_back(point); }
    void MoveToShopEntrance(glm::vec3 entrance, glm::vec3) override { moves.push_back(entrance); }
    std::vector<glm::vec3> moves;
};

class MallTabPlay : public ShellRig {
protected:
    void SetUp() override {
        ShellRig::SetUp();
        PlayerMaterialsInventory::Instance().ResetToZero();
    }
    void TearDown() override {
        PlayerMaterialsInventory::Instance().ResetToZero();
        ShellRig::TearDown();
    }

    engine::Camera* camera() {
        engine::GameObject* object = engine::SceneManager::findObject(Drevikon::UI::ShellScene::CameraName);
        return object ? object->get<engine::Camera>() : nullptr;
    }
    MallCameraController* controller() {
        engine::GameObject* object = engine::SceneManager::findObject(Drevikon::UI::ShellScene::CameraName);
        return object ? object->get<MallCameraController>() : nullptr;
    }
    static MallBuildingPlot* plot(const std::string& buildingId) {
        for (auto* p : MallTab::ScenePlots())
            if (p->BuildingId() == buildingId) return p;
        return nullptr;
    }
    // Window pixels (origin top left) where the camera sees a world point.
    glm::vec2 screenPointOf(glm::vec3 world) {
        const glm::vec3 v = camera()->worldToViewportPoint(world, static_cast<float>(size.x) / static_cast<float>(size.y));
        return {v.x * static_cast<float>(size.x), v.y * static_cast<float>(size.y)};
    }
    bool openMall() {
        engine::GameObject* button = tabButton(1);
        if (!button) return false;
        tap(*button);
        send(engine::InputEvent::pointerMove(engine::kMousePointerId, 4, 4));
        if (!stepUntil([&] { return tabs->CurrentTab() == NavigationTabType::Mall3D; }, kStateTimeout)) return false;
        // The table is read once the board's configs are there; the camera eases to its pose.
        auto* service = MallBuildingService::Instance();
        return service && stepUntil([&] {
                   auto* c = controller();
                   return service->UnlocksConfig() && c &&
                          glm::distance(c->FocusPoint(), c->TargetFocus()) < 0.01f &&
                          std::abs(c->CurrentHeight() - c->TargetHeight()) < 0.01f;
               }, kStateTimeout);
    }
    // A finger that lands, moves in steps over a few frames and lifts.
    void drag(glm::vec2 from, glm::vec2 by, int steps) {
        send(engine::InputEvent::pointerDown(0, from.x, from.y));
        step();
        for (int i = 1; i <= steps; ++i) {
            const glm::vec2 at = from + by * (static_cast<float>(i) / static_cast<float>(steps));
            send(engine::InputEvent::pointerMove(0, at.x, at.y));
            step();
        }
        send(engine::InputEvent::pointerUp(0, from.x + by.x, from.y + by.y));
        step();
    }
};

TEST_F(MallTabPlay, ATapOpensTheBuildingsCardItsButtonUpgradesItAndADragOnlyMovesTheCamera) {
    startGame(540, 960);
    ASSERT_TRUE(openMall()) << "the mall tab did not settle";
    auto* service = MallBuildingService::Instance();
    auto* driverObject = engine::SceneManager::findObject(MallTab::DriverName);
    ASSERT_TRUE(driverObject);
    RecordingAvatar avatar;
    driverObject->get<MallTabDriver>()->SetAvatar(&avatar);
    const std::string id = MallBuildingService::RestaurantId;
    MallBuildingPlot* restaurant = plot(id);
    ASSERT_NE(restaurant, nullptr);
    ASSERT_EQ(service->GetBuildingLevel(id), 1);
    step(5);
    shoot("mall_tab_start");

    // A tap on the restaurant: the drawer opens at its card and the avatar walks there.
    auto* drawerObject = find("SafeAreaRoot/MainViewContainer/Mall3DFloatingPanel/MallBuildingsDrawer/Toggle");
    ASSERT_NE(drawerObject, nullptr);
    auto* drawer = drawerObject->get<Drevikon::Mall::UI::MallBuildingsDrawerToggle>();
    ASSERT_FALSE(drawer->IsOpen());
    const glm::vec2 house = screenPointOf(restaurant->transform().position() + glm::vec3(0, 1.2f, 0));
    ASSERT_FALSE(engine::ui::UISystem::isPointerOverUI(house)) << "the restaurant is under the interface";
    tapAt(house);
    ASSERT_TRUE(stepUntil([&] { return drawer->IsOpen(); }, kStateTimeout)) << "the tap opened no drawer";
    step();
    // The strip the camera leaves alone ends at the drawer's top edge on the screen.
    engine::ui::UISystem::ensureLayout();
    const engine::RectF drawerRect =
        find("SafeAreaRoot/MainViewContainer/Mall3DFloatingPanel/MallBuildingsDrawer/Drawer")->get<engine::ui::RectTransform>()->screenRect();
    EXPECT_NEAR(controller()->BottomUiFraction(), 1.0f - drawerRect.y / static_cast<float>(size.y), 0.002f);
    ASSERT_EQ(avatar.moves.size(), 1u);
    EXPECT_LT(glm::distance(glm::vec2(avatar.moves[0].x, avatar.moves[0].z), glm::vec2(-5, 8)), 2.5f)
        << "the avatar was sent away from the restaurant";
    auto* panel = find("SafeAreaRoot/MainViewContainer/Mall3DFloatingPanel/MallBuildingsDrawer/Drawer")
                      ->get<Drevikon::Mall::UI::MallBuildingsPanelUI>();
    ASSERT_NE(panel, nullptr);
    auto* card = panel->CardFor(id);
    ASSERT_NE(card, nullptr);
    step(3);
    engine::ui::UISystem::ensureLayout();
    const engine::RectF viewport =
        find("SafeAreaRoot/MainViewContainer/Mall3DFloatingPanel/MallBuildingsDrawer/Drawer/Scroll")->get<engine::ui::RectTransform>()->screenRect();
    const engine::RectF cardRect = card->gameObject().get<engine::ui::RectTransform>()->screenRect();
    EXPECT_GE(cardRect.y, viewport.y - 1);
    EXPECT_LE(cardRect.y + cardRect.height, viewport.y + viewport.height + 1) << "the card is not in view";
    EXPECT_EQ(card->BadgeLabel()->text(), "Lv. 1 / 10");
    EXPECT_FALSE(card->UpgradeButton()->interactable()) << "upgradable without materials";
    shoot("mall_tab_drawer_at_card");

    // The materials the next level asks for: the card turns them green and the button on.
    const auto* next = service->GetNextUpgrade(id);
    ASSERT_NE(next, nullptr);
    auto& materials = PlayerMaterialsInventory::Instance();
    materials.AddMaterial(LaborResourceType::WoodPine, next->WoodCost);
    materials.AddMaterial(LaborResourceType::StoneGranite, next->StoneCost);
    materials.AddMaterial(LaborResourceType::OreIron, next->IronCost);
    auto* user = Blendora::SimpleDI::DiContainer::Get<Blendora::Game::Services::UserServiceModel>();
    ASSERT_NE(user, nullptr);
    user->SoftCurrency().ApplyOperation(Blendora::Core::Configs::Types::ConsumableOperationType::Add, next->GoldCost, false);
    step();
    ASSERT_TRUE(card->UpgradeButton()->interactable()) << card->UpgradeButtonLabel()->text();
    EXPECT_EQ(card->UpgradeButtonLabel()->text(), "UPGRADE");
    tap(card->UpgradeButton()->gameObject());
    ASSERT_TRUE(stepUntil([&] { return service->GetBuildingLevel(id) == 2; }, kStateTimeout)) << "the button bought nothing";
    EXPECT_EQ(restaurant->CurrentLevel(), 2);
    EXPECT_EQ(card->BadgeLabel()->text(), "Lv. 2 / 10");
    EXPECT_EQ(materials.GetAmount(LaborResourceType::WoodPine), 0);
    EXPECT_EQ(avatar.moves.size(), 1u) << "the button's tap also walked the avatar";
    step(3);
    engine::GameObject* label = engine::SceneManager::findObject(MallTab::LabelsCanvasName)->find("RoofLabel_" + id);
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(label->activeInHierarchy());
    EXPECT_EQ(label->find("Level")->get<engine::ui::Label>()->text(), "Lv. 2");
    EXPECT_EQ(label->find("Name")->get<engine::ui::Label>()->text(), "Restaurant");
    step(30);  // the bounce is over
    shoot("mall_tab_upgraded");

    // A 30 px drag above the open drawer: the camera pans, nobody walks, the drawer stays.
    auto* cam = controller();
    const glm::vec3 before = cam->TargetFocus();
    // It starts on a building, so its release would be a building tap if it counted as one.
    MallBuildingPlot* tailor = plot("Building_09_Tailor_Shop");
    ASSERT_NE(tailor, nullptr);
    const glm::vec2 start = screenPointOf(tailor->transform().position() + glm::vec3(-0.6f, 0.7f, 0));
    ASSERT_FALSE(engine::ui::UISystem::isPointerOverUI(start));
    drag(start, {30, 0}, 3);
    EXPECT_TRUE(cam->GestureWasDrag());
    EXPECT_NEAR(cam->TargetFocus().x - before.x, -30 * 0.03f, 0.05f) << "the drag did not pan";
    EXPECT_EQ(avatar.moves.size(), 1u) << "the drag walked the avatar";
    EXPECT_TRUE(drawer->IsOpen());
    ASSERT_TRUE(stepUntil([&] { return glm::distance(cam->FocusPoint(), cam->TargetFocus()) < 0.01f; }, kStateTimeout));
    shoot("mall_tab_after_drag");

    // A drag that starts on the open drawer leaves the camera alone.
    const glm::vec3 panned = cam->TargetFocus();
    drag({270, static_cast<float>(size.y) * 0.75f}, {40, 0}, 4);
    EXPECT_EQ(cam->TargetFocus(), panned) << "a drag on the drawer moved the camera";
    EXPECT_EQ(avatar.moves.size(), 1u);

    // The toggle closes the drawer; a short tap on the ground then walks the avatar there.
    tap(*find("SafeAreaRoot/MainViewContainer/Mall3DFloatingPanel/MallBuildingsDrawer/DrawerToggle"));
    ASSERT_TRUE(stepUntil([&] { return !drawer->IsOpen(); }, kStateTimeout));
    EXPECT_EQ(cam->BottomUiFraction(), 0.0f);
    EXPECT_EQ(avatar.moves.size(), 1u) << "the toggle's tap walked the avatar";
    const glm::vec2 ground = screenPointOf({3, 0, 5});
    ASSERT_FALSE(engine::ui::UISystem::isPointerOverUI(ground));
    tapAt(ground);
    ASSERT_EQ(avatar.moves.size(), 2u);
    EXPECT_LT(glm::distance(avatar.moves[1], glm::vec3(3, 0, 5)), 0.3f);

    // Two fingers spread from 200 to 300 px apart lower the camera; lifting them walks nobody.
    const float height = cam->TargetHeight();
    ASSERT_FALSE(engine::ui::UISystem::isPointerOverUI({120, 600})) << "the pinch would end over the interface";
    send(engine::InputEvent::pointerDown(0, 170, 600));
    send(engine::InputEvent::pointerDown(1, 370, 600));
    step();
    send(engine::InputEvent::pointerMove(0, 120, 600));
    send(engine::InputEvent::pointerMove(1, 420, 600));
    step();
    EXPECT_NEAR(cam->TargetHeight(), height - 7.5f, 0.01f) << "the pinch did not zoom";
    send(engine::InputEvent::pointerUp(1, 420, 600));
    step();
    send(engine::InputEvent::pointerUp(0, 120, 600));
    step(2);
    EXPECT_EQ(avatar.moves.size(), 2u) << "the end of the pinch walked the avatar";
    // The mouse wheel zooms too: a notch up lowers the camera by 1.25.
    send(engine::InputEvent::wheel(270, 300, 0, 1));
    step();
    EXPECT_NEAR(cam->TargetHeight(), height - 7.5f - 1.25f, 0.01f) << "the wheel did not zoom";

    // The building service is the board's merge gate while the mall runs.
    EXPECT_EQ(Blendora::SimpleDI::DiContainer::TryGet<Blendora::Game::Services::IGeneratorMergeValidator>(),
              static_cast<Blendora::Game::Services::IGeneratorMergeValidator*>(service));

    // Back to the board; the avatar is let go before the test ends.
    send(engine::InputEvent::pointerMove(engine::kMousePointerId, 4, 4));
    tap(*tabButton(0));
    ASSERT_TRUE(stepUntil([&] { return tabs->CurrentTab() == NavigationTabType::Board; }, kStateTimeout));
    driverObject->get<MallTabDriver>()->SetAvatar(nullptr);
    EXPECT_TRUE(errorLines().empty()) << errorLines().front();
}

class MallRayCasterTest : public testing_support::EngineFixture {};

TEST_F(MallRayCasterTest, ATapHitsCollidersFirstThenTheGroundPlaneWithinReach) {
    auto& ground = engine::GameObject::create("World");
    auto& house = engine::GameObject::create("House", &ground);
    house.transform().setLocalPosition({0, 1, 0});
    house.add<engine::BoxCollider>().size = {2, 2, 2};
    Drevikon::UI::MallPhysicsRayCaster caster;
    const auto towards = [](glm::vec3 from, glm::vec3 to) { return engine::Ray{from, glm::normalize(to - from)}; };
    const glm::vec3 eye{0, 10, -10};

    auto hit = caster.Raycast(towards(eye, {0, 1, 0}), 300, engine::Physics::AllLayers);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object, &house);
    EXPECT_FALSE(caster.Raycast(towards(eye, {5, 0, 5}), 300, engine::Physics::AllLayers)) << "no ground given yet";

    caster.SetGround(&ground);
    hit = caster.Raycast(towards(eye, {5, 0, 5}), 300, engine::Physics::AllLayers);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object, &ground);
    EXPECT_LT(glm::distance(hit->point, glm::vec3(5, 0, 5)), 1e-3f);
    EXPECT_FALSE(caster.Raycast(towards(eye, {5, 0, 5}), 10, engine::Physics::AllLayers)) << "the ground lies beyond reach";
    EXPECT_FALSE(caster.Raycast(towards(eye, {0, 20, 5}), 300, engine::Physics::AllLayers)) << "a ray into the sky";
    ground.setActive(false);
    EXPECT_FALSE(caster.Raycast(towards(eye, {5, 0, 5}), 300, engine::Physics::AllLayers)) << "a hidden world is not hit";
}

}  // namespace
