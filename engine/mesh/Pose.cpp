/*
 * Blends poses in three stages: begin clears the sums for a base pose, add accumulates weighted
 * joints, and finish divides by the total weight. The base supplies both the joint count and the
 * rotation used when a sum has no direction.
 */
#include "engine/mesh/Pose.h"

#include <algorithm>

namespace engine {

void PoseBlender::begin(const Pose& base) {
    // Only the address is kept, so the base pose must stay alive and keep its joints until finish
    // has run.
    _base = &base;
    _sums.assign(base.joints.size(), Sum{});
    _total = 0.f;
}

void PoseBlender::add(const Pose& pose, float weight) {
    if (weight <= 0.f) return;
    const size_t n = std::min(pose.joints.size(), _sums.size());
    for (size_t i = 0; i < n; ++i) {
        const JointPose& j = pose.joints[i];
        Sum& s = _sums[i];
        s.translation += j.translation * weight;
        s.scale += j.scale * weight;
        glm::vec4 q(j.rotation.x, j.rotation.y, j.rotation.z, j.rotation.w);
        // q and -q are one rotation; keep every term on the side of what is already summed
        // (or of the base) so opposite signs do not cancel.
        const JointPose& reference = _base->joints[i];
        const glm::vec4 side = glm::dot(s.rotation, s.rotation) > 0.f
                                   ? s.rotation
                                   : glm::vec4(reference.rotation.x, reference.rotation.y, reference.rotation.z,
                                               reference.rotation.w);
        if (glm::dot(side, q) < 0.f) q = -q;
        s.rotation += q * weight;
    }
    _total += weight;
}

void PoseBlender::finish(Pose& out) const {
    if (!_base) return;
    out.joints.resize(_sums.size());
    // Weights 0.25 and 0.5 leave 0.25 for the base and a total of 1. Weights 1 and 1 leave the
    // base nothing, and dividing by their total of 2 gives the average.
    const float baseWeight = std::max(0.f, 1.f - _total);
    const float total = _total + baseWeight;
    for (size_t i = 0; i < _sums.size(); ++i) {
        const JointPose& b = _base->joints[i];
        // Working on a copy leaves the sums as they were, so more poses can be added after a
        // finish.
        Sum s = _sums[i];
        if (baseWeight > 0.f) {
            s.translation += b.translation * baseWeight;
            s.scale += b.scale * baseWeight;
            glm::vec4 q(b.rotation.x, b.rotation.y, b.rotation.z, b.rotation.w);
            if (glm::dot(s.rotation, q) < 0.f) q = -q;
            s.rotation += q * baseWeight;
        }
        JointPose& j = out.joints[i];
        j.translation = s.translation / total;
        j.scale = s.scale / total;
        const float len = glm::length(s.rotation);
        j.rotation = len > 0.f ? glm::quat(s.rotation.w / len, s.rotation.x / len, s.rotation.y / len,
                                           s.rotation.z / len)
                               : b.rotation;
    }
}

}  // namespace engine
