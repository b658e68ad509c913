#pragma once
// The mall camera: a focus point on the ground (y = 0) and a height. One-finger drags pan,
// two-finger pinches and the wheel change the height, the camera tilts more steeply the
// higher it is, the focus stays inside the revealed area and the shown pose eases towards
// the targets. It reads input and moves only while the mall tab is shown, and touches in
// the bottom strip that the building drawer covers do not move it.
//
// The pose is written to this object's transform, so an engine Camera on the same object
// looks at the focus. Input comes from Tick, or each frame from the pointer source when one
// is set. Bounds given in either order are used in order, and a pitch of 0 or less is placed
// as a 1 degree tilt, so no setting divides by zero or clamps with crossed bounds.
// Main thread only.
#include <functional>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "core/utils/Event.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "mall/camera/MallPointerFrame.h"
#include "mall/zones/MallBounds.h"

namespace Drevikon::Mall {
class MallZoneService;
}

namespace Drevikon::Mall::CameraControl {

struct MallCameraSettings {
    glm::vec2 fallbackHalfExtents{10.0f, 10.0f};
    float defaultHeight = 37.0f;
    float minHeight = 20.0f;
    float maxHeight = 50.0f;
    float minPitch = 50.0f;  // degrees
    float maxPitch = 68.0f;
    float initialFocusBias = 0.94f;
    float focusInset = 0.0f;
    float panSpeed = 0.03f;
    float zoomSpeed = 2.5f;
    float smoothTime = 0.15f;
    bool scalePanWithZoom = true;
    float dragThresholdPixels = 12.0f;
};

class MallCameraController final : public engine::Component {
public:
    static constexpr float DegToRad = 0.017453292f;
    static constexpr float MinPlacedPitch = 1.0f;

    // Before the component starts (later changes apply from the next reset).
    void Configure(const MallCameraSettings& settings) { _settings = settings; }
    const MallCameraSettings& Settings() const { return _settings; }
    void SetZoneService(MallZoneService* zoneService);
    // Each frame without a Tick call from outside: the frame's input and engine time.
    void SetPointerSource(std::function<MallPointerFrame()> source) { _pointerSource = std::move(source); }

    // Whether the mall tab is shown; leaving it ends a drag.
    void SetMallTabActive(bool active);
    bool MallTabActive() const { return _tabActive; }

    // One frame: input, then easing and the pose. Nothing while the mall tab is hidden.
    void Tick(const MallPointerFrame& input, float deltaTime);

    bool IsDragging() const { return _isDragging; }
    float GestureDistance() const { return _gestureDistance; }
    bool GestureWasDrag() const { return _gestureDistance >= _settings.dragThresholdPixels; }
    glm::vec3 FocusPoint() const { return {_curFocusX, 0.0f, _curFocusZ}; }
    glm::vec3 TargetFocus() const { return {_focusX, 0.0f, _focusZ}; }
    float TargetHeight() const { return _height; }
    float CurrentHeight() const { return _curHeight; }
    float BottomUiFraction() const { return _bottomUiFraction; }
    void SetBottomUiFraction(float fraction);
    // The part of the screen height the interface along the top covers (the top bar and the
    // title): a framed building stands below it, with room for its roof label.
    float TopUiFraction() const { return _topUiFraction; }
    void SetTopUiFraction(float fraction);

    // Moves the focus so the ground point shows in the middle of the screen's part between the
    // top interface and the bottom interface (the open drawer), for a camera of that vertical
    // field of view.
    void FrameAboveBottomUi(glm::vec3 point, float fieldOfViewDegrees);
    void ResetToDefault();
    float GetPitchForHeight(float height) const;
    MallBounds GetPlayableBounds();
    void ClampFocusToBounds();
    void ApplyPose(float focusX, float focusZ, float height);
    // The pose rule alone: where the camera stands for that focus and height.
    glm::vec3 PositionForPose(float focusX, float focusZ, float height) const;
    // Facing +z and tilted down by the pitch (engine cameras look along their -z).
    static glm::quat RotationForPitch(float pitchDegrees);

    void HandleInput(const MallPointerFrame& input);
    void HandlePinchZoom(const MallPointerFrame& input, float thresholdPixels);
    void HandleDragPan(const MallPointerFrame& input, float thresholdPixels);
    void ApplyMovement(float deltaTime);

protected:
    void start() override;
    void update() override;
    void onDestroy() override;

private:
    float heightLow() const;
    float heightHigh() const;
    float clampHeight(float h) const;
    void startingTargets();
    void unsubscribeZones();

    // Set in the scene:
    MallCameraSettings _settings;
    engine::Handle<MallZoneService> _zoneService;
    std::function<MallPointerFrame()> _pointerSource;
    float _bottomUiFraction = 0.0f;
    float _topUiFraction = 0.0f;
    // Not saved:
    float _focusX = 0.0f, _focusZ = 0.0f, _height = 37.0f;
    float _curFocusX = 0.0f, _curFocusZ = 0.0f, _curHeight = 37.0f;
    glm::vec3 _velocity{0.0f};
    glm::vec2 _lastPointerPos{0.0f};
    bool _isDragging = false;
    float _gestureDistance = 0.0f;
    bool _boundsWarningIssued = false;
    bool _tabActive = true;
    bool _started = false;
    Blendora::Core::Utils::EventToken _zoneToken = 0;
    engine::Handle<MallZoneService> _subscribedZones;
};

}  // namespace Drevikon::Mall::CameraControl
