// The living mall on the Mall3D tab of the running game, played through pointer events: a tap
// on a building opens the drawer at its card and walks the avatar to its shop, the card's upgrade button
// buys the next level with the materials the test gives, the plot and its roof label show it,
// a 30 px drag moves the camera and walks nobody, and a ground tap walks the avatar. Pictures
// go to $PELLUCINE_TEST_ARTIFACTS.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "board/processors/IGeneratorMergeValidator.h"
#include "board/services/user/UserServiceModel.h"
#include "core/config/types/ConsumableOperationType.h"
#include "core/services/ILocalizationService.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/render3d/Camera.h"
#include "engine/render3d/MeshRenderer.h"
#include "engine/ui/widgets/ScrollRect.h"
#include "mall/bubbles/MallSpeechBubbleController.h"
#include "mall/buildings/MallBuildingService.h"
#include "mall/camera/MallCameraController.h"
#include "mall/drawer/MallBuildingsDrawerToggle.h"
#include "mall/drawer/MallBuildingsPanelUI.h"
#include "mall/input/MallWorldTargets.h"
#include "mall/plots/MallBuildingPlot.h"
#include "mall/navigation/MallWandererAgent.h"
#include "mall/plots/MallBuildingView.h"
#include "mall/population/MallPlayerAvatarController.h"
#include "mall/population/MallPopulationController.h"
#include "mall/zones/MallZoneService.h"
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

// Writes down where the taps send the scene's avatar, and sends it there.
struct RecordingAvatar final : Drevikon::Mall::WorldInput::IMallAvatarMover {
    void MoveTo(glm::vec3 point) override {
        moves.push_back(point);
        scene.MoveTo(point);
    }
    void MoveToShopEntrance(glm::vec3 entrance, glm::vec3 facing) override {
        moves.push_back(entrance);
        scene.MoveToShopEntrance(entrance, facing);
    }
    std::vector<glm::vec3> moves;
    Drevikon::UI::MallSceneAvatar scene;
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
    const glm::vec3 lot = restaurant->transform().position();
    EXPECT_LT(glm::distance(glm::vec2(avatar.moves[0].x, avatar.moves[0].z), glm::vec2(lot.x, lot.z)), 4.5f)
        << "the avatar was sent away from the restaurant";
    auto* sceneAvatar = Drevikon::Mall::Population::MallPlayerAvatarController::Instance();
    ASSERT_NE(sceneAvatar, nullptr);
    EXPECT_TRUE(sceneAvatar->IsMoving() || glm::distance(sceneAvatar->transform().position(), avatar.moves[0]) < 1.0f)
        << "the avatar did not set off";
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
    ASSERT_NE(restaurant->CurrentBuilding(), nullptr) << "the plot shows no model";
    EXPECT_EQ(restaurant->CurrentBuilding()->Level(), 2) << "the plot still shows the old level's model";
    EXPECT_EQ(card->BadgeLabel()->text(), "Lv. 2 / 10");
    EXPECT_EQ(materials.GetAmount(LaborResourceType::WoodPine), 0);
    EXPECT_EQ(avatar.moves.size(), 1u) << "the button's tap also walked the avatar";
    step(3);
    engine::GameObject* labelsCanvas = engine::SceneManager::findObject(MallTab::LabelsCanvasName);
    ASSERT_NE(labelsCanvas, nullptr);
    engine::GameObject* label = labelsCanvas->find("RoofLabel_" + id);
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(label->activeInHierarchy());
    EXPECT_EQ(label->find("Level")->get<engine::ui::Label>()->text(), "Lv. 2");
    EXPECT_EQ(label->find("Name")->get<engine::ui::Label>()->text(), "Restaurant");
    step(30);  // the bounce is over
    shoot("mall_tab_upgraded");

    // A drag that starts on the open drawer leaves the camera alone.
    auto* cam = controller();
    const glm::vec3 resting = cam->TargetFocus();
    drag({270, static_cast<float>(size.y) * 0.75f}, {40, 0}, 4);
    EXPECT_EQ(cam->TargetFocus(), resting) << "a drag on the drawer moved the camera";
    EXPECT_EQ(avatar.moves.size(), 1u);

    // The toggle closes the drawer and gives the camera the whole screen.
    tap(*find("SafeAreaRoot/MainViewContainer/Mall3DFloatingPanel/MallBuildingsDrawer/DrawerToggle"));
    ASSERT_TRUE(stepUntil([&] { return !drawer->IsOpen(); }, kStateTimeout));
    EXPECT_EQ(cam->BottomUiFraction(), 0.0f);
    EXPECT_EQ(avatar.moves.size(), 1u) << "the toggle's tap walked the avatar";

    // A 30 px drag pans the camera and walks nobody. It starts and ends on revealed ground,
    // so its release would walk the avatar if it counted as a tap.
    const glm::vec3 before = cam->TargetFocus();
    const glm::vec3 destination = sceneAvatar->CurrentDestination();
    const glm::vec2 start = screenPointOf({2, 0, 5});
    ASSERT_FALSE(engine::ui::UISystem::isPointerOverUI(start));
    ASSERT_FALSE(engine::ui::UISystem::isPointerOverUI(start + glm::vec2(30, 0)));
    drag(start, {30, 0}, 3);
    EXPECT_TRUE(cam->GestureWasDrag());
    // The world follows the finger: the camera, facing +z, moves the other way along its right.
    EXPECT_NEAR(cam->TargetFocus().x - before.x, 30 * 0.03f, 0.05f) << "the drag did not pan";
    EXPECT_EQ(avatar.moves.size(), 1u) << "the drag walked the avatar";
    EXPECT_EQ(sceneAvatar->CurrentDestination(), destination);
    ASSERT_TRUE(stepUntil([&] { return glm::distance(cam->FocusPoint(), cam->TargetFocus()) < 0.01f; }, kStateTimeout));
    shoot("mall_tab_after_drag");

    // A short tap on the ground beside the restaurant (which the camera brought into view)
    // walks the avatar there.
    const glm::vec3 spot = restaurant->transform().position() * glm::vec3(1, 0, 1) + glm::vec3(-4.0f, 0, -3.5f);
    const glm::vec2 ground = screenPointOf(spot);
    ASSERT_FALSE(engine::ui::UISystem::isPointerOverUI(ground));
    tapAt(ground);
    ASSERT_EQ(avatar.moves.size(), 2u);
    EXPECT_LT(glm::distance(avatar.moves[1], spot), 0.3f) << "went to " << avatar.moves[1].x << ", " << avatar.moves[1].z;
    EXPECT_LT(glm::distance(sceneAvatar->CurrentDestination(), spot), 0.6f) << "the avatar was not sent there";

    // Two fingers spread from 200 to 300 px apart lower the camera; lifting them walks nobody.
    // They lift over revealed ground, where a tap would walk the avatar.
    const float height = cam->TargetHeight();
    const glm::vec2 c = screenPointOf({0, 0, 6});
    ASSERT_FALSE(engine::ui::UISystem::isPointerOverUI(c - glm::vec2(150, 0))) << "the pinch would end over the interface";
    send(engine::InputEvent::pointerDown(0, c.x - 100, c.y));
    send(engine::InputEvent::pointerDown(1, c.x + 100, c.y));
    step();
    send(engine::InputEvent::pointerMove(0, c.x - 150, c.y));
    send(engine::InputEvent::pointerMove(1, c.x + 150, c.y));
    step();
    EXPECT_NEAR(cam->TargetHeight(), height - 7.5f, 0.01f) << "the pinch did not zoom";
    send(engine::InputEvent::pointerUp(1, c.x + 150, c.y));
    step();
    send(engine::InputEvent::pointerUp(0, c.x - 150, c.y));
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
    EXPECT_FALSE(labelsCanvas->activeSelf()) << "roof labels over the board";
    EXPECT_FALSE(cam->MallTabActive());
    driverObject->get<MallTabDriver>()->SetAvatar(&avatar.scene);
    EXPECT_TRUE(errorLines().empty()) << errorLines().front();
}

// The player changes the language with the drawer open: every card on the screen, the
// drawer's button and the roof labels read in the new language at once.
TEST_F(MallTabPlay, TheOpenDrawersCardsAndTheRoofLabelsFollowALanguageChange) {
    startGame(540, 960);
    ASSERT_TRUE(openMall()) << "the mall tab did not settle";
    auto* languages = Blendora::SimpleDI::DiContainer::Get<Blendora::Core::Services::ILocalizationService>();
    ASSERT_NE(languages, nullptr);
    auto* service = MallBuildingService::Instance();
    service->SetBuildingLevel("Building_02_Construction_Workshop", 2);
    auto* toggle = find("SafeAreaRoot/MainViewContainer/Mall3DFloatingPanel/MallBuildingsDrawer/Toggle")
                       ->get<Drevikon::Mall::UI::MallBuildingsDrawerToggle>();
    tap(*find("SafeAreaRoot/MainViewContainer/Mall3DFloatingPanel/MallBuildingsDrawer/DrawerToggle"));
    ASSERT_TRUE(stepUntil([&] { return toggle->IsOpen(); }, kStateTimeout)) << "the drawer never opened";
    auto* panel = find("SafeAreaRoot/MainViewContainer/Mall3DFloatingPanel/MallBuildingsDrawer")
                      ->getInChildren<Drevikon::Mall::UI::MallBuildingsPanelUI>();
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(stepUntil([&] { return !panel->Cards().empty(); }, kStateTimeout)) << "the drawer shows no card";
    step(3);
    engine::GameObject* labelsCanvas = engine::SceneManager::findObject(MallTab::LabelsCanvasName);
    ASSERT_NE(labelsCanvas, nullptr);
    const auto nameKey = [](const std::string& id) {
        return "MALL_SHOP_" + id.substr(std::string("Building_").size(), 2) + "_NAME";
    };
    for (const char* language : {"pt", "es", "en"}) {
        SCOPED_TRACE(language);
        languages->SetLanguage(language);
        step(2);
        int cards = 0;
        for (auto* card : panel->Cards()) {
            SCOPED_TRACE(card->BuildingId());
            const int level = service->GetBuildingLevel(card->BuildingId());
            EXPECT_EQ(card->NameText()->text(), languages->Get(nameKey(card->BuildingId())));
            // The reward line of a standing building has its key; the others are specified in
            // one language.
            const std::string reward = card->RewardLabel()->text();
            if (level > 0 && !reward.empty() && reward != "Supreme generator active") {
                const std::string fixed = languages->Get("ORDERS_REWARD", {""});
                EXPECT_EQ(reward.rfind(fixed, 0), 0u) << reward << " does not begin with " << fixed;
            }
            ++cards;
        }
        EXPECT_EQ(cards, 10);
        EXPECT_EQ(toggle->LabelKey(), "MALL_DRAWER_CLOSE");
        EXPECT_EQ(find("SafeAreaRoot/MainViewContainer/Mall3DFloatingPanel/MallBuildingsDrawer/DrawerToggle/Caption")
                      ->get<engine::ui::Label>()->text(),
                  languages->Get("MALL_DRAWER_CLOSE"));
        int labels = 0;
        for (auto* p : MallTab::ScenePlots()) {
            engine::GameObject* label = labelsCanvas->find("RoofLabel_" + p->BuildingId());
            if (!label || !label->activeInHierarchy()) continue;
            SCOPED_TRACE(p->BuildingId());
            EXPECT_EQ(label->find("Name")->get<engine::ui::Label>()->text(), languages->Get(nameKey(p->BuildingId())));
            EXPECT_EQ(label->find("Level")->get<engine::ui::Label>()->text(),
                      languages->Get("MALL_BUILDING_LEVEL", {std::to_string(p->CurrentLevel())}));
            ++labels;
        }
        EXPECT_GT(labels, 0) << "no roof label in view";
        shoot(std::string("mall_drawer_language_") + language);
    }
}

// The roof labels at every window size: each stands above its building (its foot no lower than
// the highest point of the building on the screen), whole inside the window.
class MallTabSizes : public MallTabPlay, public ::testing::WithParamInterface<ScreenSize> {};

TEST_P(MallTabSizes, RoofLabelsStandAboveTheirBuildingsInsideTheWindow) {
    startGame(GetParam().width, GetParam().height);
    ASSERT_TRUE(openMall()) << "the mall tab did not settle";
    step(5);
    engine::GameObject* labelsCanvas = engine::SceneManager::findObject(MallTab::LabelsCanvasName);
    ASSERT_NE(labelsCanvas, nullptr);
    engine::ui::UISystem::ensureLayout();
    int checked = 0;
    for (auto* p : MallTab::ScenePlots()) {
        if (p->CurrentLevel() <= 0) continue;
        engine::GameObject* label = labelsCanvas->find("RoofLabel_" + p->BuildingId());
        if (!label || !label->activeInHierarchy()) continue;
        SCOPED_TRACE(p->BuildingId());
        engine::GameObject* building = p->CurrentBuilding() ? &p->CurrentBuilding()->gameObject() : &p->gameObject();
        const auto top = Drevikon::UI::MallRoofLabels::ScreenTopOf(building, *camera(),
                                                                   static_cast<float>(size.x) / static_cast<float>(size.y));
        ASSERT_TRUE(top.has_value());
        const engine::RectF r = label->get<engine::ui::RectTransform>()->screenRect();
        const float topPixels = *top * static_cast<float>(size.y);
        if (topPixels - r.height > 0.0f) {
            EXPECT_LE(r.bottom(), topPixels + 1.0f) << "the label " << describe(r) << " covers its building";
        }
        EXPECT_GE(r.x, -0.5f);
        EXPECT_GE(r.y, -0.5f);
        EXPECT_LE(r.right(), static_cast<float>(size.x) + 0.5f);
        EXPECT_LE(r.bottom(), static_cast<float>(size.y) + 0.5f);
        ++checked;
    }
    EXPECT_GT(checked, 0) << "no roof label shown";
    shoot(std::string("mall_roof_labels_") + GetParam().name);
}

// With every building standing, the roof labels in view keep apart: no two overlap, none lies
// under the interface, each is whole inside the window, and each stays nearer its own
// building than any other's.
TEST_P(MallTabSizes, RoofLabelsOfAWholeMallStandApartEachNearestItsBuilding) {
    startGame(GetParam().width, GetParam().height);
    ASSERT_TRUE(openMall()) << "the mall tab did not settle";
    auto* service = MallBuildingService::Instance();
    int level = 1;
    for (auto* p : MallTab::ScenePlots()) service->SetBuildingLevel(p->BuildingId(), 1 + level++ % 4);
    // A player who has opened every zone may look at the mall from anywhere.
    auto* zones = Drevikon::Mall::MallZoneService::Instance();
    ASSERT_NE(zones, nullptr);
    zones->SetDebugPlayerLevelOverride(99);
    zones->RefreshRevealedArea();
    struct View {
        const char* name;
        float notchesOut;   // the wheel turned towards the player raises the camera
        glm::vec3 framed;   // the ground point the camera brings to the middle
    };
    const View views[] = {{"rest", 0, {0, 0, 0}}, {"high", 12, {0, 0, 0}}, {"high_far_row", 0, {0, 0, 20}},
                          {"high_left", 0, {-20, 0, 10}}, {"high_between", 0, {-10, 0, 10}}};
    size_t mostShown = 0;
    for (const View& view : views) {
        SCOPED_TRACE(view.name);
        if (std::string(view.name) != "rest") {
            if (view.notchesOut > 0)
                send(engine::InputEvent::wheel(static_cast<float>(size.x) / 2, static_cast<float>(size.y) / 3, 0, -view.notchesOut));
            controller()->FrameAboveBottomUi(view.framed, camera()->fieldOfView);
            ASSERT_TRUE(stepUntil([&] {
                auto* c = controller();
                return glm::distance(c->FocusPoint(), c->TargetFocus()) < 0.01f && std::abs(c->CurrentHeight() - c->TargetHeight()) < 0.01f;
            }, kStateTimeout));
        }
        step(5);
        engine::GameObject* labelsCanvas = engine::SceneManager::findObject(MallTab::LabelsCanvasName);
        ASSERT_NE(labelsCanvas, nullptr);
        engine::ui::UISystem::ensureLayout();
        const float aspect = static_cast<float>(size.x) / static_cast<float>(size.y);
        struct Shown {
            std::string id;
            engine::RectF label;
            glm::vec2 roof;  // the top of the building on the screen, at its roof's x
        };
        std::vector<Shown> shown;
        for (auto* p : MallTab::ScenePlots()) {
            engine::GameObject* label = labelsCanvas->find("RoofLabel_" + p->BuildingId());
            if (!label || !label->activeInHierarchy()) continue;
            engine::GameObject* building = p->CurrentBuilding() ? &p->CurrentBuilding()->gameObject() : &p->gameObject();
            const auto top = Drevikon::UI::MallRoofLabels::ScreenTopOf(building, *camera(), aspect);
            if (!top) continue;
            const glm::vec3 roof = p->CurrentBuilding() ? p->CurrentBuilding()->RoofUIPivot().transform().position()
                                                        : p->transform().position();
            shown.push_back({p->BuildingId(), label->get<engine::ui::RectTransform>()->screenRect(),
                             {screenPointOf(roof).x, *top * static_cast<float>(size.y)}});
        }
        mostShown = std::max(mostShown, shown.size());
        for (size_t i = 0; i < shown.size(); ++i) {
            SCOPED_TRACE(shown[i].id);
            const engine::RectF& r = shown[i].label;
            EXPECT_GE(r.x, -0.5f);
            EXPECT_GE(r.y, -0.5f);
            EXPECT_LE(r.right(), static_cast<float>(size.x) + 0.5f);
            EXPECT_LE(r.bottom(), static_cast<float>(size.y) + 0.5f);
            // Clear of the interface over the world.
            for (const char* part : {"SafeAreaRoot/DrevikonHud", "SafeAreaRoot/BottomNavPanel",
                                     "SafeAreaRoot/MainViewContainer/Mall3DFloatingPanel/TitlePlate",
                                     "SafeAreaRoot/MainViewContainer/BoardHudStrip/EnergyPanel"}) {
                const engine::RectF o = find(part)->get<engine::ui::RectTransform>()->screenRect();
                EXPECT_FALSE(r.x < o.right() - 0.5f && o.x < r.right() - 0.5f && r.y < o.bottom() - 0.5f && o.y < r.bottom() - 0.5f)
                    << describe(r) << " lies under " << part << " " << describe(o);
            }
            const glm::vec2 foot{r.x + r.width / 2, r.bottom()};
            for (size_t j = 0; j < shown.size(); ++j) {
                if (j == i) continue;
                const engine::RectF& o = shown[j].label;
                EXPECT_FALSE(r.x < o.right() - 0.5f && o.x < r.right() - 0.5f && r.y < o.bottom() - 0.5f && o.y < r.bottom() - 0.5f)
                    << describe(r) << " overlaps the label of " << shown[j].id << " " << describe(o);
                EXPECT_LT(glm::distance(foot, shown[i].roof), glm::distance(foot, shown[j].roof))
                    << "the label " << describe(r) << " stands nearer " << shown[j].id;
            }
        }
        shoot(std::string("mall_roof_labels_whole_mall_") + view.name + "_" + GetParam().name);
    }
    EXPECT_GE(mostShown, 2u) << "the views never had two roof labels to keep apart";
}

// A tap on a building at every window size: the drawer opens and, once the camera has eased,
// the building stands whole in the part of the window the drawer leaves free, its roof label
// above it and clear of the drawer.
TEST_P(MallTabSizes, ATappedBuildingStandsAboveTheDrawerItOpened) {
    startGame(GetParam().width, GetParam().height);
    ASSERT_TRUE(openMall()) << "the mall tab did not settle";
    const std::string id = MallBuildingService::RestaurantId;
    MallBuildingPlot* restaurant = plot(id);
    ASSERT_NE(restaurant, nullptr);
    ASSERT_NE(restaurant->CurrentBuilding(), nullptr);
    auto* drawer = find("SafeAreaRoot/MainViewContainer/Mall3DFloatingPanel/MallBuildingsDrawer/Toggle")
                       ->get<Drevikon::Mall::UI::MallBuildingsDrawerToggle>();
    ASSERT_FALSE(drawer->IsOpen());
    const glm::vec2 house = screenPointOf(restaurant->transform().position() + glm::vec3(0, 1.2f, 0));
    ASSERT_FALSE(engine::ui::UISystem::isPointerOverUI(house)) << "the restaurant is under the interface";
    tapAt(house);
    ASSERT_TRUE(stepUntil([&] { return drawer->IsOpen(); }, kStateTimeout)) << "the tap opened no drawer";
    ASSERT_TRUE(stepUntil([&] {
        auto* c = controller();
        return glm::distance(c->FocusPoint(), c->TargetFocus()) < 0.01f && std::abs(c->CurrentHeight() - c->TargetHeight()) < 0.01f;
    }, kStateTimeout)) << "the camera did not settle";
    step(5);
    shoot(std::string("mall_drawer_at_tapped_building_") + GetParam().name);
    engine::ui::UISystem::ensureLayout();
    const engine::RectF drawerRect =
        find("SafeAreaRoot/MainViewContainer/Mall3DFloatingPanel/MallBuildingsDrawer/Drawer")->get<engine::ui::RectTransform>()->screenRect();
    const float aspect = static_cast<float>(size.x) / static_cast<float>(size.y);
    engine::GameObject& building = restaurant->CurrentBuilding()->gameObject();
    // The building's drawn parts: their highest and lowest points on the screen.
    float lowest = 0.0f;
    for (auto* renderer : building.getAllInChildren<engine::MeshRenderer>(false)) {
        const engine::Bounds b = renderer->worldBounds();
        if (b.empty()) continue;
        for (int corner = 0; corner < 8; ++corner) {
            const glm::vec3 p{corner & 1 ? b.max.x : b.min.x, corner & 2 ? b.max.y : b.min.y, corner & 4 ? b.max.z : b.min.z};
            lowest = std::max(lowest, screenPointOf(p).y);
        }
    }
    const auto top = Drevikon::UI::MallRoofLabels::ScreenTopOf(&building, *camera(), aspect);
    ASSERT_TRUE(top.has_value());
    EXPECT_GE(*top * static_cast<float>(size.y), 0.0f) << "the building's top is off the window";
    EXPECT_LE(lowest, drawerRect.y + 0.5f) << "the building hides behind the drawer, whose top is at " << drawerRect.y;
    engine::GameObject* labelsCanvas = engine::SceneManager::findObject(MallTab::LabelsCanvasName);
    ASSERT_NE(labelsCanvas, nullptr);
    engine::GameObject* label = labelsCanvas->find("RoofLabel_" + id);
    ASSERT_TRUE(label && label->activeInHierarchy()) << "the tapped building has no roof label";
    const engine::RectF r = label->get<engine::ui::RectTransform>()->screenRect();
    EXPECT_LE(r.bottom(), drawerRect.y + 0.5f) << "the label " << describe(r) << " lies on the drawer";
    EXPECT_GE(r.y, -0.5f);
}

// The walkers' speech bubbles over a whole mall: speakers stand on the roofs (where a bubble
// would lie on the roof label), two on one spot, one at the window's top edge and one at its
// side. Every bubble shown keeps off the roof labels, the other bubbles and the interface over
// the world, whole inside the window, at the window's size and again after a live resize to
// the next size.
TEST_P(MallTabSizes, SpeechBubblesKeepOffTheRoofLabelsEachOtherAndTheInterface) {
    using Drevikon::Mall::Speech::MallSpeechBubbleController;
    startGame(GetParam().width, GetParam().height);
    ASSERT_TRUE(openMall()) << "the mall tab did not settle";
    auto* service = MallBuildingService::Instance();
    for (auto* p : MallTab::ScenePlots()) service->SetBuildingLevel(p->BuildingId(), 2);
    step(5);
    // The walkers stand still and keep quiet but for the lines the test gives them.
    for (auto* population : engine::SceneManager::findObjectsOfType<Drevikon::Mall::Population::MallPopulationController>())
        population->setEnabled(false);
    for (auto* walker : engine::SceneManager::findObjectsOfType<Drevikon::Mall::Navigation::MallWandererAgent>()) walker->setEnabled(false);
    const auto bubbles = engine::SceneManager::findObjectsOfType<MallSpeechBubbleController>();
    ASSERT_GE(bubbles.size(), 4u) << "the mall has too few walkers to speak";
    // The roofs in view, nearest first, where the speakers go.
    std::vector<glm::vec3> roofs;
    for (auto* p : MallTab::ScenePlots()) {
        if (!p->CurrentBuilding()) continue;
        const glm::vec3 roof = p->CurrentBuilding()->RoofUIPivot().transform().position();
        const glm::vec2 at = screenPointOf(roof);
        if (at.x > 0 && at.y > 0 && at.x < static_cast<float>(size.x) && at.y < static_cast<float>(size.y)) roofs.push_back(roof);
    }
    ASSERT_GE(roofs.size(), 2u) << "too few roofs in view";
    std::vector<engine::GameObject*> speakers;
    for (size_t i = 0; i < bubbles.size(); ++i) {
        auto& speaker = engine::GameObject::create("TestSpeaker_" + std::to_string(i));
        const glm::vec3 offset = bubbles[i]->WorldOffset();
        glm::vec3 at = roofs[i == 0 ? 0 : (i - 1) % roofs.size()] - offset;  // the first two share a roof
        if (i + 2 == bubbles.size()) at = roofs.front() + glm::vec3(0, 40, 0);  // high above: at the window's top
        if (i + 1 == bubbles.size()) at = roofs.front() + glm::vec3(-60, 0, 0);  // far aside: at the window's edge
        speaker.transform().setLocalPosition(at);
        bubbles[i]->SetupAnchor(&speaker, nullptr);
        bubbles[i]->ShowBubble("", "Have you seen the new tailor's shop?", 600.0f);
        speakers.push_back(&speaker);
    }
    ASSERT_TRUE(stepUntil([&] {
        return std::all_of(bubbles.begin(), bubbles.end(), [](auto* b) { return b->CurrentScale() == MallSpeechBubbleController::TargetScale; });
    }, kStateTimeout));

    const auto check = [&](const std::string& name) {
        SCOPED_TRACE(name);
        step(3);
        engine::ui::UISystem::ensureLayout();
        const auto overlaps = [](const engine::RectF& a, const engine::RectF& b) {
            return a.x < b.right() - 0.5f && b.x < a.right() - 0.5f && a.y < b.bottom() - 0.5f && b.y < a.bottom() - 0.5f;
        };
        std::vector<engine::RectF> labels;
        engine::GameObject* labelsCanvas = engine::SceneManager::findObject(MallTab::LabelsCanvasName);
        ASSERT_NE(labelsCanvas, nullptr);
        for (const auto& child : labelsCanvas->children())
            if (child->activeInHierarchy()) labels.push_back(child->get<engine::ui::RectTransform>()->screenRect());
        EXPECT_FALSE(labels.empty()) << "no roof label shown";
        engine::GameObject* overlay = engine::SceneManager::findObject(MallSpeechBubbleController::OverlayName);
        ASSERT_NE(overlay, nullptr);
        std::vector<engine::RectF> faces;
        for (const auto& child : overlay->children())
            if (child->activeInHierarchy()) faces.push_back(child->get<engine::ui::RectTransform>()->screenRect());
        EXPECT_GE(faces.size(), bubbles.size() / 2) << "most bubbles find a place";
        for (size_t i = 0; i < faces.size(); ++i) {
            const engine::RectF& r = faces[i];
            SCOPED_TRACE("bubble " + describe(r));
            EXPECT_GE(r.x, -0.5f);
            EXPECT_GE(r.y, -0.5f);
            EXPECT_LE(r.right(), static_cast<float>(size.x) + 0.5f);
            EXPECT_LE(r.bottom(), static_cast<float>(size.y) + 0.5f);
            for (const engine::RectF& label : labels) EXPECT_FALSE(overlaps(r, label)) << "covers the roof label " << describe(label);
            for (size_t j = i + 1; j < faces.size(); ++j) EXPECT_FALSE(overlaps(r, faces[j])) << "covers the bubble " << describe(faces[j]);
            for (const char* part : {"SafeAreaRoot/DrevikonHud", "SafeAreaRoot/BottomNavPanel",
                                     "SafeAreaRoot/MainViewContainer/Mall3DFloatingPanel/TitlePlate",
                                     "SafeAreaRoot/MainViewContainer/BoardHudStrip/EnergyPanel"}) {
                const engine::RectF o = find(part)->get<engine::ui::RectTransform>()->screenRect();
                EXPECT_FALSE(overlaps(r, o)) << "lies under " << part << " " << describe(o);
            }
        }
        // Their lines are readable: at least 11 px tall.
        for (engine::GameObject* canvas : {labelsCanvas, overlay})
            for (auto* label : canvas->getAllInChildren<engine::ui::Label>(false)) {
                if (!label->gameObject().activeInHierarchy() || label->text().empty()) continue;
                const float pixels = label->fontSizeUsed() * canvas->get<engine::ui::Canvas>()->scaleFactor() *
                                     label->gameObject().transform().lossyScale().y;
                EXPECT_GE(pixels, 11.0f) << label->gameObject().parent()->name() << " \"" << label->text() << "\"";
            }
        shoot("mall_bubbles_and_labels_" + name);
    };
    check(GetParam().name);
    // A live resize to the next size: the bubbles and labels find their places again.
    size_t index = 0;
    while (index < std::size(kEverySize) && kEverySize[index].width != GetParam().width) ++index;
    const ScreenSize& next = kEverySize[(index + 1) % std::size(kEverySize)];
    resize(next.width, next.height);
    step(10);
    check(std::string(GetParam().name) + "_resized_to_" + next.name);
    for (auto* speaker : speakers) speaker->destroy();
}

INSTANTIATE_TEST_SUITE_P(Sizes, MallTabSizes, ::testing::ValuesIn(kEverySize),
                         [](const ::testing::TestParamInfo<ScreenSize>& info) { return sizeTestName(info.param); });

// The roof labels' arrangement alone, in canvas units (y up) on a 1000 x 800 canvas: each case
// lists the spots asked, nearest building first, and where each label ends (none: hidden).
TEST(MallRoofLabelsArrange, KeepsLabelsApartInsideTheCanvasEachNearestItsRoof) {
    using Spot = Drevikon::UI::MallRoofLabels::LabelSpot;
    using Placed = std::optional<glm::vec4>;
    const glm::vec2 canvas{1000, 800};
    const float gap = Drevikon::UI::MallRoofLabels::LabelSpacing;
    struct Case {
        const char* name;
        std::vector<Spot> spots;
        std::vector<Placed> expected;
    };
    const Case cases[] = {
        {"apart labels stay where they want",
         {{{100, 300, 200, 60}, {200, 290}}, {{600, 300, 200, 60}, {700, 290}}},
         {glm::vec4{100, 300, 200, 60}, glm::vec4{600, 300, 200, 60}}},
        {"a label is kept whole inside the canvas",
         {{{-50, 760, 200, 60}, {50, 750}}},
         {glm::vec4{0, 740, 200, 60}}},
        {"the farther of two crossing labels moves up over the nearer",
         {{{300, 300, 200, 60}, {400, 290}}, {{350, 320, 200, 60}, {450, 310}}},
         {glm::vec4{300, 300, 200, 60}, glm::vec4{350, 360 + gap, 200, 60}}},
        {"a label with no spot near its own roof is hidden",
         {{{300, 300, 200, 60}, {400, 290}}, {{300, 300, 200, 60}, {400, 289}}},
         {glm::vec4{300, 300, 200, 60}, std::nullopt}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto placed = Drevikon::UI::MallRoofLabels::Arrange(c.spots, canvas);
        ASSERT_EQ(placed.size(), c.expected.size());
        for (size_t i = 0; i < placed.size(); ++i) {
            SCOPED_TRACE(i);
            ASSERT_EQ(placed[i].has_value(), c.expected[i].has_value());
            if (placed[i]) {
                EXPECT_NEAR(placed[i]->x, c.expected[i]->x, 1e-3f);
                EXPECT_NEAR(placed[i]->y, c.expected[i]->y, 1e-3f);
            }
        }
    }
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
