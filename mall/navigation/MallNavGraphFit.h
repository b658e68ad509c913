#pragma once
// The walking grid's size for a revealed area: square cells of at least 0.05 covering the area
// plus a margin on every side, at most maxNodesPerSide cells along x and along z, centred on the
// area at the grid's height. Two fits match when their cell counts are equal and their centres
// lie within 0.01 of each other (then the grid is left as it is).
#include <glm/glm.hpp>

#include "mall/zones/MallBounds.h"

namespace Drevikon::Mall::Navigation {

struct MallNavGraphFit {
    int width = 0;
    int depth = 0;
    float nodeSize = 0.f;
    glm::vec3 center{0.f};

    static MallNavGraphFit ForRevealedArea(const MallBounds& revealed, float nodeSize, float margin, float graphY,
                                           int maxNodesPerSide);
    bool Matches(int lastWidth, int lastDepth, const glm::vec3& lastCenter) const;
};

}  // namespace Drevikon::Mall::Navigation
