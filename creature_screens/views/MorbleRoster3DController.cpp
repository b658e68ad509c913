/*
 * Lays out a page of Morbles on a grid of three columns and four rows, films them with one
 * orthographic camera into a shared render target, and cuts a sprite out of that picture for a
 * single cell. Waking claims the single instance and finds or makes the anchors, camera and light.
 * DisplayPage swaps the figures, SetCameraEnabled makes the target and starts drawing, and
 * CardSprite gives the picture for a slot. The grid constants drive the anchors, the camera's
 * framing and the sprite cut-outs alike, so they must change together.
 */
#include "creature_screens/views/MorbleRoster3DController.h"

#include <glm/gtc/quaternion.hpp>

#include "creature_screens/host/CreatureScreensHost.h"
#include "creature_screens/views/StarterAvatars.h"
#include "engine/render/RenderTarget.h"
#include "engine/render3d/Camera.h"
#include "engine/render3d/Light.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Layers.h"
#include "mixer/factory/MorbleCharacter3D.h"
#include "roster/services/MorbleRenderModeService.h"

namespace Drevikon::Vozerud::UI {

namespace {
MorbleRoster3DController* g_instance = nullptr;

constexpr float Columns[3] = {-2.3f, 0.0f, 2.3f};
constexpr float Rows[4] = {2.55f, 0.28f, -1.99f, -4.26f};
// The picture spans the grid: each cell 2.3 wide and 2.27 high, from a little below an
// anchor's feet to above the head of a figure standing on it.
constexpr float CellWidth = 2.3f;
constexpr float CellHeight = 2.27f;
constexpr float BelowFeet = 0.35f;
// The view runs from 4.47 down to -4.61, a height of 9.08 or four cells of 2.27.
constexpr float ViewTop = Rows[0] - BelowFeet + CellHeight;
constexpr float ViewBottom = Rows[3] - BelowFeet;

void setLayerDeep(engine::GameObject& object, int layer) {
    // A layer that is not defined has a negative number, and the object then stays on the layer it
    // has.
    if (layer >= 0) object.setLayerRecursively(layer);
}
}  // namespace

MorbleRoster3DController* MorbleRoster3DController::Instance() { return g_instance; }

glm::vec3 MorbleRoster3DController::AnchorPosition(int index) {
    // Indices run along the rows, so 4 is the middle column of the second row, at x 0 and y 0.28.
    // Out-of-range values take the nearest end. Three columns and four rows allow at most 12
    // anchors.
    const int i = std::clamp(index, 0, AnchorCount - 1);
    return {Columns[i % 3], Rows[i / 3], 0.0f};
}

void MorbleRoster3DController::awake() {
    if (g_instance && g_instance != this) {
        gameObject().destroy();
        return;
    }
    g_instance = this;
    _isInstance = true;
    EnsureAnchors();
    if (!gameObject().find(CameraName)) {
        auto& cameraObject = engine::GameObject::create(CameraName, &gameObject());
        // In front of the figures, which the anchors turn toward -z: the picture is seen from
        // -z, so the grid's columns run from +x on the left to -x on the right.
        cameraObject.transform().setLocalPosition({0.0f, (ViewTop + ViewBottom) / 2, -12.0f});
        cameraObject.transform().setLocalEulerDegrees({0.0f, 180.0f, 0.0f});
        auto& camera = cameraObject.add<engine::Camera>();
        camera.projection = engine::CameraProjection::Orthographic;
        // The orthographic size is half the view's height, 4.54, around a centre at y -0.07.
        camera.orthographicSize = (ViewTop - ViewBottom) / 2;
        camera.backgroundColor = {0.12f, 0.16f, 0.23f, 1.0f};
        camera.depth = -10.0f;  // before the frame's own cameras
        _camera = camera.handleAs<engine::Camera>();
    } else {
        // A camera object already present is reused with its own settings, and it must carry a
        // Camera component.
        _camera = gameObject().find(CameraName)->get<engine::Camera>()->handleAs<engine::Camera>();
    }
    if (!gameObject().find(LightsName)) {
        auto& lights = engine::GameObject::create(LightsName, &gameObject());
        auto& key = engine::GameObject::create("KeyLight", &lights);
        key.transform().setLocalEulerDegrees({-35.0f, 200.0f, 0.0f});
        key.add<engine::Light>().intensity = 1.1f;
    }
    // Must follow the creation of the anchors, camera and lights and come before any figure is
    // shown, since it removes direct children by name and figures are such children too.
    PurgeStrayChildren();
    const int layer = engine::Layers::nameToLayer("MorbleRoster");
    if (layer >= 0) {
        setLayerDeep(gameObject(), layer);
        if (auto* camera = _camera.lock()) camera->cullingMask = engine::Camera::layerBit(layer);
    }
    if (auto* camera = _camera.lock()) camera->setEnabled(false);
}

void MorbleRoster3DController::onDestroy() {
    if (!_isInstance) return;
    ClearVisuals();
    if (g_instance == this) g_instance = nullptr;
}

void MorbleRoster3DController::EnsureAnchors() {
    engine::GameObject* container = gameObject().find(AnchorsName);
    if (!container) container = &engine::GameObject::create(AnchorsName, &gameObject());
    _anchorsContainer = container->handle();
    for (int i = 0; i < AnchorCount; ++i) {
        const std::string name = "SlotAnchor_" + std::to_string(i);
        engine::GameObject* anchor = container->find(name);
        if (!anchor) anchor = &engine::GameObject::create(name, container);
        // The pose is set on reused anchors as well, so a moved anchor returns to its grid place.
        anchor->transform().setLocalPosition(AnchorPosition(i));
        anchor->transform().setLocalEulerDegrees({0.0f, 180.0f, 0.0f});
        _slotAnchors[static_cast<size_t>(i)] = anchor->handle();
    }
}

void MorbleRoster3DController::PurgeStrayChildren() {
    const auto& children = gameObject().children();
    // Counts down so that destroying a child leaves the indices of those still to be checked
    // unchanged.
    for (size_t i = children.size(); i-- > 0;) {
        engine::GameObject* child = children[i].get();
        const std::string& name = child->name();
        if (name != CameraName && name != AnchorsName && name != LightsName) child->destroyImmediate();
    }
}

void MorbleRoster3DController::SetCameraEnabled(bool enabled) {
    auto* camera = _camera.lock();
    if (!camera) return;
    const bool on = enabled && Services::MorbleRenderModeService::Instance().ShouldRender3D();
    if (on && !_target) {
        _target = CreatureScreensHost::MakeRenderTarget(TargetWidth, TargetHeight);
        camera->targetTexture = _target;
    }
    // Without a picture to draw into the camera would draw over the frame.
    camera->setEnabled(on && _target != nullptr);
}

void MorbleRoster3DController::ReleasePicture() {
    if (auto* camera = _camera.lock()) {
        // The camera goes off before it loses its texture, since an enabled camera without one
        // draws over the frame. The next permitted SetCameraEnabled makes a new target.
        camera->setEnabled(false);
        camera->targetTexture = nullptr;
    }
    _target.reset();
}

bool MorbleRoster3DController::CameraEnabled() const {
    auto* camera = _camera.lock();
    return camera && camera->enabled();
}

std::optional<engine::Sprite> MorbleRoster3DController::CellSprite(int index) const {
    if (!_target || index < 0 || index >= AnchorCount) return std::nullopt;
    // This one scale, taken from the width, serves both axes, so the target must keep the view's
    // proportion of 6.9 to 9.08.
    const float pxPerUnit = static_cast<float>(TargetWidth) / (3 * CellWidth);
    const glm::vec3 anchor = AnchorPosition(index);
    // The figure's own part of its cell: about its width, from just under its feet to over its head.
    constexpr float Width = 1.3f, Above = 1.08f, Below = 0.12f;
    // The picture is seen from -z, so x is negated before measuring from the left edge at -3.45.
    // Anchor 0, at x -2.3, starts 1.65 + 3.45 = 5.1 units in, which is the right-hand column;
    // anchor 2 starts at 0.5.
    const float left = (-anchor.x - Width / 2) - (-1.5f * CellWidth);
    // Picture rows count downward from the top of the view: for the first row, 4.47 - (2.55 +
    // 1.08) = 0.84 units.
    const float top = ViewTop - (anchor.y + Above);
    engine::Sprite sprite = engine::Sprite::fromTexture(_target->texture(), "roster-cell");
    sprite.rect = {static_cast<int>(left * pxPerUnit), static_cast<int>(top * pxPerUnit), static_cast<int>(Width * pxPerUnit),
                   static_cast<int>((Above + Below) * pxPerUnit)};
    return sprite;
}

std::optional<engine::Sprite> MorbleRoster3DController::CardSprite(int index) const {
    // An avatar with a drawn picture uses that picture, which needs no render target. Built
    // figures have an empty avatarPath and so go on to the cell cut-out, which is empty until a
    // target exists.
    for (const auto& visual : _currentVisuals)
        if (visual.anchor == index && !visual.figure.avatarPath.empty())
            if (auto picture = StarterAvatars::DrawnPicture(visual.figure.avatarPath))
                return engine::Sprite::fromTexture(picture, visual.figure.avatarPath);
    return CellSprite(index);
}

void MorbleRoster3DController::Visual::Dispose() { figure.Dispose(); }

void MorbleRoster3DController::ClearVisuals() {
    for (auto& visual : _currentVisuals) visual.Dispose();
    _currentVisuals.clear();
    PurgeStrayChildren();
}

// Entry i belongs to anchor i: a null entry or a figure without a root leaves its slot empty
// instead of moving later ones up, and entries past the last anchor are ignored.
void MorbleRoster3DController::DisplayPage(const std::vector<Model::MorbleModelPtr>& page) {
    ClearVisuals();
    const int layer = engine::Layers::nameToLayer("MorbleRoster");
    for (size_t i = 0; i < page.size() && i < static_cast<size_t>(AnchorCount); ++i) {
        const auto& morble = page[i];
        engine::GameObject* anchor = _slotAnchors[i].lock();
        if (!morble || !anchor) continue;
        Visual visual;
        visual.anchor = static_cast<int>(i);
        visual.figure = MorbleFigureChoice::Make(*morble, "[MorbleRoster3DController] Fallback for 3D Morble ");
        engine::GameObject* root = visual.figure.Root();
        if (!root) continue;
        if (visual.figure.character)
            root->setName("Roster_3D_" + morble->id + "_" + morble->name);
        else
            root->setName((visual.figure.buildTried ? "Roster_Fallback_" : "Roster_Starter_") + morble->id + "_" + morble->name);
        // The figure hangs under the controller and merely copies the anchor's position. Under the
        // anchor, which is itself turned by 180 degrees, the same local yaw would add up to 360
        // and turn the figure's back to the camera. It also lets PurgeStrayChildren find
        // leftovers.
        root->setParent(&gameObject(), false);
        root->transform().setPosition(anchor->transform().position());
        root->transform().setLocalEulerDegrees({0.0f, 180.0f, 0.0f});
        root->transform().setLocalScale(glm::vec3(FigureScale));
        setLayerDeep(*root, layer);
        // Moving the visual into the list hands over the figure, which ClearVisuals later disposes
        // of.
        _currentVisuals.push_back(std::move(visual));
    }
}

std::array<engine::GameObject*, MorbleRoster3DController::AnchorCount> MorbleRoster3DController::FigureRoots() const {
    std::array<engine::GameObject*, AnchorCount> roots{};
    // Placed by the stored anchor number, because the list skips empty slots and its own positions
    // would not match the grid. Slots without a figure stay null.
    for (const auto& visual : _currentVisuals) roots[static_cast<size_t>(visual.anchor)] = visual.figure.Root();
    return roots;
}

}  // namespace Drevikon::Vozerud::UI
