/*
 * Builds the joint's matrix by scaling the rotation's columns, so scale applies before rotation.
 */
#include "engine/mesh/JointPose.h"

namespace engine {

glm::mat4 JointPose::matrix() const {
    glm::mat4 m = glm::mat4_cast(rotation);
    m[0] *= scale.x;
    m[1] *= scale.y;
    m[2] *= scale.z;
    m[3] = glm::vec4(translation, 1.f);
    return m;
}

}  // namespace engine
