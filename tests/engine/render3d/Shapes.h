#pragma once
// Meshes the 3D tests draw: a cube, and a bar of two bones that bends at its middle.
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <memory>

#include "engine/mesh/Mesh.h"
#include "engine/mesh/Primitives.h"

namespace render3d_tests {

// An axis-aligned cube of the given edge centred on the origin.
inline std::shared_ptr<engine::Mesh> cube(float edge = 1.f) { return engine::Primitives::box(glm::vec3(edge), "Cube"); }

// A flat bar in the z = 0 plane facing +z, `width` wide and two `segment`s tall from the
// origin up: vertices of the lower half follow bone slot 0, the upper half bone slot 1 (the
// joint sits at y = segment). Bind poses put bone 0 at the origin and bone 1 at the joint.
inline std::shared_ptr<engine::Mesh> bendingBar(float width = 0.4f, float segment = 1.f) {
    auto mesh = std::make_shared<engine::Mesh>("Bar");
    const float x = width * 0.5f;
    engine::SubMesh sub;
    for (int row = 0; row < 4; ++row) {
        // rows: bottom, joint (lower side), joint (upper side), top
        const float y = row == 0 ? 0.f : row == 3 ? 2 * segment : segment;
        const int bone = row < 2 ? 0 : 1;
        for (float sx : {-x, x}) {
            mesh->positions.push_back({sx, y, 0});
            mesh->normals.push_back({0, 0, 1});
            mesh->boneWeights.push_back(engine::BoneWeight::single(bone));
        }
    }
    for (uint32_t base : {0u, 4u})
        for (uint32_t i : {0u, 1u, 3u, 0u, 3u, 2u}) sub.indices.push_back(base + i);
    mesh->subMeshes.push_back(std::move(sub));
    mesh->bindPoses = {glm::mat4(1.f), glm::translate(glm::mat4(1.f), glm::vec3(0, -segment, 0))};
    mesh->recalculateBounds();
    return mesh;
}

}  // namespace render3d_tests
