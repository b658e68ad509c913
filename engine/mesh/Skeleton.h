#pragma once
// A joint hierarchy with named joints and their rest placement. Parents come before their
// children, so one pass in index order computes model-space matrices.
#include <cstdint>
#include <glm/glm.hpp>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/mesh/JointPose.h"

namespace engine {

struct Pose;

struct Joint {
    std::string name;
    int parent = -1;  // -1 for a root joint
    JointPose rest;
};

class Skeleton {
public:
    Skeleton();
    Skeleton(const Skeleton& other);
    Skeleton& operator=(const Skeleton& other);

    // Appends a joint and returns its index. The parent must already exist (or be -1);
    // anything else is a programming fault and throws std::invalid_argument.
    int addJoint(std::string name, int parent, const JointPose& rest = {});

    const std::vector<Joint>& joints() const { return _joints; }
    size_t size() const { return _joints.size(); }
    const Joint& joint(size_t index) const { return _joints.at(index); }
    // The first joint of that name, or -1.
    int findJoint(std::string_view name) const;

    // Every joint at its rest placement.
    Pose restPose() const;
    // Model-space matrix of every joint for a pose of this skeleton (one entry per joint).
    void modelMatrices(const Pose& pose, std::vector<glm::mat4>& out) const;

    // Differs between any two skeletons alive at once, and changes when joints are added,
    // so cached name bindings can tell they are stale.
    uint64_t id() const { return _id; }

private:
    std::vector<Joint> _joints;
    std::unordered_map<std::string, int> _byName;
    uint64_t _id = 0;
};

}  // namespace engine
