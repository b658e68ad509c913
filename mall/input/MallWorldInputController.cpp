/*
 * Filters pointer releases down to real taps, casts a ray through the tapped pixel and passes the
 * hit on as a building tap or a ground tap. Tick holds the tab, drag and interface checks, so
 * calling HandleWorldTap directly skips them; the check for revealed ground sits in the two
 * handlers and applies either way. Components are held as handles and looked up at each use, while
 * the ray caster, avatar and shop directory are plain pointers that must stay valid while set.
 */
#include "mall/input/MallWorldInputController.h"

#include <sstream>

#include "engine/log/Log.h"
#include "engine/render3d/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/UISystem.h"
#include "mall/camera/MallCameraController.h"
#include "mall/drawer/MallBuildingsDrawerToggle.h"
#include "mall/drawer/MallBuildingsPanelUI.h"
#include "mall/plots/MallBuildingPlot.h"
#include "mall/zones/MallZoneService.h"

namespace Drevikon::Mall::WorldInput {

namespace {

template <class T>
engine::Handle<T> handleOf(T* component) {
    return component ? component->template handleAs<T>() : engine::Handle<T>{};
}

// Without a zone service, or before any area is revealed, every place counts as revealed.
bool revealed(glm::vec3 point) {
    auto* zones = MallZoneService::Instance();
    return !zones || !zones->HasRevealedArea() || zones->IsPositionRevealed(point);
}

std::string describe(glm::vec3 p) {
    std::ostringstream out;
    out.precision(2);
    out << std::fixed << "(" << p.x << ", " << p.y << ", " << p.z << ")";
    return out.str();
}

}  // namespace

// Fields changed after this point no longer affect the four component references, because the
// handles are taken once here. A missing reference is only logged, and the steps that need it are
// skipped later.
void MallWorldInputController::awake() {
    _camera = handleOf(_fields.camera3DBase);
    _cameraController = handleOf(_fields.cameraController);
    _drawerToggle = handleOf(_fields.drawerToggle);
    _buildingsPanel = handleOf(_fields.buildingsPanel);
    if (!_camera.lock())
        engine::Log::error("[MallWorldInput] '_camera3DBase' no asignado: sin camara no hay rayo que lanzar.");
    if (!_cameraController.lock())
        engine::Log::warning(
            "[MallWorldInput] '_cameraController' no asignado: no se podra distinguir un toque de un arrastre, y panear "
            "disparara acciones de mundo.");
}

void MallWorldInputController::update() {
    if (_pointerSource) Tick(_pointerSource());
}

void MallWorldInputController::Tick(const MallPointerFrame& input) {
    if (!_tabActive) return;
    if (!input.primaryReleased) return;
    // Without the camera controller a release may be the end of a pan: no tap.
    auto* controller = _cameraController.lock();
    if (!controller || controller->GestureWasDrag()) return;
    // Tested before any ray is cast, or a tap on a button would also act on the world behind it.
    if (IsPointerOverUI(input.primaryPosition, input.screenHeight)) return;
    HandleWorldTap(input.primaryPosition, {input.screenWidth, input.screenHeight});
}

bool MallWorldInputController::IsPointerOverUI(glm::vec2 screenPoint, float screenHeight) const {
    // The interface counts from the top edge.
    return engine::ui::UISystem::isPointerOverUI({screenPoint.x, screenHeight - screenPoint.y});
}

void MallWorldInputController::HandleWorldTap(glm::vec2 screenPosition, glm::vec2 screenSize) {
    auto* camera = _camera.lock();
    if (!camera || !_rayCaster || screenSize.x <= 0.0f || screenSize.y <= 0.0f) return;
    // Viewport y runs down from the top, hence the flip. On a 1000 by 2000 screen a tap at (250,
    // 500) becomes (0.25, 0.75) with aspect 0.5. The size check above keeps both divisions away
    // from zero.
    const glm::vec2 viewport{screenPosition.x / screenSize.x, 1.0f - screenPosition.y / screenSize.y};
    const engine::Ray ray = camera->viewportPointToRay(viewport, screenSize.x / screenSize.y);
    const auto hit = _rayCaster->Raycast(ray, _fields.maxRayDistance, _fields.raycastLayers);
    if (!hit || !hit->object) return;
    if (_fields.logHits)
        engine::Log::info("[MallWorldInput] Impacto en '" + hit->object->name() + "' @ " + describe(hit->point));
    // The hit collider may belong to a child of the plot, so the search goes up through the
    // parents. A plot with an empty building id is treated as ground.
    auto* plot = hit->object->getInParent<MallBuildingPlot>();
    if (plot && !plot->BuildingId().empty())
        HandleBuildingTap(*plot, hit->point);
    else
        HandleGroundTap(hit->point);
}

void MallWorldInputController::HandleBuildingTap(MallBuildingPlot& plot, glm::vec3 hitPoint) {
    const std::string buildingId = plot.BuildingId();
    // Judged by the plot's position rather than the hit point, so a building at the fog's edge is
    // open or closed as a whole.
    if (!revealed(plot.transform().position())) {
        if (_fields.logHits)
            engine::Log::info("[MallWorldInput] Toque en edificio '" + buildingId + "' dentro de zona no revelada: ignorado.");
        return;
    }
    OpenBuildingPanel(buildingId);
    // The building stays in sight above the drawer that now covers the screen's bottom.
    if (auto* controller = _cameraController.lock()) {
        const auto* camera = _camera.lock();
        controller->FrameAboveBottomUi(plot.transform().position(), camera ? camera->fieldOfView : 45.0f);
    }
    // The panel and the camera are dealt with above, so they respond even without an avatar.
    if (!_avatar) return;
    if (_shops)
        for (const auto& shop : _shops->ShopDestinations())
            if (shop.BuildingId == buildingId) {
                _avatar->MoveToShopEntrance(shop.EntrancePosition, shop.FacingDirection);
                return;
            }
    // Reached when there is no directory or no shop in it has this id.
    _avatar->MoveTo(hitPoint);
}

void MallWorldInputController::HandleGroundTap(glm::vec3 point) {
    if (!revealed(point)) {
        if (_fields.logHits) engine::Log::info("[MallWorldInput] Toque en zona no revelada: ignorado.");
        return;
    }
    if (_avatar) _avatar->MoveTo(point);
}

void MallWorldInputController::OpenBuildingPanel(const std::string& buildingId) {
    // The two are independent: a missing drawer does not keep the panel from focusing the card,
    // nor the reverse.
    if (auto* drawer = _drawerToggle.lock()) drawer->SetOpen(true);
    if (auto* panel = _buildingsPanel.lock()) panel->FocusBuilding(buildingId);
}

}  // namespace Drevikon::Mall::WorldInput
