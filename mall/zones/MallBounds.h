#pragma once
// An axis-aligned 3D box held as a centre and half extents: the zones' boxes and the mall's
// revealed area.
#include <glm/glm.hpp>

namespace Drevikon::Mall {

struct MallBounds {
    glm::vec3 center{0.0f};
    glm::vec3 extents{0.0f};  // half the size

    glm::vec3 size() const { return extents * 2.0f; }
    glm::vec3 min() const { return center - extents; }
    glm::vec3 max() const { return center + extents; }
    // Grows the box to hold the other one.
    void encapsulate(const MallBounds& other) {
        const glm::vec3 lo = glm::min(min(), other.min());
        const glm::vec3 hi = glm::max(max(), other.max());
        center = (lo + hi) * 0.5f;
        extents = (hi - lo) * 0.5f;
    }
    bool operator==(const MallBounds&) const = default;
};

}  // namespace Drevikon::Mall
