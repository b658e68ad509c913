/*
 * Draws one character into a texture through a private orthographic camera. Render makes sure
 * there is a target of the right size, refreshes the cached renderer list, turns the character to
 * the requested heading, draws, and turns it back. The camera and the list survive between calls
 * and are dropped by Dispose, after which the next Render makes them anew.
 */
#include "mixer/factory/MorbleAvatarRenderer.h"

#include <algorithm>
#include <glm/gtc/quaternion.hpp>
#include <stdexcept>

#include "engine/log/Log.h"
#include "engine/render/IRenderer.h"
#include "engine/render/RenderTarget.h"
#include "engine/render3d/Camera.h"
#include "engine/render3d/Renderer3D.h"
#include "engine/render3d/SkinnedMeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "mixer/factory/MorbleCharacter3D.h"

namespace Halvane::MorbleMixer3D {

namespace {
// Half the depth of the view box: what lies this far in front of or behind the centre shows.
constexpr float HalfDepth = 2.f;
}  // namespace

MorbleAvatarRenderer::MorbleAvatarRenderer(MorbleCharacter3D* character) : _character(character) {
    // Refused here because Render uses the character without a null check.
    if (!character) throw std::invalid_argument("character");
}

MorbleAvatarRenderer::~MorbleAvatarRenderer() { Dispose(); }

void MorbleAvatarRenderer::Collect(engine::GameObject& root) {
    // The plain pointers in _renderers may only be used while their matching weak handles still
    // lock. One destroyed renderer, another root or an empty list forces a new search.
    const bool allAlive = std::all_of(_alive.begin(), _alive.end(), [](const auto& r) { return r.lock() != nullptr; });
    if (_cachedRoot.lock() == &root && !_renderers.empty() && allAlive) return;
    _renderers = root.getAllInChildren<engine::SkinnedMeshRenderer>(true);
    _alive.clear();
    for (engine::SkinnedMeshRenderer* r : _renderers) _alive.push_back(r->handleAs<engine::SkinnedMeshRenderer>());
    _cachedRoot = root.handle();
}

bool MorbleAvatarRenderer::Render(engine::Renderer3D& renderer3d, engine::IRenderer& renderer,
                                  std::shared_ptr<engine::RenderTarget>& target, const MorbleAvatarRenderParams& params) {
    // Both sizes are checked before any work; the aspect below divides by the width.
    if (params.width <= 0) throw std::invalid_argument("Render width cannot be zero!");
    if (params.height <= 0) throw std::invalid_argument("Render height cannot be zero!");
    engine::GameObject* root = _character->Root();
    if (!root) {
        engine::Log::warning("[MorbleAvatarRenderer] The character has no root to draw.");
        return false;
    }
    // A target of the right size is reused. Otherwise the caller's pointer is replaced, and it is
    // left null if creation fails.
    if (!target || target->width() != params.width || target->height() != params.height)
        target = renderer.createRenderTarget(params.width, params.height);
    if (!target) {
        engine::Log::error("[MorbleAvatarRenderer] No render target of " + std::to_string(params.width) + " x " +
                           std::to_string(params.height) + ".");
        return false;
    }
    Collect(*root);
    // The camera is made once and found again through its handle, so one destroyed elsewhere is
    // simply replaced.
    if (!_camera.lock()) {
        engine::GameObject& object = engine::GameObject::create("MorbleAvatarRenderer.Camera");
        object.setActive(false);
        _camera = object.handle();
        auto& camera = object.add<engine::Camera>();
        camera.projection = engine::CameraProjection::Orthographic;
        camera.clearFlags = engine::CameraClearFlags::SolidColor;
        camera.backgroundColor = glm::vec4(0.f);
    }
    engine::GameObject& cameraObject = *_camera.lock();
    auto* camera = cameraObject.get<engine::Camera>();

    engine::Transform& placement = root->transform();
    // The heading is set on the character's real root, so the old rotation must return on both
    // ways out, including when drawing throws.
    const glm::quat saved = placement.rotation();
    bool drawn = false;
    try {
        placement.setRotation(glm::angleAxis(glm::radians(params.modelHeading), glm::vec3(0.f, 1.f, 0.f)));
        const float aspect = static_cast<float>(params.height) / static_cast<float>(params.width);
        // In the root's frame: the eye backs off from the centre so the box reaches both ways.
        const glm::vec3 direction = glm::length(params.viewDirection) > 0.f ? glm::normalize(params.viewDirection)
                                                                            : glm::vec3(0.f, 0.f, -1.f);
        // Must follow the rotation, since the points are converted through the turned root. With
        // centre (0, 1, 0) and direction (0, 0, -1) the eye sits at (0, 1, 2) in the root's frame,
        // and the far plane at 4 reaches 2 units past the centre.
        cameraObject.transform().setPosition(placement.transformPoint(params.viewCenter - direction * HalfDepth));
        camera->lookAt(placement.transformPoint(params.viewCenter + direction),
                       placement.rotation() * glm::vec3(0.f, 1.f, 0.f));
        // For 512 x 256 the aspect is 0.5, so the view is 1 unit high and 2 wide.
        camera->orthographicSize = aspect;  // half the height; the width spans 2 units
        camera->nearClip = 1e-3f;
        camera->farClip = 2.f * HalfDepth;
        camera->targetTexture = target;
        std::vector<const engine::Renderer*> drawnRenderers(_renderers.begin(), _renderers.end());
        drawn = renderer3d.renderOnly(*camera, drawnRenderers);
    } catch (...) {
        placement.setRotation(saved);
        throw;
    }
    placement.setRotation(saved);
    return drawn;
}

void MorbleAvatarRenderer::Dispose() {
    // The handle may no longer lock, after an earlier Dispose or once the object is gone, so the
    // destructor can call this again.
    if (engine::GameObject* camera = _camera.lock()) camera->destroyImmediate();
    _camera = {};
    _renderers.clear();
    _alive.clear();
    _cachedRoot = {};
}

}  // namespace Halvane::MorbleMixer3D
