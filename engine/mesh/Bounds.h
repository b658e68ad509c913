/*
 * Grows a box around points and answers questions about it; the inverted starting limits let the
 * first encapsulate set both corners without a special case.
 */
#pragma once
// An axis-aligned box. An empty box (no point yet) has min above max.
#include <glm/glm.hpp>
#include <limits>

namespace engine {

struct Bounds {
    glm::vec3 min{std::numeric_limits<float>::max()};
    glm::vec3 max{std::numeric_limits<float>::lowest()};

    static Bounds fromCenterExtents(const glm::vec3& center, const glm::vec3& extents) {
        return {center - extents, center + extents};
    }
    // One inverted axis is enough, so negative extents also give an empty box.
    bool empty() const { return min.x > max.x || min.y > max.y || min.z > max.z; }
    glm::vec3 center() const { return empty() ? glm::vec3(0.f) : (min + max) * 0.5f; }
    // Half the size: from 0 to 4 the extent is 2.
    glm::vec3 extents() const { return empty() ? glm::vec3(0.f) : (max - min) * 0.5f; }
    glm::vec3 size() const { return extents() * 2.f; }
    void encapsulate(const glm::vec3& p) {
        min = glm::min(min, p);
        max = glm::max(max, p);
    }
    // Points on the faces count as inside.
    bool contains(const glm::vec3& p) const {
        return p.x >= min.x && p.y >= min.y && p.z >= min.z && p.x <= max.x && p.y <= max.y && p.z <= max.z;
    }
    bool operator==(const Bounds&) const = default;
};

}  // namespace engine
