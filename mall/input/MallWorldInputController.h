#pragma once
// Turns a tap on the 3D mall into an action: a tap on a building plot opens the building
// drawer at its card and walks the avatar to the shop's entrance (or the hit point without
// one); a tap on open ground walks the avatar there. Releases that end a camera drag, taps on
// the interface, taps under fog and anything while another tab is shown do nothing.
//
// Without a camera controller a release cannot be told from the end of a pan, so it is not
// taken as a tap. The ray cast, the avatar and the shop entrances come from the scene through
// the contracts of MallWorldTargets.h. Main thread only.
#include <cstdint>
#include <functional>
#include <string>

#include <glm/glm.hpp>

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "mall/camera/MallPointerFrame.h"
#include "mall/input/MallWorldTargets.h"

namespace Drevikon::Mall {
class MallBuildingPlot;
}
namespace Drevikon::Mall::CameraControl {
class MallCameraController;
}
namespace Drevikon::Mall::UI {
class MallBuildingsDrawerToggle;
class MallBuildingsPanelUI;
}  // namespace Drevikon::Mall::UI

namespace Drevikon::Mall::WorldInput {

using CameraControl::MallPointerFrame;

class MallWorldInputController final : public engine::Component {
public:
    struct Fields {
        engine::Camera* camera3DBase = nullptr;
        CameraControl::MallCameraController* cameraController = nullptr;
        UI::MallBuildingsDrawerToggle* drawerToggle = nullptr;
        UI::MallBuildingsPanelUI* buildingsPanel = nullptr;
        uint32_t raycastLayers = engine::Camera::EverythingMask;
        float maxRayDistance = 300.0f;
        bool logHits = false;
    };
    // Before the component wakes (as the scene sets its fields).
    void Configure(const Fields& fields) { _fields = fields; }
    // The scene's contracts; each may be null (and may outlive nothing: the scene owns them).
    void SetRayCaster(IMallRayCaster* rayCaster) { _rayCaster = rayCaster; }
    void SetAvatar(IMallAvatarMover* avatar) { _avatar = avatar; }
    void SetShopDirectory(const IMallShopDirectory* shops) { _shops = shops; }
    // Each frame without a Tick call from outside.
    void SetPointerSource(std::function<MallPointerFrame()> source) { _pointerSource = std::move(source); }
    void SetMallTabActive(bool active) { _tabActive = active; }

    // One frame's checks, then the tap.
    void Tick(const MallPointerFrame& input);
    bool IsPointerOverUI(glm::vec2 screenPoint, float screenHeight) const;
    // Screen pixels, y upwards from the bottom edge.
    void HandleWorldTap(glm::vec2 screenPosition, glm::vec2 screenSize);
    void HandleBuildingTap(MallBuildingPlot& plot, glm::vec3 hitPoint);
    void HandleGroundTap(glm::vec3 point);
    void OpenBuildingPanel(const std::string& buildingId);

protected:
    void awake() override;
    void update() override;

private:
    // Set in the scene:
    Fields _fields;
    IMallRayCaster* _rayCaster = nullptr;
    IMallAvatarMover* _avatar = nullptr;
    const IMallShopDirectory* _shops = nullptr;
    std::function<MallPointerFrame()> _pointerSource;
    bool _tabActive = true;
    // Held from awake:
    engine::Handle<engine::Camera> _camera;
    engine::Handle<CameraControl::MallCameraController> _cameraController;
    engine::Handle<UI::MallBuildingsDrawerToggle> _drawerToggle;
    engine::Handle<UI::MallBuildingsPanelUI> _buildingsPanel;
};

}  // namespace Drevikon::Mall::WorldInput
