#pragma once
// Simple meshes built in code: placeholders and test shapes.
#include <memory>

#include <glm/glm.hpp>

#include "engine/mesh/Mesh.h"

namespace engine {

struct Primitives {
    // An axis-aligned box of that size centred on the origin, one quad per face with its own
    // normals and a whole-texture UV, counter-clockwise seen from outside.
    static std::shared_ptr<Mesh> box(const glm::vec3& size, std::string name = "Box");
};

}  // namespace engine
