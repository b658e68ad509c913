/*
 * Assembles the mall tab over an existing scene and then runs it frame by frame. Build finds or
 * makes the services, gives the plots colliders, and creates the camera controller, drawer, roof
 * labels, input and driver. The driver gathers input events into one pointer frame, feeds it to
 * the camera and then to the world input, and switches both on and off with the tab. The labels
 * work separately in the late pass, placing themselves over the buildings around the interface and
 * the speech bubbles.
 */
#include "shell/navigation/MallTab.h"

#include <algorithm>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/render3d/Camera.h"
#include "engine/render3d/MeshRenderer.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"
#include "engine/ui/UI.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/events/EventSystem.h"
#include "mall/bubbles/MallSpeechBubbleController.h"
#include "mall/buildings/MallBuildingService.h"
#include "mall/camera/MallCameraController.h"
#include "mall/drawer/MallBuildingWorldUI.h"
#include "mall/drawer/MallBuildingsDrawerToggle.h"
#include "mall/input/MallWorldInputController.h"
#include "mall/navigation/MallBoulevardNavManager.h"
#include "mall/plots/MallBuildingPlot.h"
#include "mall/plots/MallBuildingView.h"
#include "mall/population/MallPlayerAvatarController.h"
#include "mall/zones/MallZoneService.h"
#include "shell/interface/ShellInterface.h"
#include "shell/navigation/NavigationTabManager.h"
#include "shell/navigation/ShellScene.h"

namespace Drevikon::UI {

using engine::GameObject;
using Mall::MallBuildingPlot;
using Mall::CameraControl::MallCameraController;
using Mall::WorldInput::MallWorldInputController;
using namespace engine::ui;

namespace {

// A null component gives an empty handle, so callers can pass on optional parts unchecked.
template <class T>
engine::Handle<T> handleOf(T* component) {
    return component ? component->template handleAs<T>() : engine::Handle<T>{};
}

}  // namespace

void MallPhysicsRayCaster::SetGround(GameObject* ground) { _ground = ground ? ground->handle() : engine::Handle<GameObject>{}; }

// A collider within range wins; only when none is hit does the ray fall through to the ground
// plane, so taps on buildings take precedence over walking.
std::optional<Mall::WorldInput::MallRayHit> MallPhysicsRayCaster::Raycast(const engine::Ray& ray, float maxDistance,
                                                                         uint32_t layerMask) {
    const auto hit = engine::Physics::raycast(ray.origin, ray.direction, maxDistance, layerMask);
    if (GameObject* object = hit ? hit->gameObject() : nullptr) return Mall::WorldInput::MallRayHit{object, hit->point};
    // Open ground needs no collider of its own: the plane y = 0 under the mall.
    GameObject* ground = _ground.lock();
    // A level or rising ray is turned away before the division by its y below. A hidden ground
    // object takes no hits either.
    if (!ground || !ground->activeInHierarchy() || !(ray.direction.y < 0.0f)) return std::nullopt;
    // The ray's parameter is scaled by the direction's length to compare it with the distance
    // limit. From height 10 along (3, -4, 0), the parameter is 10 / 4 = 2.5 and the distance 2.5 *
    // 5 = 12.5, with the hit 7.5 along x. A start below the ground gives a negative value and no
    // hit.
    const float along = -ray.origin.y / ray.direction.y * glm::length(ray.direction);
    if (!(along >= 0.0f) || along > maxDistance) return std::nullopt;
    const glm::vec3 point = ray.origin + ray.direction * (-ray.origin.y / ray.direction.y);
    return Mall::WorldInput::MallRayHit{ground, {point.x, 0.0f, point.z}};
}

// ---- Roof labels ----

void MallRoofLabels::Bind(engine::Camera* camera, std::vector<MallBuildingPlot*> plots) {
    // May be called again: the labels of the earlier plots are destroyed before new ones are made.
    _camera = handleOf(camera);
    for (auto& entry : _entries)
        if (auto* label = entry.label.lock()) label->destroy();
    _entries.clear();
    for (MallBuildingPlot* plot : plots) {
        if (!plot || plot->BuildingId().empty()) continue;
        auto& label = createChild(gameObject(), "RoofLabel_" + plot->BuildingId());
        // The pivot is the middle of the lower edge, and lateUpdate relies on that when it places
        // the label by its foot.
        label.get<RectTransform>()->setPivot({0.5f, 0.0f}).size(380, 112);
        // The panel and both texts are no raycast targets, so a tap on a label is not caught by
        // it.
        label.add<Image>(Color(0.08f, 0.06f, 0.16f, 0.88f)).setRaycastTarget(false);
        auto& name = createChild(label, "Name").add<Label>("", 34.f);
        name.rect().setAnchors({0, 0.45f}, {1, 1}).setOffsetMin({10, 0}).setOffsetMax({-10, -4});
        name.setColor(Color::white());
        name.setAlignment(TextAnchor::MiddleCenter);
        name.setFontStyle(engine::FontStyle::Bold).setWrapping(false).setAutoSize(16, 34);
        name.setRaycastTarget(false);
        auto& level = createChild(label, "Level").add<Label>("", 28.f);
        level.rect().setAnchors({0, 0}, {1, 0.45f}).setOffsetMin({10, 4}).setOffsetMax({-10, 0});
        level.setColor(Color::hex("#FFD54F"));
        level.setAlignment(TextAnchor::MiddleCenter);
        level.setRaycastTarget(false);
        auto& text = label.add<Mall::UI::MallBuildingWorldUI>();
        // A screen label: it is placed, not turned.
        text.SetBillboard(false);
        text.SetCamera(camera);
        text.Setup(&name, &level, &gameObject(), nullptr);
        // Hidden until lateUpdate has found it a place; otherwise it would show at its default
        // position first.
        label.setActive(false);
        // The shown level of -1 equals no level that gets a label, so the first pass always fills
        // in the texts.
        _entries.push_back({plot->handleAs<MallBuildingPlot>(), label.handle(), text.handleAs<Mall::UI::MallBuildingWorldUI>(), {}, -1});
    }
}

// Hiding is done at once because lateUpdate returns early while the labels are off and would leave
// them standing. Showing only sets the flag; the next late pass decides which labels appear.
void MallRoofLabels::SetShown(bool shown) {
    _shown = shown;
    if (!shown)
        for (auto& entry : _entries)
            if (auto* label = entry.label.lock()) label->setActive(false);
}

void MallRoofLabels::SetCovers(const std::vector<GameObject*>& covers) {
    _covers.clear();
    for (GameObject* cover : covers)
        if (cover) _covers.push_back(cover->handle());
}

// The label may be inactive at the time; null means that no bound plot has that id or its objects
// are gone.
GameObject* MallRoofLabels::LabelFor(const std::string& buildingId) const {
    for (const auto& entry : _entries)
        if (auto* plot = entry.plot.lock(); plot && plot->BuildingId() == buildingId) return entry.label.lock();
    return nullptr;
}

void MallRoofLabels::lateUpdate() {
    // Works in three steps: collect the spot each building wants, have all of them arranged
    // together with the bubbles and covers, then move or hide each label by the answer.
    auto* camera = _camera.lock();
    if (!_shown || !camera) return;
    auto* canvas = gameObject().get<Canvas>();
    const float scale = canvas ? canvas->scaleFactor() : 1.0f;
    const glm::vec2 screen = UISystem::screenSize();
    if (scale <= 0.0f || screen.x <= 0.0f || screen.y <= 0.0f) return;
    // Placement is worked out in canvas units: 1080 by 2400 pixels at a scale of 1.5 are 720 by
    // 1600 units.
    const glm::vec2 units = screen / scale;
    // The nearest buildings (lowest on the screen) choose first.
    std::vector<std::pair<Entry*, LabelSpot>> spots;
    for (auto& entry : _entries)
        if (auto spot = wanted(entry, *camera, units)) spots.emplace_back(&entry, *spot);
    // Anchor y runs upwards, so the smallest comes first. Equal heights keep the order of the
    // plots, which stops labels from trading places between frames.
    std::stable_sort(spots.begin(), spots.end(), [](const auto& a, const auto& b) { return a.second.anchor.y < b.second.anchor.y; });
    // Kept in the same order as the spots, since the answers are matched to the labels by index.
    std::vector<LabelSpot> asked;
    for (const auto& [entry, spot] : spots) asked.push_back(spot);
    std::vector<glm::vec4> covered;
    for (const auto& handle : _covers) {
        GameObject* cover = handle.lock();
        auto* rect = cover && cover->activeInHierarchy() ? cover->get<RectTransform>() : nullptr;
        if (!rect) continue;
        // Screen pixels (y down) to canvas units (y up).
        const engine::RectF r = rect->screenRect();
        // On a screen 2400 high at scale 2, a bar from y 0 to 200 becomes a rectangle at (2400 -
        // 200) / 2 = 1100 units, 100 high.
        covered.push_back({r.x / scale, (screen.y - r.bottom()) / scale, r.width / scale, r.height / scale});
    }
    // The speech bubbles stand with the labels, so neither covers the other.
    const auto placed = Mall::Speech::MallSpeechBubbleController::PlaceFacesWith(asked, units, scale, covered);
    for (size_t i = 0; i < spots.size(); ++i) {
        GameObject* label = spots[i].first->label.lock();
        if (!label) continue;
        // A label for which no place was found is hidden for this frame and asks again in the
        // next.
        label->setActive(placed[i].has_value());
        if (!placed[i]) continue;
        auto* rect = label->get<RectTransform>();
        // Anchored to the lower left corner, the position is in the same units as the placement.
        // Half the width is added because the pivot is in the middle: a rectangle at x 100 and 380
        // wide puts it at 290.
        rect->setAnchors({0.0f, 0.0f}, {0.0f, 0.0f});
        rect->setAnchoredPosition({placed[i]->x + placed[i]->z / 2, placed[i]->y});
    }
}

// Gives the spot a building's label would like, or none. A refused label has to be hidden here,
// because lateUpdate only touches the labels that asked for a spot.
std::optional<MallRoofLabels::LabelSpot> MallRoofLabels::wanted(Entry& entry, engine::Camera& camera, glm::vec2 units) {
    GameObject* label = entry.label.lock();
    auto* plot = entry.plot.lock();
    auto* text = entry.text.lock();
    if (!label || !text) return std::nullopt;
    // Nothing stands on a plot at level 0: no label.
    if (!plot || plot->CurrentLevel() <= 0) {
        label->setActive(false);
        return std::nullopt;
    }
    Mall::MallBuildingView* view = plot->CurrentBuilding();
    // The texts are set up again only when the building or its level has changed, not every frame.
    // The view is compared too, since a model can be replaced at an unchanged level.
    if (view != entry.shownView.lock() || plot->CurrentLevel() != entry.shownLevel) {
        entry.shownView = handleOf(view);
        entry.shownLevel = plot->CurrentLevel();
        text->Setup(label->find("Name")->get<Label>(), label->find("Level")->get<Label>(), &gameObject(), view);
        // A model without a view carries no level of its own: the plot's is shown.
        if (!view) text->UpdateUI(plot->BuildingId(), plot->CurrentLevel());
    }
    const glm::vec3 roof = view ? view->RoofUIPivot().transform().position()
                                : plot->transform().position() + glm::vec3(0.0f, DefaultRoofHeight, 0.0f);
    const float aspect = units.x / units.y;
    // A z of 0 or less means the roof is behind the camera, where x and y could still look as if
    // they were in the window.
    const glm::vec3 at = camera.worldToViewportPoint(roof, aspect);
    // A building whose roof is out of the window has no label: kept at the edge, it would
    // stand over another building.
    if (!(at.z > 0.0f && at.x >= 0.0f && at.x <= 1.0f && at.y >= 0.0f && at.y <= 1.0f)) {
        label->setActive(false);
        return std::nullopt;
    }
    // The label stands over the building, not on it: its foot just above the highest point
    // of the building on the screen (viewport y runs downwards, canvas units upwards).
    float top = at.y;
    // Without any mesh corner in front of the camera the roof point itself stays the top.
    if (const auto highest = ScreenTopOf(view ? &view->gameObject() : &plot->gameObject(), camera, aspect)) top = *highest;
    const glm::vec2 size = label->get<RectTransform>()->sizeDelta();
    // In 720 by 1600 units, a roof at x 0.5 with its top at 0.25 has its peak at (360, 1200). A
    // label 380 wide then starts at x 170, LabelGap above the peak.
    const glm::vec2 peak{at.x * units.x, (1.0f - top) * units.y};
    return LabelSpot{{peak.x - size.x / 2, peak.y + LabelGap, size.x, size.y}, peak};
}

std::vector<std::optional<glm::vec4>> MallRoofLabels::Arrange(const std::vector<LabelSpot>& spots, glm::vec2 units,
                                                              const std::vector<glm::vec4>& covered) {
    // Uses the shared placement with an empty second list and keeps only the labels' part of the
    // answer.
    return Mall::Speech::MallOverlayPlacement::Arrange(spots, {}, units, covered).labels;
}

// Viewport y runs downwards, so the highest point is the smallest y over all the meshes' box
// corners. Boxes can be larger than their meshes, so the result may lie a little above the visible
// building. Empty when nothing could be measured.
std::optional<float> MallRoofLabels::ScreenTopOf(GameObject* building, engine::Camera& camera, float aspect) {
    if (!building) return std::nullopt;
    std::optional<float> top;
    for (auto* renderer : building->getAllInChildren<engine::MeshRenderer>(false)) {
        const engine::Bounds b = renderer->worldBounds();
        if (b.empty()) continue;
        for (int corner = 0; corner < 8; ++corner) {
            // Each of the three bits picks the low or high side of one axis: corner 5 is binary
            // 101, so maximum x, minimum y and maximum z.
            const glm::vec3 p{corner & 1 ? b.max.x : b.min.x, corner & 2 ? b.max.y : b.min.y, corner & 4 ? b.max.z : b.min.z};
            const glm::vec3 v = camera.worldToViewportPoint(p, aspect);
            // A corner behind the camera does not project to a usable height.
            if (v.z <= 0.0f) continue;
            top = top ? std::min(*top, v.y) : v.y;
        }
    }
    return top;
}

// ---- The scene's avatar and shops ----

void MallSceneAvatar::MoveTo(glm::vec3 point) {
    // The avatar is looked up on every call, so one that appears later is found and a missing one
    // makes the call do nothing.
    if (auto* avatar = Mall::Population::MallPlayerAvatarController::Instance()) avatar->MoveTo(point);
}

void MallSceneAvatar::MoveToShopEntrance(glm::vec3 entrance, glm::vec3 facing) {
    if (auto* avatar = Mall::Population::MallPlayerAvatarController::Instance()) avatar->MoveToShopEntrance(entrance, facing);
}

std::vector<Mall::WorldInput::MallShopEntrance> MallSceneShops::ShopDestinations() const {
    auto* shops = Mall::Navigation::MallBoulevardNavManager::Instance();
    // Without a manager the list is empty, so there is simply no shop to walk to.
    return shops ? shops->ShopDestinations() : std::vector<Mall::WorldInput::MallShopEntrance>{};
}

// ---- The driver ----

void MallTabDriver::Bind(const Parts& parts) {
    _camera = handleOf(parts.camera);
    _input = handleOf(parts.input);
    _drawer = parts.drawer.drawer ? parts.drawer.drawer->handle() : engine::Handle<GameObject>{};
    _labels = handleOf(parts.labels);
    _tabs = handleOf(parts.tabs);
    // The input receives the addresses of the driver's own members, so it must not use them after
    // the driver is gone. SetAvatar and SetShopDirectory can replace two of them later.
    if (auto* input = _input.lock()) {
        input->SetRayCaster(&_rayCaster);
        input->SetAvatar(&_sceneAvatar);
        input->SetShopDirectory(&_sceneShops);
    }
}

void MallTabDriver::SetGround(GameObject* ground) { _rayCaster.SetGround(ground); }

void MallTabDriver::SetAvatar(Mall::WorldInput::IMallAvatarMover* avatar) {
    if (auto* input = _input.lock()) input->SetAvatar(avatar);
}

void MallTabDriver::SetShopDirectory(const Mall::WorldInput::IMallShopDirectory* shops) {
    if (auto* input = _input.lock()) input->SetShopDirectory(shops);
}

void MallTabDriver::onEnable() {
    // A listener id other than 0 means one is already registered; a second would feed every event
    // to the tracker twice.
    if (_inputListener) return;
    _inputListener = EventSystem::current().addInputListener([this](const engine::InputEvent& event) {
        // The new size is stored before the event is handled, so the tracker reads the event
        // against the current screen.
        if (event.type == engine::InputEventType::Resize) _tracker.SetScreenSize(event.x, event.y);
        _tracker.Handle(event);
    });
}

void MallTabDriver::onDisable() {
    EventSystem::current().removeInputListener(_inputListener);
    _inputListener = 0;
}

void MallTabDriver::start() {
    auto* tabs = _tabs.lock();
    // The present state is applied by hand, as the listener added next only hears later changes.
    // With no tab manager the mall counts as the open tab.
    setMallTabActive(!tabs || tabs->CurrentTab() == NavigationTabType::Mall3D);
    if (tabs)
        _tabListener = tabs->OnTabChanged().addListener([this](NavigationTabType tab) { setMallTabActive(tab == NavigationTabType::Mall3D); });
}

// Both listeners capture this driver, so both are removed before it goes.
void MallTabDriver::onDestroy() {
    onDisable();
    if (auto* tabs = _tabs.lock(); tabs && _tabListener) tabs->OnTabChanged().removeListener(_tabListener);
    _tabListener = 0;
}

void MallTabDriver::setMallTabActive(bool active) {
    // The camera and the input are told and stay active; the labels' whole object is switched off.
    if (auto* camera = _camera.lock()) camera->SetMallTabActive(active);
    if (auto* input = _input.lock()) input->SetMallTabActive(active);
    if (auto* labels = _labels.lock()) {
        labels->SetShown(active);
        labels->gameObject().setActive(active);
    }
}

void MallTabDriver::SetTopInterface(const std::vector<GameObject*>& parts) {
    _topInterface.clear();
    for (GameObject* part : parts)
        if (part) _topInterface.push_back(part->handle());
}

// Measures how much of the screen the interface covers above and below, so the camera can leave
// those strips alone. It runs every frame because the parts move and hide.
void MallTabDriver::followInterfaceEdges() {
    auto* camera = _camera.lock();
    const glm::vec2 screen = UISystem::screenSize();
    if (!camera || screen.y <= 0.0f) return;
    UISystem::ensureLayout();
    float top = 0.0f;
    for (const auto& handle : _topInterface)
        if (GameObject* part = handle.lock(); part && part->activeInHierarchy())
            if (auto* rect = part->get<RectTransform>()) top = std::max(top, rect->screenRect().bottom());
    // The lowest bottom edge among the visible parts counts: 240 pixels on a screen 2400 high give
    // 0.1. With no part visible it is 0.
    camera->SetTopUiFraction(top / screen.y);
    // The drawer lies over the tab's panel, which ends above the tab bar: the strip the camera
    // leaves alone is measured from the screen's bottom edge to the drawer's top edge.
    GameObject* drawer = _drawer.lock();
    // A hidden drawer leaves the bottom fraction at its last value.
    if (!drawer || !drawer->activeInHierarchy()) return;
    const engine::RectF rect = drawer->get<RectTransform>()->screenRect();
    // A drawer whose top edge is at 1800 of 2400 gives 1 - 0.75 = 0.25.
    camera->SetBottomUiFraction(1.0f - rect.y / screen.y);
}

void MallTabDriver::update() {
    const glm::vec2 screen = UISystem::screenSize();
    _tracker.SetScreenSize(screen.x, screen.y);
    // Closes the frame's input into one record, which is then used for the camera, the pinch check
    // and the taps alike.
    _lastFrame = _tracker.EndFrame();
    // Goes before the camera's tick, so the camera moves with this frame's edges.
    followInterfaceEdges();
    // The camera first: it reads the release and knows whether the gesture was a drag.
    if (auto* camera = _camera.lock()) camera->Tick(_lastFrame, engine::Time::deltaTime());
    // A pinch is no drag to the camera, yet the finger lifted at its end is no tap either.
    if (_lastFrame.primaryPressed) _pinchedSincePress = false;
    // Set after the reset above, so two fingers landing in the same frame as the press still count
    // as a pinch. The mark holds when one finger lifts and lasts until the primary release.
    if (_lastFrame.touches.size() > 1) _pinchedSincePress = true;
    // A copy is changed for the taps, so the recorded frame keeps the true release that the camera
    // has already read. Press, second finger, lift both: the camera sees the release, the tap
    // input does not.
    Mall::CameraControl::MallPointerFrame forTaps = _lastFrame;
    if (forTaps.primaryReleased && _pinchedSincePress) {
        forTaps.primaryReleased = false;
        _pinchedSincePress = false;
    }
    if (auto* input = _input.lock()) input->Tick(forTaps);
}

// ---- Building it ----

std::vector<MallBuildingPlot*> MallTab::ScenePlots() {
    // Only direct children of the plots' root are looked at. A scene without that root gives an
    // empty list, and the tab is still built.
    std::vector<MallBuildingPlot*> plots;
    GameObject* root = engine::SceneManager::findObject(PlotsName);
    if (!root) return plots;
    for (const auto& child : root->children())
        if (auto* plot = child->get<MallBuildingPlot>()) plots.push_back(plot);
    return plots;
}

void MallTab::BuildServices() {
    // Not in the world: it is switched off on the other tabs, and the zones follow the
    // player's level and the buildings answer the board on every tab.
    auto& services = GameObject::create(ServicesName);
    // Each service is added only where it is missing, so one already running keeps its state.
    if (!Mall::MallZoneService::Instance()) services.add<Mall::MallZoneService>();
    if (!Mall::MallBuildingService::Instance()) services.add<Mall::MallBuildingService>();
}

MallTab::Built MallTab::Build(engine::Camera& camera, GameObject& mallPanel, NavigationTabManager& tabs) {
    Built built;
    // The services come first: the camera controller below is handed the zones, and the plots go
    // to the buildings.
    if (!Mall::MallZoneService::Instance() || !Mall::MallBuildingService::Instance()) BuildServices();
    built.zones = Mall::MallZoneService::Instance();
    built.buildings = Mall::MallBuildingService::Instance();
    const auto plots = ScenePlots();
    // Plots the service already has are kept.
    if (built.buildings->Plots().empty()) built.buildings->SetPlots(plots);
    // A plot whose models bring no collider is hit on its lot, so a tap finds it at any level.
    for (MallBuildingPlot* plot : plots) {
        // A collider on the plot or on a child is enough; a lot box on top of it would catch taps
        // meant for the model.
        if (plot->gameObject().get<engine::BoxCollider>() || plot->gameObject().getInChildren<engine::BoxCollider>()) continue;
        auto& lot = plot->gameObject().add<engine::BoxCollider>();
        // Raised by half its height so that the box stands on the plot's own base and does not
        // sink halfway below it.
        lot.center = {0.0f, LotColliderHeight / 2.0f, 0.0f};
        lot.size = {MallBuildingPlot::PLOT_WIDTH, LotColliderHeight, MallBuildingPlot::PLOT_DEPTH};
    }

    GameObject& cameraObject = camera.gameObject();
    built.camera = &cameraObject.add<MallCameraController>();
    built.camera->SetZoneService(built.zones);
    built.camera->SetMallTabActive(tabs.CurrentTab() == NavigationTabType::Mall3D);

    // Under the panel's other children, over the world.
    built.drawer = Mall::UI::BuildMallBuildingsDrawer(mallPanel, built.camera);

    auto& labelsCanvas = createCanvas(LabelsCanvasName, -1);
    auto& labels = labelsCanvas.add<MallRoofLabels>();
    labels.Bind(&camera, plots);
    // What the mall tab draws over the world: the bar, its strip and the title above, the tab
    // bar (or rail) and the drawer with its button below.
    std::vector<GameObject*> top{mallPanel.find("TitlePlate")};
    std::vector<GameObject*> covers{built.drawer.drawer,
                                    built.drawer.toggleButton ? &built.drawer.toggleButton->gameObject() : nullptr};
    // The bars are found by walking up from the panel, first to its parent and then to the parent
    // above. Where the panel has no such parents, those parts are left out.
    if (GameObject* mainView = mallPanel.parent()) {
        if (GameObject* strip = mainView->find(ShellInterface::BoardStripName))
            for (const auto& part : strip->children()) top.push_back(part.get());
        if (GameObject* safeArea = mainView->parent()) {
            top.push_back(safeArea->find(ShellInterface::HudName));
            covers.push_back(safeArea->find(ShellScene::TabBarName));
        }
    }
    // Labels keep clear of the top parts as well as the lower ones, while the driver below gets
    // only the top parts for its fraction.
    covers.insert(covers.end(), top.begin(), top.end());
    labels.SetCovers(covers);

    auto& driverObject = GameObject::create(DriverName);
    // Kept inactive while it is put together, so that the input and the driver do not start
    // running before Configure and Bind have given them their parts. Switching it on has to stay
    // the last step.
    driverObject.setActive(false);
    built.input = &driverObject.add<MallWorldInputController>();
    MallWorldInputController::Fields fields;
    fields.camera3DBase = &camera;
    fields.cameraController = built.camera;
    fields.drawerToggle = built.drawer.toggle;
    fields.buildingsPanel = built.drawer.panel;
    built.input->Configure(fields);
    built.driver = &driverObject.add<MallTabDriver>();
    built.driver->Bind({built.camera, built.input, built.drawer, &labels, &tabs});
    built.driver->SetGround(engine::SceneManager::findObject(ShellScene::WorldName));
    built.driver->SetTopInterface(top);
    driverObject.setActive(true);
    return built;
}

}  // namespace Drevikon::UI
