#pragma once
// The mall's plain shapes: flat lit colours on a shared unit cube, scaled into ground slabs
// and stand-in bodies, and a shared sphere for the soft puffs of its clouds.
#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "engine/mesh/Material.h"
#include "engine/mesh/Mesh.h"
#include "engine/scene/GameObject.h"

namespace Drevikon::Mall {

struct MallShapes {
    static std::shared_ptr<engine::Material> FlatMaterial(const std::string& name, glm::vec4 colour);
    // A unit cube scaled to `size`, centred on `position` in the parent's frame.
    static engine::GameObject& Block(engine::GameObject& parent, const std::string& name, glm::vec3 position, glm::vec3 size,
                                     const std::shared_ptr<engine::Material>& material);
    // A unit sphere scaled to `size` (its full extent on each axis), centred on `position`.
    static engine::GameObject& Puff(engine::GameObject& parent, const std::string& name, glm::vec3 position, glm::vec3 size,
                                    const std::shared_ptr<engine::Material>& material);
    // The sphere those puffs share: radius 0.5, normals pointing out.
    static std::shared_ptr<engine::Mesh> SphereMesh();
};

}  // namespace Drevikon::Mall
