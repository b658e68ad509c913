/*
 * Turns pointer input into a smoothly moving tilted view of the ground. Input, framing and bounds
 * changes write target values for focus and height, and ApplyMovement then eases the shown values
 * towards them and places the transform. Tilt is not stored: it is worked out from the height
 * whenever a pose is needed. start puts the shown values straight on the targets before it
 * subscribes to changes of the revealed area, and that subscription has to be dropped before this
 * object goes.
 */
#include "mall/camera/MallCameraController.h"

#include <algorithm>
#include <cmath>

#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"
#include "engine/tween/SmoothDamp.h"
#include "mall/zones/MallZoneService.h"

namespace Drevikon::Mall::CameraControl {

// Before start the handle is just stored, and start subscribes. Afterwards the old subscription is
// removed through _subscribedZones, because _zoneService already points at the new service by
// then.
void MallCameraController::SetZoneService(MallZoneService* zoneService) {
    _zoneService = zoneService ? zoneService->handleAs<MallZoneService>() : engine::Handle<MallZoneService>{};
    if (!_started) return;
    unsubscribeZones();
    if (auto* zones = _zoneService.lock()) {
        _zoneToken = zones->OnRevealedAreaChanged.add([this](MallBounds) { ClampFocusToBounds(); });
        _subscribedZones = _zoneService;
    }
    ClampFocusToBounds();
}

void MallCameraController::unsubscribeZones() {
    if (auto* zones = _subscribedZones.lock()) zones->OnRevealedAreaChanged.remove(_zoneToken);
    _subscribedZones = {};
    _zoneToken = 0;
}

// A drag cut off here does not resume when the tab returns; panning needs a fresh press.
void MallCameraController::SetMallTabActive(bool active) {
    _tabActive = active;
    if (!active) _isDragging = false;
}

// NaN is caught first because std::clamp would let it through, and the pixel threshold comparisons
// would then all be false.
void MallCameraController::SetBottomUiFraction(float fraction) {
    _bottomUiFraction = std::isnan(fraction) ? 0.0f : std::clamp(fraction, 0.0f, 1.0f);
}

void MallCameraController::SetTopUiFraction(float fraction) {
    _topUiFraction = std::isnan(fraction) ? 0.0f : std::clamp(fraction, 0.0f, 1.0f);
}

float MallCameraController::heightLow() const { return std::min(_settings.minHeight, _settings.maxHeight); }
float MallCameraController::heightHigh() const { return std::max(_settings.minHeight, _settings.maxHeight); }
// The limits are sorted because std::clamp is undefined when the low bound exceeds the high one.
float MallCameraController::clampHeight(float h) const { return std::clamp(h, heightLow(), heightHigh()); }

// Linear between the two ends, e.g. height 37 with the default settings gives t = 17/30 and a
// pitch of about 60.2 degrees. With swapped heights the span is negative but the ratio still
// holds, so minPitch stays tied to minHeight.
float MallCameraController::GetPitchForHeight(float height) const {
    const float span = _settings.maxHeight - _settings.minHeight;
    const float t = span == 0.0f ? 0.0f : std::clamp((height - _settings.minHeight) / span, 0.0f, 1.0f);
    return _settings.minPitch + t * (_settings.maxPitch - _settings.minPitch);
}

MallBounds MallCameraController::GetPlayableBounds() {
    auto* zones = _zoneService.lock();
    if (zones && zones->HasRevealedArea()) return zones->RevealedBounds();
    if (!_boundsWarningIssued) {
        _boundsWarningIssued = true;
        engine::Log::warning(
            "[MallCamera] Sin MallZoneService con area revelada. Usando '_fallbackHalfExtents'. Asigna el servicio en el "
            "Inspector para que los limites sigan a la niebla de guerra.");
    }
    MallBounds b;
    b.extents = {_settings.fallbackHalfExtents.x, 0.0f, _settings.fallbackHalfExtents.y};
    return b;
}

void MallCameraController::ClampFocusToBounds() {
    const MallBounds b = GetPlayableBounds();
    const auto clampAxis = [&](float value, float centre, float extent) {
        // When the inset exceeds the half extent the range crosses, e.g. centre 0, extent 10 and
        // inset 12 give 2 to -2, and the focus rests on the centre.
        const float low = centre - extent + _settings.focusInset;
        const float high = centre + extent - _settings.focusInset;
        return low <= high ? std::clamp(value, low, high) : centre;
    };
    _focusX = clampAxis(_focusX, b.center.x, b.extents.x);
    _focusZ = clampAxis(_focusZ, b.center.z, b.extents.z);
}

// Works from the target height, so the point reaches its place once easing settles. The final
// clamp wins, so a point near the edge of the area may end up off the middle.
void MallCameraController::FrameAboveBottomUi(glm::vec3 point, float fieldOfViewDegrees) {
    const float pitch = std::max(GetPitchForHeight(_height), MinPlacedPitch) * DegToRad;
    // The free part's middle lies this far above the screen's middle, in half-heights (below
    // it when the top interface is the taller).
    const float up = std::clamp(_bottomUiFraction - _topUiFraction, -0.95f, 0.95f);
    // Example: bottom 0.4 and top 0.1 leave a free part centred at 0.65 of the screen, 0.3
    // half-heights up. With a 60 degree field of view that is about 9.8 degrees, so at height 37
    // the ray drops at 50.4 instead of 60.2 degrees and lands about 9.4 units beyond the focus.
    const float halfFov = std::clamp(fieldOfViewDegrees, 1.0f, 170.0f) * 0.5f * DegToRad;
    const float above = std::atan(std::tan(halfFov) * up);
    // Rays below the horizon by the pitch (the middle) and by the pitch less that angle.
    const float lowered = std::max(pitch - above, MinPlacedPitch * DegToRad);
    const float ahead = _height / std::tan(lowered) - _height / std::tan(pitch);
    // The camera faces +z: the free part's middle sees that much further along +z.
    _focusX = point.x;
    _focusZ = point.z - ahead;
    ClampFocusToBounds();
}

glm::vec3 MallCameraController::PositionForPose(float focusX, float focusZ, float height) const {
    // A pitch of 0 would put the camera infinitely far behind the focus.
    const float pitch = std::max(GetPitchForHeight(height), MinPlacedPitch);
    const float back = height / std::tan(pitch * DegToRad);
    return {focusX, height, focusZ - back};
}

void MallCameraController::ApplyPose(float focusX, float focusZ, float height) {
    const float pitch = std::max(GetPitchForHeight(height), MinPlacedPitch);
    transform().setPosition(PositionForPose(focusX, focusZ, height));
    transform().setRotation(RotationForPitch(pitch));
}

// The tilt is applied first, about the camera's own x axis, then the half turn. That turn also
// makes the camera's right point along world -x, which panning has to respect.
glm::quat MallCameraController::RotationForPitch(float pitchDegrees) {
    const glm::quat facePlusZ = glm::angleAxis(glm::pi<float>(), glm::vec3(0.0f, 1.0f, 0.0f));
    const glm::quat tilt = glm::angleAxis(-pitchDegrees * DegToRad, glm::vec3(1.0f, 0.0f, 0.0f));
    return facePlusZ * tilt;
}

void MallCameraController::startingTargets() {
    const MallBounds b = GetPlayableBounds();
    _focusX = b.center.x;
    _focusZ = b.center.z + b.extents.z * _settings.initialFocusBias;
    _height = clampHeight(_settings.defaultHeight);
    ClampFocusToBounds();
    // Copying the targets makes the view jump here instead of easing in from old values.
    _curFocusX = _focusX;
    _curFocusZ = _focusZ;
    _curHeight = _height;
    ApplyPose(_curFocusX, _curFocusZ, _curHeight);
}

void MallCameraController::start() {
    _started = true;
    startingTargets();
    if (auto* zones = _zoneService.lock()) {
        _zoneToken = zones->OnRevealedAreaChanged.add([this](MallBounds) { ClampFocusToBounds(); });
        _subscribedZones = _zoneService;
    }
}

void MallCameraController::onDestroy() { unsubscribeZones(); }

void MallCameraController::ResetToDefault() {
    startingTargets();
    // Leftover speed would otherwise carry the view away from the pose just set.
    _velocity = glm::vec3(0.0f);
}

void MallCameraController::update() {
    if (_pointerSource) Tick(_pointerSource(), engine::Time::deltaTime());
}

void MallCameraController::Tick(const MallPointerFrame& input, float deltaTime) {
    // Easing stops too, so a half-finished move continues when the tab is shown again.
    if (!_tabActive) return;
    HandleInput(input);
    ApplyMovement(deltaTime);
}

void MallCameraController::HandleInput(const MallPointerFrame& input) {
    const float threshold = _bottomUiFraction * input.screenHeight;
    if (input.touches.size() > 1) {
        // Ending the drag means the finger left after a pinch cannot pan from an outdated last
        // position.
        _isDragging = false;
        HandlePinchZoom(input, threshold);
    } else {
        HandleDragPan(input, threshold);
    }
    // A wheel turned over the drawer scrolls the drawer's list, not the camera.
    const bool overDrawer = input.wheelPosition.y >= 0.0f && input.wheelPosition.y < threshold;
    // One notch of 0.1 lowers the target by 1.25 at the default zoom speed. An unknown wheel
    // position has y = -1, so it does not count as over the drawer.
    if (std::abs(input.wheel) > 0.001f && !overDrawer)
        _height = clampHeight(_height + input.wheel * _settings.zoomSpeed * -5.0f);
}

void MallCameraController::HandlePinchZoom(const MallPointerFrame& input, float thresholdPixels) {
    if (input.touches.size() < 2) return;
    const MallTouch& a = input.touches[0];
    const MallTouch& b = input.touches[1];
    if (a.position.y < thresholdPixels || b.position.y < thresholdPixels) return;
    // The earlier spread is rebuilt from the touch deltas, so no pinch state is kept. Spreading by
    // 100 pixels lowers the target by 7.5 with default speeds.
    const float current = glm::distance(a.position, b.position);
    const float previous = glm::distance(a.position - a.delta, b.position - b.delta);
    _height = clampHeight(_height - (current - previous) * _settings.panSpeed * _settings.zoomSpeed);
}

void MallCameraController::HandleDragPan(const MallPointerFrame& input, float thresholdPixels) {
    // Only the press is tested against the strip; a drag begun above it may continue into it.
    if (input.primaryPressed && input.primaryPosition.y >= thresholdPixels) {
        _gestureDistance = 0.0f;
        _isDragging = true;
        _lastPointerPos = input.primaryPosition;
    }
    // The release frame still counts, so its last movement is not lost.
    if (_isDragging && (input.primaryHeld || input.primaryReleased)) {
        const glm::vec2 delta = input.primaryPosition - _lastPointerPos;
        // Adds up path length rather than net displacement, and keeps it after release so
        // GestureWasDrag can still be asked.
        _gestureDistance += glm::length(delta);
        _lastPointerPos = input.primaryPosition;
        const float factor =
            _settings.scalePanWithZoom ? std::max(_height / std::max(_settings.defaultHeight, 1.0f), 0.25f) : 1.0f;
        // The finger drags the ground: the focus moves against it along the camera's own right
        // and forward on the ground, so the world follows the finger on both axes.
        const glm::quat facing = RotationForPitch(GetPitchForHeight(_height));
        glm::vec3 right = facing * glm::vec3(1.0f, 0.0f, 0.0f), forward = facing * glm::vec3(0.0f, 0.0f, -1.0f);
        right.y = forward.y = 0.0f;
        right = glm::length(right) > 1e-6f ? glm::normalize(right) : glm::vec3(1.0f, 0.0f, 0.0f);
        // Looking straight down leaves no ground component, and normalizing a zero vector would
        // give NaN.
        forward = glm::length(forward) > 1e-6f ? glm::normalize(forward) : glm::vec3(0.0f, 0.0f, 1.0f);
        const glm::vec3 move = (right * delta.x + forward * delta.y) * (factor * _settings.panSpeed);
        _focusX -= move.x;
        _focusZ -= move.z;
        ClampFocusToBounds();
    }
    if (input.primaryReleased) _isDragging = false;
}

// The velocity's y carries the height's speed, while x and z carry the focus's.
void MallCameraController::ApplyMovement(float deltaTime) {
    _curFocusX = engine::smoothDamp(_curFocusX, _focusX, _velocity.x, _settings.smoothTime, deltaTime);
    _curHeight = engine::smoothDamp(_curHeight, _height, _velocity.y, _settings.smoothTime, deltaTime);
    _curFocusZ = engine::smoothDamp(_curFocusZ, _focusZ, _velocity.z, _settings.smoothTime, deltaTime);
    ApplyPose(_curFocusX, _curFocusZ, _curHeight);
}

}  // namespace Drevikon::Mall::CameraControl
