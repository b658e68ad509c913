#include "engine/render3d/SkinnedMeshRenderer.h"

#include <algorithm>

#include "engine/scene/GameObject.h"

namespace engine {

Handle<Transform> transformHandle(GameObject& object) {
    return Handle<Transform>(&object.transform(), object.lifeToken());
}

Bounds SkinnedMeshRenderer::worldBounds() const {
    if (!_mesh) return {};
    const Bounds& local = _localBounds.empty() ? _mesh->bounds : _localBounds;
    const Transform* root = rootBone();
    return transformBounds(local, root ? root->localToWorld() : transform().localToWorld());
}

void SkinnedMeshRenderer::skinMatrices(std::vector<glm::mat4>& out) const {
    out.resize(_bones.size());
    const glm::mat4 own = transform().localToWorld();
    for (size_t i = 0; i < _bones.size(); ++i) {
        const Transform* bone = _bones[i].lock();
        if (!bone) {
            out[i] = own;
            continue;
        }
        const bool hasBind = _mesh && i < _mesh->bindPoses.size();
        out[i] = hasBind ? bone->localToWorld() * _mesh->bindPoses[i] : bone->localToWorld();
    }
}

bool SkinnedMeshRenderer::bakeMesh(Mesh& out) const {
    if (!_mesh) return false;
    const Mesh& src = *_mesh;
    std::vector<glm::mat4> skin;
    skinMatrices(skin);
    const glm::mat4 own = transform().localToWorld();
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
                const auto slot = static_cast<size_t>(std::clamp<int32_t>(w.boneIndex[k], 0, int32_t(skin.size()) - 1));
                sum += skin[slot] * w.weight[k];
                total += w.weight[k];
            }
            if (total > 1e-6f) m = sum * (1.f / total);
        }
        out.positions[v] = glm::vec3(m * glm::vec4(src.positions[v], 1.f));
        if (v < src.normals.size()) {
            const glm::vec3 n = glm::mat3(m) * src.normals[v];
            const float length = glm::length(n);
            out.normals[v] = length > 0.f ? n / length : src.normals[v];
        }
    }
    out.recalculateBounds();
    out.markChanged();
    return true;
}

}  // namespace engine
