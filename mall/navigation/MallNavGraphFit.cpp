#include "mall/navigation/MallNavGraphFit.h"

#include <algorithm>
#include <cmath>

namespace Drevikon::Mall::Navigation {

namespace {
int cellsFor(float size, float margin, float cell, int maxNodesPerSide) {
    const float cells = std::ceil((size + 2.f * margin) / cell);
    // Clamped as a float first: a huge or non-finite area must not overflow the conversion.
    if (!(cells >= 1.f)) return 1;
    return static_cast<int>(std::min(cells, static_cast<float>(std::max(1, maxNodesPerSide))));
}
}  // namespace

MallNavGraphFit MallNavGraphFit::ForRevealedArea(const MallBounds& revealed, float nodeSize, float margin, float graphY,
                                                 int maxNodesPerSide) {
    MallNavGraphFit fit;
    fit.nodeSize = std::max(0.05f, nodeSize);
    const glm::vec3 size = revealed.size();
    fit.width = cellsFor(size.x, margin, fit.nodeSize, maxNodesPerSide);
    fit.depth = cellsFor(size.z, margin, fit.nodeSize, maxNodesPerSide);
    fit.center = {revealed.center.x, graphY, revealed.center.z};
    return fit;
}

bool MallNavGraphFit::Matches(int lastWidth, int lastDepth, const glm::vec3& lastCenter) const {
    const glm::vec3 d = center - lastCenter;
    // A NaN centre (no fit yet) never matches.
    return width == lastWidth && depth == lastDepth && glm::dot(d, d) < 0.0001f;
}

}  // namespace Drevikon::Mall::Navigation
