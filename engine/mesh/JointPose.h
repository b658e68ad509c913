#pragma once
// A joint's local placement: translation, rotation and scale relative to its parent.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

struct JointPose {
    glm::vec3 translation{0.f};
    glm::quat rotation{1.f, 0.f, 0.f, 0.f};
    glm::vec3 scale{1.f};

    // translate * rotate * scale
    glm::mat4 matrix() const;
    bool operator==(const JointPose&) const = default;
};

}  // namespace engine
