/*
 * Builds the joint list and turns poses into model-space matrices. Copying, assigning and adding a
 * joint each draw a new id from one process-wide counter, so a cache keyed on the id notices the
 * change.
 */
#include "engine/mesh/Skeleton.h"

#include <atomic>
#include <stdexcept>

#include "engine/mesh/Pose.h"

namespace engine {

namespace {
uint64_t nextSkeletonId() {
    static std::atomic<uint64_t> next{1};
    return next.fetch_add(1);
}
}  // namespace

Skeleton::Skeleton() : _id(nextSkeletonId()) {}

Skeleton::Skeleton(const Skeleton& other)
    : _joints(other._joints), _byName(other._byName), _id(nextSkeletonId()) {}

Skeleton& Skeleton::operator=(const Skeleton& other) {
    if (this != &other) {
        _joints = other._joints;
        _byName = other._byName;
        _id = nextSkeletonId();
    }
    return *this;
}

int Skeleton::addJoint(std::string name, int parent, const JointPose& rest) {
    if (parent < -1 || parent >= static_cast<int>(_joints.size()))
        throw std::invalid_argument("Skeleton::addJoint: parent " + std::to_string(parent) + " does not exist");
    const int index = static_cast<int>(_joints.size());
    // try_emplace leaves an existing entry alone, so a repeated name still finds its first joint.
    // It must run before the next line moves the name away.
    _byName.try_emplace(name, index);
    _joints.push_back(Joint{std::move(name), parent, rest});
    _id = nextSkeletonId();
    return index;
}

int Skeleton::findJoint(std::string_view name) const {
    const auto it = _byName.find(std::string(name));
    return it == _byName.end() ? -1 : it->second;
}

Pose Skeleton::restPose() const {
    Pose pose;
    pose.joints.reserve(_joints.size());
    for (const Joint& j : _joints) pose.joints.push_back(j.rest);
    return pose;
}

void Skeleton::modelMatrices(const Pose& pose, std::vector<glm::mat4>& out) const {
    out.resize(_joints.size());
    for (size_t i = 0; i < _joints.size(); ++i) {
        // Joints beyond the end of a shorter pose fall back to their rest placement.
        const glm::mat4 local = i < pose.joints.size() ? pose.joints[i].matrix() : _joints[i].rest.matrix();
        const int parent = _joints[i].parent;
        // addJoint accepts only parents with a lower index, so the parent's matrix is already
        // written when its child reads it.
        out[i] = parent < 0 ? local : out[static_cast<size_t>(parent)] * local;
    }
}

}  // namespace engine
