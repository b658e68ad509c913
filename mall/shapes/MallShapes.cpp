/*
 * Makes simple coloured objects out of two shared meshes, a unit cube and a unit sphere. Block and
 * Puff create a child object and give it its size through its scale, so a new size needs no new
 * geometry. Both meshes are built on first use and then kept for the life of the program. The
 * material comes from the caller, usually made with FlatMaterial.
 */
#include "mall/shapes/MallShapes.h"

#include <cmath>
#include <numbers>

#include "engine/mesh/Primitives.h"
#include "engine/render3d/MeshFilter.h"
#include "engine/render3d/MeshRenderer.h"
#include "engine/scene/Transform.h"

namespace Drevikon::Mall {

// Each call makes a new material, even for a name used before. Callers that want objects to share
// one keep the pointer and pass it again.
std::shared_ptr<engine::Material> MallShapes::FlatMaterial(const std::string& name, glm::vec4 colour) {
    // Lit without a rim; the matte shader draws it without paying for one.
    auto material = std::make_shared<engine::Material>(name, "Lit/Matte");
    material->setColor("_BaseColor", colour);
    return material;
}

engine::GameObject& MallShapes::Block(engine::GameObject& parent, const std::string& name, glm::vec3 position,
                                      glm::vec3 size, const std::shared_ptr<engine::Material>& material) {
    // Because the cube measures 1 on each side, the scale is the size: a height of 0.2 centred at
    // y = -0.1 has its top at 0.
    static const auto mesh = engine::Primitives::box({1, 1, 1}, "MallBlock");
    auto& object = engine::GameObject::create(name, &parent);
    object.transform().setLocalPosition(position);
    object.transform().setLocalScale(size);
    object.add<engine::MeshFilter>(mesh);
    object.add<engine::MeshRenderer>(std::vector<std::shared_ptr<engine::Material>>{material});
    return object;
}

// Has 13 rows of 21 vertices, 273 in all. The last vertex of a row lies where the first does but
// has u = 1 instead of 0, so a texture does not run backwards across the seam.
std::shared_ptr<engine::Mesh> MallShapes::SphereMesh() {
    static const std::shared_ptr<engine::Mesh> mesh = [] {
        constexpr int rings = 12, segments = 20;
        auto sphere = std::make_shared<engine::Mesh>("MallPuff");
        engine::SubMesh sub;
        for (int r = 0; r <= rings; ++r) {
            const float polar = std::numbers::pi_v<float> * static_cast<float>(r) / rings;
            for (int s = 0; s <= segments; ++s) {
                const float around = 2.0f * std::numbers::pi_v<float> * static_cast<float>(s) / segments;
                const glm::vec3 n{std::sin(polar) * std::cos(around), std::cos(polar), std::sin(polar) * std::sin(around)};
                // The direction n has length 1, so half of it gives a sphere 1 across and a Puff's
                // scale is its full extent.
                sphere->positions.push_back(n * 0.5f);
                sphere->normals.push_back(n);
                sphere->uv[0].push_back({static_cast<float>(s) / segments, static_cast<float>(r) / rings});
            }
        }
        // Counter-clockwise seen from outside.
        for (int r = 0; r < rings; ++r)
            for (int s = 0; s < segments; ++s) {
                // a and b are vertices one above the other in neighbouring rows. For r = 0, s = 0
                // they are 0 and 21, giving the triangles 0, 1, 21 and 1, 22, 21.
                const auto a = static_cast<uint32_t>(r * (segments + 1) + s), b = a + segments + 1;
                for (uint32_t i : {a, a + 1, b, a + 1, b + 1, b}) sub.indices.push_back(i);
            }
        sphere->subMeshes.push_back(std::move(sub));
        // Bounds come from the positions, so this has to follow the loops that fill them.
        sphere->recalculateBounds();
        return sphere;
    }();
    return mesh;
}

engine::GameObject& MallShapes::Puff(engine::GameObject& parent, const std::string& name, glm::vec3 position,
                                     glm::vec3 size, const std::shared_ptr<engine::Material>& material) {
    auto& object = engine::GameObject::create(name, &parent);
    object.transform().setLocalPosition(position);
    object.transform().setLocalScale(size);
    object.add<engine::MeshFilter>(SphereMesh());
    object.add<engine::MeshRenderer>(std::vector<std::shared_ptr<engine::Material>>{material});
    return object;
}

}  // namespace Drevikon::Mall
