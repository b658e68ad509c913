#include "mall/bubbles/MallSpeechBubbleController.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <glm/gtc/quaternion.hpp>

#include "engine/log/Log.h"
#include "engine/platform/Screen.h"
#include "engine/render3d/Camera.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Transform.h"
#include "engine/tasks/Awaiters.h"
#include "engine/time/Time.h"
#include "engine/ui/UI.h"

namespace Drevikon::Mall::Speech {

namespace {

engine::Handle<engine::Camera> g_defaultCamera;

engine::GameObject& overlay() {
    if (engine::GameObject* existing = engine::SceneManager::findObject(MallSpeechBubbleController::OverlayName))
        return *existing;
    // Under the main interface: the bubbles belong to the world, dimmed with it behind the
    // board and never over a window.
    return engine::ui::createCanvas(MallSpeechBubbleController::OverlayName, -10);
}

void setScale(engine::Handle<engine::GameObject>& root, float s) {
    if (auto* r = root.lock()) r->transform().setLocalScale(glm::vec3(s));
}

}  // namespace

float MallSpeechBubbleController::PopInFactor(float elapsed) {
    const float p = std::numbers::pi_v<float> * elapsed / PopInDuration;
    return std::sin(p / 2.0f) + 0.15f * std::sin(p);
}

float MallSpeechBubbleController::PopOutFactor(float elapsed) {
    const float t = elapsed / PopOutDuration;
    return std::min(1.0f, t * t);
}

void MallSpeechBubbleController::SetDefaultCamera(engine::Camera* camera) { g_defaultCamera = engine::handleTo(camera); }
engine::Camera* MallSpeechBubbleController::DefaultCamera() { return g_defaultCamera.lock(); }

void MallSpeechBubbleController::awake() {
    if (!_bubbleRoot.lock()) {
        auto& root = engine::GameObject::create("BubbleRoot", &gameObject());
        _bubbleRoot = root.handle();
    }
    setScale(_bubbleRoot, 0.0f);
}

void MallSpeechBubbleController::SetupAnchor(engine::GameObject* anchor, engine::Camera* camera) {
    _headAnchor = anchor ? anchor->handle() : engine::Handle<engine::GameObject>{};
    if (camera) _targetCamera = camera->handleAs<engine::Camera>();
}

void MallSpeechBubbleController::SetCamera(engine::Camera* camera) {
    if (camera) _targetCamera = camera->handleAs<engine::Camera>();
}

float MallSpeechBubbleController::CurrentScale() const {
    auto* root = _bubbleRoot.lock();
    return root ? root->transform().localScale().x : 0.0f;
}

void MallSpeechBubbleController::ShowBubble(const std::string& /*icon*/, const std::string& text, float duration) {
    _displayRoutine.cancel();
    _displayRoutine = engine::Tasks::run(display(text, duration), handle());
}

engine::Task<> MallSpeechBubbleController::display(std::string text, float duration) {
    _text = std::move(text);
    ensureFace();
    if (auto* label = _messageText.lock()) label->setText(_text);
    if (!_bubbleRoot.lock()) co_return;
    float elapsed = 0.0f;
    setScale(_bubbleRoot, 0.0f);
    while (elapsed < PopInDuration) {
        elapsed += engine::Time::deltaTime();
        setScale(_bubbleRoot, TargetScale * PopInFactor(elapsed));
        co_await engine::nextFrame();
    }
    setScale(_bubbleRoot, TargetScale);
    co_await engine::delay(duration);
    elapsed = 0.0f;
    while (elapsed < PopOutDuration) {
        elapsed += engine::Time::deltaTime();
        setScale(_bubbleRoot, TargetScale - TargetScale * PopOutFactor(elapsed));
        co_await engine::nextFrame();
    }
    setScale(_bubbleRoot, 0.0f);
}

void MallSpeechBubbleController::ensureFace() {
    if (_face.lock()) return;
    auto* anchor = _headAnchor.lock();
    auto& face = engine::ui::createChild(overlay(), "Bubble_" + (anchor ? anchor : &gameObject())->name());
    face.get<engine::ui::RectTransform>()->setSizeDelta({300, 96}).setPivot({0.5f, 0.0f});
    face.add<engine::ui::Image>(engine::ui::Color(1.0f, 0.98f, 0.92f, 0.95f)).setRaycastTarget(false);
    auto& labelObject = engine::ui::createChild(face, "Message");
    labelObject.get<engine::ui::RectTransform>()->stretch().inset(10, 10, 6, 6);
    auto& label = labelObject.add<engine::ui::Label>("", 30.0f);
    label.setColor(engine::ui::Color(0.16f, 0.12f, 0.24f, 1.0f));
    label.setAutoSize(16, 30).setAlignment(engine::ui::TextAnchor::MiddleCenter).setRaycastTarget(false);
    _messageText = label.handleAs<engine::ui::Label>();
    _face = face.handle();
    face.setActive(false);
}

void MallSpeechBubbleController::onEnable() {
    if (!_displayRoutine.isRunning()) setScale(_bubbleRoot, 0.0f);
}

void MallSpeechBubbleController::onDisable() {
    if (auto* face = _face.lock()) face->setActive(false);
}

void MallSpeechBubbleController::onDestroy() {
    if (auto* face = _face.lock()) face->destroy();
}

void MallSpeechBubbleController::lateUpdate() {
    engine::Camera* camera = _targetCamera.lock();
    if (!camera) camera = DefaultCamera();
    if (!camera && !_cameraWarningIssued) {
        _cameraWarningIssued = true;
        engine::Log::warning(
            "[MallSpeechBubble] Sin camara 3D disponible. Asigna '_camera3DBase' en World_3D > MallBoulevardNavManager.");
    }
    auto* root = _bubbleRoot.lock();
    if (!root) return;
    if (auto* anchor = _headAnchor.lock()) root->transform().setPosition(anchor->transform().position() + _worldOffset);
    if (camera) root->transform().setRotation(camera->transform().rotation());
    placeFace();
}

void MallSpeechBubbleController::placeFace() {
    auto* face = _face.lock();
    if (!face) return;
    engine::Camera* camera = _targetCamera.lock();
    if (!camera) camera = DefaultCamera();
    auto* root = _bubbleRoot.lock();
    const float s = CurrentScale();
    const int w = std::max(1, engine::Screen::width()), h = std::max(1, engine::Screen::height());
    if (!camera || !root || s <= 1e-5f || !camera->isActiveAndEnabled()) {
        if (face->activeSelf()) face->setActive(false);
        return;
    }
    const glm::vec3 v = camera->worldToViewportPoint(root->transform().position(), float(w) / float(h));
    if (v.z <= 0.0f) {
        if (face->activeSelf()) face->setActive(false);
        return;
    }
    if (!face->activeSelf()) face->setActive(true);
    auto* rect = face->get<engine::ui::RectTransform>();
    // Viewport y runs down the screen, canvas y up.
    rect->setAnchors({v.x, 1.0f - v.y}, {v.x, 1.0f - v.y});
    // A little gap, so the line never hides the speaker's head.
    rect->setAnchoredPosition({0, 14});
    face->transform().setLocalScale(glm::vec3(s / TargetScale));
}

}  // namespace Drevikon::Mall::Speech
