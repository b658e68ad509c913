/*
 * Builds a box from six separate quads. Corners are not shared between faces, because each needs
 * its own normal and UV, which makes 24 vertices and 36 indices.
 */
#include "engine/mesh/Primitives.h"

#include <cmath>

namespace engine {

std::shared_ptr<Mesh> Primitives::box(const glm::vec3& size, std::string name) {
    auto mesh = std::make_shared<Mesh>(std::move(name));
    const glm::vec3 h = size * 0.5f;
    const glm::vec3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    SubMesh sub;
    for (const glm::vec3& n : normals) {
        // Two axes across the face, chosen so (u x v) points along n.
        const glm::vec3 u = std::abs(n.y) > 0.5f ? glm::vec3(1, 0, 0) * n.y : glm::vec3(-n.z, 0, n.x);
        const glm::vec3 v = glm::cross(n, u);
        const auto first = static_cast<uint32_t>(mesh->positions.size());
        for (const glm::vec2 c : {glm::vec2(-1, -1), glm::vec2(1, -1), glm::vec2(1, 1), glm::vec2(-1, 1)}) {
            // The bracket is a corner of a cube reaching from -1 to 1, which h stretches to size:
            // for size (2, 4, 6), corner (1, 1, -1) lands at (1, 2, -3).
            mesh->positions.push_back((n + u * c.x + v * c.y) * h);
            mesh->normals.push_back(n);
            mesh->uv[0].push_back({(c.x + 1) * 0.5f, (1 - c.y) * 0.5f});
        }
        for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) sub.indices.push_back(first + i);
    }
    mesh->subMeshes.push_back(std::move(sub));
    mesh->recalculateBounds();
    return mesh;
}

}  // namespace engine
