#pragma once
// The local placement of every joint of one skeleton, in the skeleton's joint order.
#include <vector>

#include "engine/mesh/JointPose.h"

namespace engine {

struct Pose {
    std::vector<JointPose> joints;
};

// Weighted sum of poses of one skeleton. Translation and scale average linearly, rotations
// by normalised quaternion sums kept in one hemisphere. When the weights add up to less than
// one, the rest of the weight goes to the base pose (normally the rest pose).
class PoseBlender {
public:
    void begin(const Pose& base);
    void add(const Pose& pose, float weight);
    // Writes the blend into `out` (resized to the base's joint count).
    void finish(Pose& out) const;

private:
    struct Sum {
        glm::vec3 translation{0.f};
        glm::vec4 rotation{0.f};
        glm::vec3 scale{0.f};
    };
    const Pose* _base = nullptr;
    std::vector<Sum> _sums;
    float _total = 0.f;
};

}  // namespace engine
