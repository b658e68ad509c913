/*
 * Turns the current bone transforms into matrices and uses them to place a mesh. One function
 * works out the matrix of a single slot, and both the bounds and the CPU bake draw on it, so they
 * share its fallbacks for gone bones. Nothing is cached here: each call reads the transforms
 * again.
 */
#include "engine/render3d/SkinnedMeshRenderer.h"

#include <algorithm>

#include "engine/scene/GameObject.h"

namespace engine {

Handle<Transform> transformHandle(GameObject& object) {
    return Handle<Transform>(&object.transform(), object.lifeToken());
}

Handle<Transform> transformHandle(Transform& transform) { return transformHandle(transform.gameObject()); }

Bounds SkinnedMeshRenderer::worldBounds() const {
    if (!_mesh) return {};
    const Transform* root = rootBone();
    // Bounds set by hand win, but they are in the root bone's space, so they need a live root.
    if (root && !_localBounds.empty()) return transformBounds(_localBounds, root->localToWorld());
    // The mesh's own box is in bind space: the root bone's slot (else the first) places it.
    size_t slot = 0;
    for (size_t i = 0; i < _bones.size(); ++i)
        if (root && _bones[i].lock() == root) slot = i;
    return transformBounds(_mesh->bounds, _bones.empty() ? transform().localToWorld() : skinMatrix(slot));
}

glm::mat4 SkinnedMeshRenderer::skinMatrix(size_t slot) const {
    const Transform* bone = slot < _bones.size() ? _bones[slot].lock() : nullptr;
    if (!bone) return transform().localToWorld();
    const bool hasBind = _mesh && slot < _mesh->bindPoses.size();
    return hasBind ? bone->localToWorld() * _mesh->bindPoses[slot] : bone->localToWorld();
}

void SkinnedMeshRenderer::skinMatrices(std::vector<glm::mat4>& out) const {
    out.resize(_bones.size());
    for (size_t i = 0; i < _bones.size(); ++i) out[i] = skinMatrix(i);
}

bool SkinnedMeshRenderer::bakeMesh(Mesh& out) const {
    if (!_mesh) return false;
    const Mesh& src = *_mesh;
    std::vector<glm::mat4> skin;
    skinMatrices(skin);
    const glm::mat4 own = transform().localToWorld();
    // Weights are usable only when there is one entry per vertex; otherwise the whole mesh follows
    // this renderer's transform.
    const bool rigid = skin.empty() || src.boneWeights.size() != src.positions.size();

    const uint64_t revision = out.revision;  // keeps counting, so a cached upload of `out` goes stale
    out = src;
    out.revision = revision;
    out.boneWeights.clear();
    out.bindPoses.clear();
    for (size_t v = 0; v < src.positions.size(); ++v) {
        glm::mat4 m = own;
        if (!rigid) {
            const BoneWeight& w = src.boneWeights[v];
            glm::mat4 sum(0.f);
            float total = 0.f;
            for (size_t k = 0; k < 4; ++k) {
                if (w.weight[k] == 0.f) continue;
                // With 3 bones, index 7 becomes slot 2 and index -1 becomes slot 0. The upper
                // limit is valid because an empty skin took the rigid path.
                const auto slot = static_cast<size_t>(std::clamp<int32_t>(w.boneIndex[k], 0, int32_t(skin.size()) - 1));
                sum += skin[slot] * w.weight[k];
                total += w.weight[k];
            }
            // Weights need not add up to 1: 0.5 and 0.25 are divided by 0.75. A total near zero
            // keeps the renderer's own matrix.
            if (total > 1e-6f) m = sum * (1.f / total);
        }
        out.positions[v] = glm::vec3(m * glm::vec4(src.positions[v], 1.f));
        if (v < src.normals.size()) {
            const glm::vec3 n = glm::mat3(m) * src.normals[v];
            const float length = glm::length(n);
            // A normal flattened to zero length keeps its source value, which avoids dividing by
            // zero.
            out.normals[v] = length > 0.f ? n / length : src.normals[v];
        }
    }
    out.recalculateBounds();
    out.markChanged();
    return true;
}

}  // namespace engine
