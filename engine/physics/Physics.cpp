#include "engine/physics/Physics.h"

#include <cmath>

#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace engine {

GameObject* RaycastHit::gameObject() const {
    BoxCollider* c = collider.lock();
    return c ? &c->gameObject() : nullptr;
}

namespace {

// Where the ray (t in world units along the unit direction) enters the box, in the box's own
// frame: t and the entered face's axis and sign. None when it misses or starts inside.
struct Entry {
    float t;
    int axis;
    float sign;
};

std::optional<Entry> enter(const glm::vec3& origin, const glm::vec3& direction, const glm::vec3& lo,
                           const glm::vec3& hi) {
    float tNear = -std::numeric_limits<float>::infinity();
    float tFar = std::numeric_limits<float>::infinity();
    int axis = -1;
    float sign = 0.f;
    for (int a = 0; a < 3; ++a) {
        if (std::abs(direction[a]) < 1e-12f) {
            if (origin[a] < lo[a] || origin[a] > hi[a]) return std::nullopt;
            continue;
        }
        float t0 = (lo[a] - origin[a]) / direction[a];
        float t1 = (hi[a] - origin[a]) / direction[a];
        float faceSign = -1.f;  // entering through the low face
        if (t0 > t1) {
            std::swap(t0, t1);
            faceSign = 1.f;
        }
        if (t0 > tNear) {
            tNear = t0;
            axis = a;
            sign = faceSign;
        }
        tFar = std::min(tFar, t1);
        if (tNear > tFar) return std::nullopt;
    }
    if (axis < 0 || tNear < 0.f) return std::nullopt;  // starts inside (or the box is behind)
    return Entry{tNear, axis, sign};
}

}  // namespace

std::optional<RaycastHit> Physics::raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                                           uint32_t layerMask) {
    const float length = glm::length(direction);
    if (!std::isfinite(length) || length < 1e-12f || !(maxDistance >= 0.f)) return std::nullopt;
    const glm::vec3 unit = direction / length;
    std::optional<RaycastHit> best;
    for (BoxCollider* box : BoxCollider::all()) {
        if (box->destroyed() || !box->isActiveAndEnabled()) continue;
        if ((layerMask & layerBit(box->gameObject().layer())) == 0) continue;
        const Transform& t = box->transform();
        const glm::mat4 toLocal = t.worldToLocal();
        // The ray in the box's frame keeps its parameter: t along it is still world distance.
        const glm::vec3 localOrigin = glm::vec3(toLocal * glm::vec4(origin, 1.f));
        const glm::vec3 localDirection = glm::vec3(toLocal * glm::vec4(unit, 0.f));
        const glm::vec3 half = glm::abs(box->size) * 0.5f;
        const auto hit = enter(localOrigin, localDirection, box->center - half, box->center + half);
        if (!hit || hit->t > maxDistance || (best && hit->t >= best->distance)) continue;
        glm::vec3 localNormal(0.f);
        localNormal[hit->axis] = hit->sign;
        // Normals go to the world by the inverse transpose (the box may be scaled unevenly).
        const glm::vec3 worldNormal = glm::vec3(glm::transpose(toLocal) * glm::vec4(localNormal, 0.f));
        RaycastHit h;
        h.collider = box->handleAs<BoxCollider>();
        h.distance = hit->t;
        h.point = origin + unit * hit->t;
        h.normal = glm::length(worldNormal) > 0.f ? glm::normalize(worldNormal) : localNormal;
        best = h;
    }
    return best;
}

}  // namespace engine
