#pragma once
// Puts a pose on the joint transforms it was evaluated for, joint i on transform i; a joint
// whose object has gone is skipped.
#include <vector>

#include "engine/mesh/Pose.h"
#include "engine/scene/Handle.h"
#include "engine/scene/Transform.h"

namespace Halvane::MorbleMixer3D {

inline void WritePose(const engine::Pose& pose, const std::vector<engine::Handle<engine::Transform>>& joints) {
    for (size_t i = 0; i < joints.size() && i < pose.joints.size(); ++i) {
        engine::Transform* joint = joints[i].lock();
        if (!joint) continue;
        const engine::JointPose& p = pose.joints[i];
        joint->setLocalPosition(p.translation);
        joint->setLocalRotation(p.rotation);
        joint->setLocalScale(p.scale);
    }
}

}  // namespace Halvane::MorbleMixer3D
