/*
 * Holds the Mesh work that has to walk the data: counting triangles, refitting the box, and
 * checking that the lists agree with each other. Nothing here runs by itself when the public lists
 * are edited, so code that changes positions has to call recalculateBounds afterwards.
 */
#include "engine/mesh/Mesh.h"

namespace engine {

size_t Mesh::triangleCount() const {
    size_t count = 0;
    for (const SubMesh& s : subMeshes) count += s.indices.size() / 3;
    return count;
}

void Mesh::recalculateBounds() {
    // Starting from a fresh box lets the bounds shrink; encapsulating into the old one could only
    // grow it.
    bounds = Bounds{};
    for (const glm::vec3& p : positions) bounds.encapsulate(p);
}

bool Mesh::validate(std::string* why) const {
    const size_t n = positions.size();
    const auto fail = [why](std::string text) {
        if (why) *why = std::move(text);
        return false;
    };
    const auto fits = [n](size_t size) { return size == 0 || size == n; };
    if (!fits(normals.size())) return fail("normals do not match the vertex count");
    if (!fits(tangents.size())) return fail("tangents do not match the vertex count");
    if (!fits(colors.size())) return fail("colours do not match the vertex count");
    for (size_t set = 0; set < uv.size(); ++set)
        if (!fits(uv[set].size())) return fail("uv set " + std::to_string(set) + " does not match the vertex count");
    if (!fits(boneWeights.size())) return fail("bone weights do not match the vertex count");
    // At exactly 65535 vertices the highest index is 65534, so index value 65535 stays unused in a
    // 16-bit mesh.
    if (indexFormat == IndexFormat::UInt16 && n > 65535) return fail("more vertices than 16-bit indices address");
    for (size_t s = 0; s < subMeshes.size(); ++s) {
        const auto& indices = subMeshes[s].indices;
        if (indices.size() % 3 != 0) return fail("sub-mesh " + std::to_string(s) + " is not whole triangles");
        for (uint32_t i : indices)
            if (i >= n) return fail("sub-mesh " + std::to_string(s) + " names a vertex that does not exist");
    }
    return true;
}

}  // namespace engine
