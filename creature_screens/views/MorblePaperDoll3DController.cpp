/*
 * Keeps one paper doll figure under an anchor and films it with its own camera into a square
 * render target. Waking claims the single instance, prepares the anchor, camera and light, and
 * leaves the camera off; a second controller destroys its object instead. DisplayMorble replaces
 * the current figure, while SetCameraEnabled separately decides whether it is drawn, so a caller
 * needs both to get a picture. The anchor, the camera and the figure's root are held by handle and
 * looked up again at each use.
 */
#include "creature_screens/views/MorblePaperDoll3DController.h"

#include <glm/gtc/quaternion.hpp>

#include "creature_screens/host/CreatureScreensHost.h"
#include "engine/render/RenderTarget.h"
#include "engine/render3d/Camera.h"
#include "engine/render3d/Light.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Layers.h"
#include "mixer/factory/MorbleCharacter3D.h"
#include "roster/services/MorbleRenderModeService.h"

namespace Drevikon::Vozerud::UI {

namespace {
MorblePaperDoll3DController* g_instance = nullptr;
constexpr const char* CameraName = "Camera_MorblePaperDoll_3D";
}  // namespace

MorblePaperDoll3DController* MorblePaperDoll3DController::Instance() { return g_instance; }

void MorblePaperDoll3DController::awake() {
    if (g_instance && g_instance != this) {
        gameObject().destroy();
        return;
    }
    g_instance = this;
    // Marks the controller that won the instance, so a rejected duplicate skips the clean-up in
    // onDestroy.
    _isInstance = true;
    EnsureAnchor();
    PurgeAnchorChildren();
    auto& cameraObject = engine::GameObject::create(CameraName, &gameObject());
    // In front of the figure, which faces -z at its starting yaw of 180 degrees.
    cameraObject.transform().setLocalPosition({0.0f, 0.6f, -3.2f});
    auto& camera = cameraObject.add<engine::Camera>();
    camera.fieldOfView = 32.0f;
    // The point to look at is given in the controller's local space and converted to world space,
    // so the framing holds wherever the object stands.
    camera.lookAt(gameObject().transform().transformPoint({0.0f, 0.5f, 0.0f}));
    camera.backgroundColor = {0.1f, 0.13f, 0.2f, 1.0f};
    camera.depth = -9.0f;
    _camera = camera.handleAs<engine::Camera>();
    auto& light = engine::GameObject::create("Lights", &gameObject());
    light.transform().setLocalEulerDegrees({-30.0f, 205.0f, 0.0f});
    light.add<engine::Light>().intensity = 1.1f;
    const int layer = engine::Layers::nameToLayer("MorblePaperDoll");
    // A negative number means the layer is not defined, and the camera then keeps its default
    // mask. This pass covers the anchor, camera and light made above; figures arrive later and get
    // the layer in DisplayMorble.
    if (layer >= 0) {
        gameObject().setLayerRecursively(layer);
        camera.cullingMask = engine::Camera::layerBit(layer);
    }
    camera.setEnabled(false);
}

void MorblePaperDoll3DController::onDestroy() {
    if (!_isInstance) return;
    ClearMorble();
    if (g_instance == this) g_instance = nullptr;
}

void MorblePaperDoll3DController::EnsureAnchor() {
    if (_characterAnchor.lock()) return;
    engine::GameObject* anchor = gameObject().find(AnchorName);
    if (!anchor) {
        anchor = &engine::GameObject::create(AnchorName, &gameObject());
        anchor->transform().setLocalPosition({0, 0, 0});
    }
    _characterAnchor = anchor->handle();
}

void MorblePaperDoll3DController::PurgeAnchorChildren() {
    engine::GameObject* anchor = _characterAnchor.lock();
    if (!anchor) return;
    const auto& children = anchor->children();
    // Runs from the back so that removing a child does not shift those still to be visited.
    for (size_t i = children.size(); i-- > 0;) children[i]->destroyImmediate();
}

void MorblePaperDoll3DController::SetCameraEnabled(bool enabled) {
    auto* camera = _camera.lock();
    if (!camera) return;
    // The render mode can veto the request. The target is made on the first permitted request and
    // kept when the camera goes off; if making it fails, the camera stays off and the next request
    // tries again.
    const bool on = enabled && Services::MorbleRenderModeService::Instance().ShouldRender3D();
    if (on && !_target) {
        _target = CreatureScreensHost::MakeRenderTarget(TargetSize, TargetSize);
        camera->targetTexture = _target;
    }
    camera->setEnabled(on && _target != nullptr);
}

bool MorblePaperDoll3DController::CameraEnabled() const {
    auto* camera = _camera.lock();
    return camera && camera->enabled();
}

void MorblePaperDoll3DController::DisplayMorble(const Model::MorbleModelPtr& morble) {
    ClearMorble();
    EnsureAnchor();
    if (!morble) return;
    // MorblePaperDollTouchRotate keeps its own angle, which is not touched here. Its ResetAngle
    // brings both back to 180; otherwise the next drag continues from the older angle.
    _currentRotationY = 180.0f;
    engine::GameObject* anchor = _characterAnchor.lock();
    _figure = MorbleFigureChoice::Make(*morble, "[MorblePaperDoll3DController] Fallback for ");
    engine::GameObject* root = _figure.Root();
    if (!root || !anchor) return;
    if (_figure.character) root->setName("PaperDoll_3D_" + morble->id);
    else if (_figure.buildTried) root->setName("PaperDoll_Fallback_" + morble->id);
    else root->setName("PaperDoll_Starter_" + morble->id + "_" + morble->name);
    root->setParent(anchor, false);
    root->transform().setLocalPosition({0, 0, 0});
    root->transform().setLocalEulerDegrees({0.0f, 180.0f, 0.0f});
    root->transform().setLocalScale(glm::vec3(1.0f));
    // The camera's mask admits just this layer when it exists, so a figure left on another layer
    // would not appear in the picture.
    if (const int layer = engine::Layers::nameToLayer("MorblePaperDoll"); layer >= 0) root->setLayerRecursively(layer);
}

void MorblePaperDoll3DController::ClearMorble() {
    _figure.Dispose();
    // Removes whatever else hangs under the anchor, beyond the figure this controller knows of.
    PurgeAnchorChildren();
}

void MorblePaperDoll3DController::SetRotationY(float angleY) {
    // The angle is stored even with no figure shown, but DisplayMorble sets it back to 180 for the
    // next one.
    _currentRotationY = angleY;
    if (engine::GameObject* root = _figure.Root()) root->transform().setLocalEulerDegrees({0.0f, angleY, 0.0f});
}

}  // namespace Drevikon::Vozerud::UI
