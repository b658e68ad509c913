#pragma once
// Ray casts against the box colliders of the loaded scenes. A cast reports the nearest box its
// ray enters within the distance, among enabled colliders on active objects whose layer is in
// the mask. A ray that starts inside a box does not hit that box.
#include <cstdint>
#include <limits>
#include <optional>

#include <glm/glm.hpp>

#include "engine/physics/BoxCollider.h"
#include "engine/scene/Handle.h"

namespace engine {

class GameObject;

struct RaycastHit {
    Handle<BoxCollider> collider;
    glm::vec3 point{0.f};
    glm::vec3 normal{0.f};  // of the face the ray entered, unit length
    float distance = 0.f;   // along the ray, in world units

    // The hit collider's object, or null once it is gone.
    GameObject* gameObject() const;
};

class Physics {
public:
    static constexpr uint32_t AllLayers = 0xFFFFFFFFu;
    static constexpr uint32_t layerBit(int layer) { return layer >= 0 && layer < 32 ? 1u << layer : 0u; }

    // The direction need not be unit length; a zero or non-finite one hits nothing.
    static std::optional<RaycastHit> raycast(const glm::vec3& origin, const glm::vec3& direction,
                                             float maxDistance = std::numeric_limits<float>::infinity(),
                                             uint32_t layerMask = AllLayers);
};

}  // namespace engine
