#pragma once
// What a tap on the mall needs from the scene, as small contracts the scene binds: the ray
// cast against the mall's colliders, the player's avatar, and the shops' entrances.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render3d/Camera.h"

namespace engine {
class GameObject;
}

namespace Drevikon::Mall::WorldInput {

struct MallRayHit {
    engine::GameObject* object = nullptr;  // the hit collider's object
    glm::vec3 point{0.0f};
};

class IMallRayCaster {
public:
    virtual ~IMallRayCaster() = default;
    // The nearest hit along the ray within maxDistance on the masked layers; none without.
    virtual std::optional<MallRayHit> Raycast(const engine::Ray& ray, float maxDistance, uint32_t layerMask) = 0;
};

class IMallAvatarMover {
public:
    virtual ~IMallAvatarMover() = default;
    virtual void MoveTo(glm::vec3 point) = 0;
    virtual void MoveToShopEntrance(glm::vec3 entrance, glm::vec3 facing) = 0;
};

struct MallShopEntrance {
    std::string BuildingId;
    glm::vec3 EntrancePosition{0.0f};
    glm::vec3 FacingDirection{0.0f, 0.0f, 1.0f};
};

class IMallShopDirectory {
public:
    virtual ~IMallShopDirectory() = default;
    // In their order; the first with a building's id is its entrance.
    virtual std::vector<MallShopEntrance> ShopDestinations() const = 0;
};

}  // namespace Drevikon::Mall::WorldInput
