/*
 * Animates each bubble by a task that changes only the scale of a 3D root, and once a frame turns
 * those scales and the roots' projected positions into panels on one shared canvas. ShowBubble
 * starts the task; lateUpdate moves the root and, if the faces have not been placed in that frame,
 * calls PlaceFacesWith. That asks the live bubbles for the spots they want, has them arranged
 * together and gives each its box or hides it. The list of bubbles, the default camera and the
 * number of the last placed frame are shared at file level.
 */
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

// Looked up by name on each call and not cached, so the first face that needs the canvas makes it,
// and a canvas that has gone since is made anew.
engine::GameObject& overlay() {
    if (engine::GameObject* existing = engine::SceneManager::findObject(MallSpeechBubbleController::OverlayName))
        return *existing;
    // Under the main interface: the bubbles belong to the world, dimmed with it behind the
    // board and never over a window.
    return engine::ui::createCanvas(MallSpeechBubbleController::OverlayName, -10);
}

// Every bubble alive, so one placement sees them all; and the frame whose faces stand already.
std::vector<engine::Handle<MallSpeechBubbleController>>& liveBubbles() {
    static std::vector<engine::Handle<MallSpeechBubbleController>> live;
    return live;
}
// Written by PlaceFacesWith and read by lateUpdate, so with many bubbles only the first one late
// in the frame does the work.
int64_t g_placedFrame = -1;

void setScale(engine::Handle<engine::GameObject>& root, float s) {
    if (auto* r = root.lock()) r->transform().setLocalScale(glm::vec3(s));
}

}  // namespace

// Reaches exactly 1 at the full duration: halfway, at 0.125 s, it is 0.707 + 0.15 = 0.857, and at
// 0.25 s it is 1 + 0. The value is not clamped and falls again past the end, about 0.86 at 0.30 s,
// so the caller must set the final size itself.
float MallSpeechBubbleController::PopInFactor(float elapsed) {
    const float p = std::numbers::pi_v<float> * elapsed / PopInDuration;
    return std::sin(p / 2.0f) + 0.15f * std::sin(p);
}

// Starts slowly and speeds up: after 0.1 s a quarter of the way is done, which leaves a scale of
// 0.01125. The cap at 1 keeps a long last frame from turning the scale negative.
float MallSpeechBubbleController::PopOutFactor(float elapsed) {
    const float t = elapsed / PopOutDuration;
    return std::min(1.0f, t * t);
}

void MallSpeechBubbleController::SetDefaultCamera(engine::Camera* camera) { g_defaultCamera = engine::handleTo(camera); }
engine::Camera* MallSpeechBubbleController::DefaultCamera() { return g_defaultCamera.lock(); }

void MallSpeechBubbleController::awake() {
    liveBubbles().push_back(handleAs<MallSpeechBubbleController>());
    // A root assigned beforehand is kept. At zero scale faceSpot gives no spot, so nothing shows
    // before the first line.
    if (!_bubbleRoot.lock()) {
        auto& root = engine::GameObject::create("BubbleRoot", &gameObject());
        _bubbleRoot = root.handle();
    }
    setScale(_bubbleRoot, 0.0f);
}

// A null anchor clears the old one and the root then stays where it is; a null camera leaves the
// present camera in place.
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
    // The old line must stop first, or two tasks would write the same scale in turn. The new line
    // starts again from zero.
    _displayRoutine.cancel();
    _displayRoutine = engine::Tasks::run(display(text, duration), handle());
}

// The text is taken by value because the coroutine goes on over many frames, after the caller's
// string may have gone.
engine::Task<> MallSpeechBubbleController::display(std::string text, float duration) {
    _text = std::move(text);
    // Comes before the label is used, as the first line is what creates it.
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
    // The last pass can end beyond the duration, where the curve is below 1, so the hold starts
    // from the exact full size.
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
    // The pivot is at the middle of the bottom edge; placeFace counts on this when it turns a box
    // into a position.
    face.get<engine::ui::RectTransform>()->setSizeDelta({300, 96}).setPivot({0.5f, 0.0f});
    face.add<engine::ui::Image>(engine::ui::Color(1.0f, 0.98f, 0.92f, 0.95f)).setRaycastTarget(false);
    auto& labelObject = engine::ui::createChild(face, "Message");
    labelObject.get<engine::ui::RectTransform>()->stretch().inset(10, 10, 6, 6);
    auto& label = labelObject.add<engine::ui::Label>("", 30.0f);
    label.setColor(engine::ui::Color(0.16f, 0.12f, 0.24f, 1.0f));
    label.setAutoSize(16, 30).setAlignment(engine::ui::TextAnchor::MiddleCenter).setRaycastTarget(false);
    _messageText = label.handleAs<engine::ui::Label>();
    _face = face.handle();
    // Hidden until placeFace has a box for it, so it does not appear at the canvas's default
    // position.
    face.setActive(false);
}

void MallSpeechBubbleController::onEnable() {
    if (!_displayRoutine.isRunning()) setScale(_bubbleRoot, 0.0f);
}

void MallSpeechBubbleController::onDisable() {
    if (auto* face = _face.lock()) face->setActive(false);
}

void MallSpeechBubbleController::onDestroy() {
    // The face is a child of the overlay, not of this object, so it has to be destroyed here.
    if (auto* face = _face.lock()) face->destroy();
    auto& live = liveBubbles();
    live.erase(std::remove_if(live.begin(), live.end(),
                              [this](const auto& bubble) { return !bubble.alive() || bubble.lock() == this; }),
               live.end());
}

engine::Camera* MallSpeechBubbleController::camera() const {
    engine::Camera* camera = _targetCamera.lock();
    return camera ? camera : DefaultCamera();
}

void MallSpeechBubbleController::lateUpdate() {
    engine::Camera* camera = this->camera();
    if (!camera && !_cameraWarningIssued) {
        _cameraWarningIssued = true;
        engine::Log::warning(
            "[MallSpeechBubble] Sin camara 3D disponible. Asigna '_camera3DBase' en World_3D > MallBoulevardNavManager.");
    }
    auto* root = _bubbleRoot.lock();
    if (!root) return;
    if (auto* anchor = _headAnchor.lock()) root->transform().setPosition(anchor->transform().position() + _worldOffset);
    if (camera) root->transform().setRotation(camera->transform().rotation());
    // Nobody placed the faces this frame: the bubbles place themselves, apart from each other.
    if (g_placedFrame == engine::Time::frameCount()) return;
    // In the units of the speech overlay, which every face shares.
    engine::ui::Canvas* canvas = nullptr;
    // The first bubble with a face supplies the canvas. With no face at all the scale falls back
    // to 1, and there is nothing to place.
    for (const auto& handle : liveBubbles()) {
        auto* bubble = handle.lock();
        auto* face = bubble ? bubble->_face.lock() : nullptr;
        if ((canvas = face ? face->getInParent<engine::ui::Canvas>() : nullptr)) break;
    }
    const float scale = canvas && canvas->scaleFactor() > 0.0f ? canvas->scaleFactor() : 1.0f;
    // At least one pixel each way, since faceSpot divides by the height.
    const glm::vec2 window(static_cast<float>(std::max(1, engine::Screen::width())),
                           static_cast<float>(std::max(1, engine::Screen::height())));
    PlaceFacesWith({}, window / scale, scale, {});
}

std::vector<std::optional<glm::vec4>> MallSpeechBubbleController::PlaceFacesWith(
    const std::vector<MallOverlayPlacement::Spot>& labels, glm::vec2 units, float scale,
    const std::vector<glm::vec4>& covered) {
    g_placedFrame = engine::Time::frameCount();
    std::vector<std::pair<MallSpeechBubbleController*, MallOverlayPlacement::Spot>> shown;
    for (const auto& handle : liveBubbles()) {
        MallSpeechBubbleController* bubble = handle.lock();
        if (!bubble) continue;
        if (auto spot = bubble->isActiveAndEnabled() ? bubble->faceSpot(units, scale) : std::nullopt)
            shown.emplace_back(bubble, *spot);
        else
            bubble->placeFace(std::nullopt, scale);
    }
    // The nearest speakers (lowest on the screen) choose first.
    std::stable_sort(shown.begin(), shown.end(), [](const auto& a, const auto& b) { return a.second.anchor.y < b.second.anchor.y; });
    std::vector<MallOverlayPlacement::Spot> bubbles;
    // Keeps the sorted order, so box i in the result belongs to shown[i].
    for (const auto& [bubble, spot] : shown) bubbles.push_back(spot);
    const auto placed = MallOverlayPlacement::Arrange(labels, bubbles, units, covered);
    for (size_t i = 0; i < shown.size(); ++i) shown[i].first->placeFace(placed.bubbles[i], scale);
    return placed.labels;
}

std::optional<MallOverlayPlacement::Spot> MallSpeechBubbleController::faceSpot(glm::vec2 units, float scale) {
    auto* face = _face.lock();
    engine::Camera* camera = this->camera();
    auto* root = _bubbleRoot.lock();
    const float s = CurrentScale();
    if (!face || !camera || !root || s <= 1e-5f || !camera->isActiveAndEnabled() || units.x <= 0.0f || units.y <= 0.0f)
        return std::nullopt;
    // Where the root stands once it has followed its anchor this frame, whichever runs first.
    auto* anchor = _headAnchor.lock();
    // PlaceFacesWith may run before this bubble's lateUpdate, when the root still has last frame's
    // position.
    const glm::vec3 at = anchor ? anchor->transform().position() + _worldOffset : root->transform().position();
    const glm::vec3 v = camera->worldToViewportPoint(at, units.x / units.y);
    if (v.z <= 0.0f) return std::nullopt;
    auto* canvas = face->getInParent<engine::ui::Canvas>();
    const float own = canvas && canvas->scaleFactor() > 0.0f ? canvas->scaleFactor() : 1.0f;
    // From the face's own canvas units through window pixels to the caller's units: half shown,
    // with an own scale of 1.5 and a caller's scale of 1, the 300 by 96 panel takes 225 by 72.
    const glm::vec2 size = face->get<engine::ui::RectTransform>()->sizeDelta() * std::max(s / TargetScale, 0.0f) * own / scale;
    // Over the speaker's head with a little gap, so the line never hides it.
    const float gap = 14.0f;
    // The viewport's y runs down and the boxes' y runs up, hence the flip: (0.5, 0.25) on 1280 by
    // 720 units gives a head at (640, 540), and a full panel starts at (490, 554).
    const glm::vec2 head{v.x * units.x, (1.0f - v.y) * units.y};
    return MallOverlayPlacement::Spot{{head.x - size.x / 2, head.y + gap, size.x, size.y}, head};
}

void MallSpeechBubbleController::placeFace(const std::optional<glm::vec4>& box, float scale) {
    auto* face = _face.lock();
    if (!face) return;
    if (!box) {
        if (face->activeSelf()) face->setActive(false);
        return;
    }
    if (!face->activeSelf()) face->setActive(true);
    face->transform().setLocalScale(glm::vec3(CurrentScale() / TargetScale));
    auto* canvas = face->getInParent<engine::ui::Canvas>();
    const float own = canvas && canvas->scaleFactor() > 0.0f ? canvas->scaleFactor() : 1.0f;
    auto* rect = face->get<engine::ui::RectTransform>();
    rect->setAnchors({0.0f, 0.0f}, {0.0f, 0.0f});
    // Undoes the conversion in faceSpot and names the bottom middle: a box at (490, 554), 300
    // wide, with a scale of 1 and an own scale of 2, gives (320, 277).
    rect->setAnchoredPosition(glm::vec2(box->x + box->z / 2, box->y) * scale / own);
}

}  // namespace Drevikon::Mall::Speech
