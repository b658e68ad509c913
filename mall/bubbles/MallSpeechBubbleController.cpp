#include "mall/bubbles/MallSpeechBubbleController.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "engine/log/Log.h"
#include "engine/platform/Screen.h"
#include "engine/render3d/Camera.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Transform.h"
#include "engine/tasks/Awaiters.h"
#include "engine/time/Time.h"
#include "engine/ui/Canvas.h"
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

// The bubbles already placed this frame, in canvas units (x, y of the lower left, w, h): a
// bubble placed later moves clear of them.
struct Placed {
    int64_t frame = -1;
    std::vector<glm::vec4> boxes;
};
Placed& placedThisFrame() {
    static Placed placed;
    const int64_t frame = engine::Time::frameCount();
    if (placed.frame != frame) {
        placed.frame = frame;
        placed.boxes.clear();
    }
    return placed;
}

bool overlaps(const glm::vec4& a, const glm::vec4& b) {
    return a.x < b.x + b.z && b.x < a.x + a.z && a.y < b.y + b.w && b.y < a.y + a.w;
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
    const float k = s / TargetScale;
    face->transform().setLocalScale(glm::vec3(k));
    auto* canvas = face->getInParent<engine::ui::Canvas>();
    const float unit = canvas && canvas->scaleFactor() > 0.0f ? canvas->scaleFactor() : 1.0f;
    const glm::vec2 units = glm::vec2(static_cast<float>(w), static_cast<float>(h)) / unit;
    const glm::vec2 size = rect->sizeDelta() * std::max(k, 0.0f);
    // Over the speaker's head with a little gap, so the line never hides it; whole inside the
    // window, and clear of the bubbles placed before it (above them, else below).
    const float gap = 14.0f;
    glm::vec4 box{v.x * units.x - size.x / 2, (1.0f - v.y) * units.y + gap, size.x, size.y};
    const auto keepInside = [&](glm::vec4& b) {
        b.x = std::clamp(b.x, 0.0f, std::max(0.0f, units.x - b.z));
        b.y = std::clamp(b.y, 0.0f, std::max(0.0f, units.y - b.w));
    };
    keepInside(box);
    auto& placed = placedThisFrame();
    const auto clear = [&](const glm::vec4& b) {
        return std::none_of(placed.boxes.begin(), placed.boxes.end(), [&](const glm::vec4& o) { return overlaps(b, o); });
    };
    if (!clear(box)) {
        // The nearest place, over or under one of the others, that is clear of them all.
        std::vector<glm::vec4> candidates;
        for (const glm::vec4& o : placed.boxes)
            for (const float y : {o.y + o.w + 4.0f, o.y - box.w - 4.0f}) {
                glm::vec4 c = box;
                c.y = y;
                keepInside(c);
                candidates.push_back(c);
            }
        const glm::vec4 wanted = box;
        float best = -1.0f;
        for (const glm::vec4& c : candidates) {
            if (!clear(c)) continue;
            const float distance = std::abs(c.y - wanted.y) + std::abs(c.x - wanted.x);
            if (best < 0.0f || distance < best) {
                best = distance;
                box = c;
            }
        }
    }
    placed.boxes.push_back(box);
    rect->setAnchors({0.0f, 0.0f}, {0.0f, 0.0f});
    rect->setAnchoredPosition({box.x + box.z / 2, box.y});
}

}  // namespace Drevikon::Mall::Speech
