#pragma once
// The answer of a path search: the corner points to walk through, from the start to the end,
// or the reason no path was found.
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace engine {

struct NavPath {
    bool found = false;
    std::vector<glm::vec3> points;
    std::string error;  // why no path was found; empty when one was

    // The path's last point: the goal, or the walkable node nearest to it when the goal lies
    // off the walkable area.
    glm::vec3 end() const { return points.empty() ? glm::vec3(0.f) : points.back(); }
};

}  // namespace engine
