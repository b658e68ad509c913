/*
 * Answers name lookups and tree questions over a model's plain arrays, where nodes refer to each
 * other by index and -1 means none. The walks follow child and parent indices until they run out,
 * so they rely on the nodes forming a tree. toSkeleton numbers joints in subtree order and hands
 * that order out as jointNodes, which bindClip needs to turn a clip's target nodes into joint
 * numbers.
 */
#include "engine/gltf/GltfModel.h"

namespace engine {

int GltfModel::findNode(std::string_view name) const {
    for (size_t i = 0; i < nodes.size(); ++i)
        if (nodes[i].name == name) return static_cast<int>(i);
    return -1;
}

std::shared_ptr<AnimationClip> GltfModel::findClip(std::string_view name) const {
    for (const auto& clip : clips)
        if (clip && clip->name() == name) return clip;
    return nullptr;
}

std::shared_ptr<Material> GltfModel::findMaterial(std::string_view name) const {
    for (const auto& material : materials)
        if (material && material->name() == name) return material;
    return nullptr;
}

std::vector<int> GltfModel::subtree(int node) const {
    std::vector<int> out;
    if (node < 0 || static_cast<size_t>(node) >= nodes.size()) return out;
    std::vector<int> stack{node};
    while (!stack.empty()) {
        const int n = stack.back();
        stack.pop_back();
        out.push_back(n);
        const auto& children = nodes[static_cast<size_t>(n)].children;
        // Pushed in reverse because the stack pops the last one first: children 4, 7 go on as 7,
        // 4, so 4 and everything below it come out before 7.
        for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back(*it);
    }
    return out;
}

glm::mat4 GltfModel::worldMatrix(int node) const {
    glm::mat4 m(1.f);
    // Climbs towards the root, putting each parent's matrix on the left; an index out of range
    // gives the identity.
    for (int n = node; n >= 0 && static_cast<size_t>(n) < nodes.size(); n = nodes[static_cast<size_t>(n)].parent)
        m = nodes[static_cast<size_t>(n)].local.matrix() * m;
    return m;
}

Skeleton GltfModel::toSkeleton(int root, std::vector<int>* jointNodes) const {
    std::vector<int> order;
    if (root >= 0) {
        order = subtree(root);
    } else {
        for (int r : roots)
            for (int n : subtree(r)) order.push_back(n);
    }
    std::vector<int> jointOfNode(nodes.size(), -1);
    Skeleton skeleton;
    for (int n : order) {
        const GltfNode& node = nodes[static_cast<size_t>(n)];
        // Parents come first in the order, so a parent within it already has its joint; one
        // outside it still reads -1.
        const int parent = node.parent >= 0 ? jointOfNode[static_cast<size_t>(node.parent)] : -1;
        jointOfNode[static_cast<size_t>(n)] = skeleton.addJoint(node.name, parent, node.local);
    }
    if (jointNodes) *jointNodes = order;
    return skeleton;
}

std::vector<int> GltfModel::bindClip(size_t clip, const std::vector<int>& jointNodes) const {
    if (clip >= clipTargets.size()) return {};
    std::vector<int> jointOfNode(nodes.size(), -1);
    // Inverts the list: jointNodes {5, 2} gives jointOfNode[5] = 0 and jointOfNode[2] = 1.
    for (size_t j = 0; j < jointNodes.size(); ++j)
        if (jointNodes[j] >= 0 && static_cast<size_t>(jointNodes[j]) < nodes.size())
            jointOfNode[static_cast<size_t>(jointNodes[j])] = static_cast<int>(j);
    std::vector<int> binding;
    binding.reserve(clipTargets[clip].size());
    for (int node : clipTargets[clip])
        binding.push_back(node >= 0 && static_cast<size_t>(node) < nodes.size() ? jointOfNode[static_cast<size_t>(node)]
                                                                                 : -1);
    return binding;
}

}  // namespace engine
