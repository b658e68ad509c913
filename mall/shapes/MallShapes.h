#pragma once
// The mall's plain blocks: flat lit colours on a shared unit cube, scaled into ground slabs,
// clouds and stand-in bodies.
#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "engine/mesh/Material.h"
#include "engine/scene/GameObject.h"

namespace Drevikon::Mall {

struct MallShapes {
    static std::shared_ptr<engine::Material> FlatMaterial(const std::string& name, glm::vec4 colour);
    // A unit cube scaled to `size`, centred on `position` in the parent's frame.
    static engine::GameObject& Block(engine::GameObject& parent, const std::string& name, glm::vec3 position, glm::vec3 size,
                                     const std::shared_ptr<engine::Material>& material);
};

}  // namespace Drevikon::Mall
