/*
 * Keeps the list of enabled cameras and does the maths between world, view and picture. Enabling
 * adds a camera to a shared registry, and disabling, destroying or destructing takes it out, with
 * _listed making repeats harmless. Both viewport conversions build on viewMatrix() and
 * projectionMatrix(), so they match the picture only when given the same aspect it is drawn with.
 */
#include "engine/render3d/Camera.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/scene/GameObject.h"

namespace engine {

namespace {
std::vector<Camera*>& registry() {
    static std::vector<Camera*> cameras;
    return cameras;
}
}  // namespace

// The registry holds raw pointers, so a camera must leave it before its memory goes.
Camera::~Camera() { unlist(); }

void Camera::onEnable() {
    if (_listed) return;
    registry().push_back(this);
    _listed = true;
}
void Camera::onDisable() { unlist(); }
void Camera::onDestroy() { unlist(); }

void Camera::unlist() {
    if (!_listed) return;
    auto& list = registry();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    _listed = false;
}

std::vector<Camera*> Camera::allByDepth() {
    // Sorting a copy keeps the registry in enable order, which the stable sort then preserves
    // among equal depths.
    std::vector<Camera*> cameras = registry();
    std::stable_sort(cameras.begin(), cameras.end(),
                     [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    return cameras;
}

void Camera::lookAt(const glm::vec3& target, const glm::vec3& worldUp) {
    const glm::vec3 from = transform().position();
    const glm::vec3 direction = target - from;
    // A target at the camera's own position has no direction to normalise.
    if (glm::length(direction) < 1e-6f) return;
    glm::vec3 up = worldUp;
    // Looking straight up or down: any other up will do.
    if (glm::length(glm::cross(glm::normalize(direction), up)) < 1e-4f) up = {0.f, 0.f, 1.f};
    const glm::quat world = glm::quatLookAt(glm::normalize(direction), up);
    transform().setRotation(world);
}

glm::mat4 Camera::viewMatrix() const {
    // The rigid part of the camera's placement, inverted: scale does not zoom a camera.
    const glm::mat4 rigid =
        glm::translate(glm::mat4(1.f), transform().position()) * glm::mat4_cast(transform().rotation());
    return glm::inverse(rigid);
}

glm::mat4 Camera::projectionMatrix(float aspect) const {
    // Written as a negation so that NaN falls back to 1 as well.
    if (!(aspect > 0.f)) aspect = 1.f;
    const float nearZ = std::max(nearClip, 1e-4f);
    // Equal planes would divide by zero: near 0.1 with far 0 gives a far of 0.101.
    const float farZ = std::max(farClip, nearZ + 1e-3f);
    if (projection == CameraProjection::Orthographic) {
        const float h = orthographicSize;
        return glm::ortho(-h * aspect, h * aspect, -h, h, nearZ, farZ);
    }
    return glm::perspective(glm::radians(std::clamp(fieldOfView, 1e-2f, 179.f)), aspect, nearZ, farZ);
}

glm::vec3 Camera::worldToViewportPoint(const glm::vec3& world, float aspect) const {
    const glm::vec4 view = viewMatrix() * glm::vec4(world, 1.f);
    const glm::vec4 clip = projectionMatrix(aspect) * view;
    const float w = std::abs(clip.w) > 1e-8f ? clip.w : 1e-8f;
    // Clip space has y up and the viewport y down, hence the subtraction: (1, 1) after the divide
    // maps to (1, 0), the top right.
    return {clip.x / w * 0.5f + 0.5f, 0.5f - clip.y / w * 0.5f, -view.z};
}

Ray Camera::viewportPointToRay(const glm::vec2& viewport, float aspect) const {
    const glm::mat4 inverse = glm::inverse(projectionMatrix(aspect) * viewMatrix());
    const glm::vec2 ndc(viewport.x * 2.f - 1.f, 1.f - viewport.y * 2.f);
    glm::vec4 nearPoint = inverse * glm::vec4(ndc, -1.f, 1.f);
    glm::vec4 farPoint = inverse * glm::vec4(ndc, 1.f, 1.f);
    // Undoing a perspective projection leaves w other than 1, so both points need this divide
    // before they are positions.
    nearPoint /= nearPoint.w;
    farPoint /= farPoint.w;
    Ray ray;
    // The ray starts on the near plane, not at the camera's position, so distances along it count
    // from there.
    ray.origin = glm::vec3(nearPoint);
    const glm::vec3 d = glm::vec3(farPoint) - glm::vec3(nearPoint);
    ray.direction = glm::length(d) > 0.f ? glm::normalize(d) : glm::vec3(0.f, 0.f, -1.f);
    return ray;
}

}  // namespace engine
