#include "mall/bubbles/MallOverlayPlacement.h"

#include <algorithm>

namespace Drevikon::Mall::Speech {

namespace {

bool overlaps(const glm::vec4& a, const glm::vec4& b) {
    return a.x < b.x + b.z && b.x < a.x + a.z && a.y < b.y + b.w && b.y < a.y + a.w;
}

glm::vec4 inside(glm::vec4 b, glm::vec2 units) {
    b.x = std::clamp(b.x, 0.0f, std::max(0.0f, units.x - b.z));
    b.y = std::clamp(b.y, 0.0f, std::max(0.0f, units.y - b.w));
    return b;
}

bool clearOf(const glm::vec4& b, const std::vector<glm::vec4>& taken) {
    return std::none_of(taken.begin(), taken.end(), [&](const glm::vec4& o) { return overlaps(b, o); });
}

// A label's spot is good when it is clear and its foot is nearer its own roof than any other
// building's, so it still names the building under it.
bool goodForLabel(const glm::vec4& b, size_t own, const std::vector<MallOverlayPlacement::Spot>& spots,
                  const std::vector<glm::vec4>& taken) {
    if (!clearOf(b, taken)) return false;
    const glm::vec2 foot{b.x + b.z / 2, b.y};
    const float mine = glm::distance(foot, spots[own].anchor);
    for (size_t other = 0; other < spots.size(); ++other)
        if (other != own && glm::distance(foot, spots[other].anchor) <= mine) return false;
    return true;
}

std::optional<glm::vec4> placeLabel(size_t i, const std::vector<MallOverlayPlacement::Spot>& spots, glm::vec2 units,
                                    const std::vector<glm::vec4>& taken) {
    const glm::vec4 wish = inside(spots[i].box, units);
    if (goodForLabel(wish, i, spots, taken)) return wish;
    // Up over one of the placed boxes, or beside it at the height wished; never down, where the
    // label would cover its own building.
    const float gap = MallOverlayPlacement::LabelSpacing;
    std::optional<glm::vec4> chosen;
    float best = 0.0f;
    for (const glm::vec4& o : taken) {
        const glm::vec4 candidates[] = {{wish.x, o.y + o.w + gap, wish.z, wish.w},
                                        {o.x - wish.z - gap, wish.y, wish.z, wish.w},
                                        {o.x + o.z + gap, wish.y, wish.z, wish.w},
                                        {o.x - wish.z - gap, o.y + o.w + gap, wish.z, wish.w},
                                        {o.x + o.z + gap, o.y + o.w + gap, wish.z, wish.w}};
        for (glm::vec4 c : candidates) {
            c = inside(c, units);
            if (c.y < wish.y - 0.5f || !goodForLabel(c, i, spots, taken)) continue;
            const float distance = glm::distance(glm::vec2(c), glm::vec2(wish));
            if (!chosen || distance < best) {
                chosen = c;
                best = distance;
            }
        }
    }
    return chosen;
}

std::optional<glm::vec4> placeBubble(const MallOverlayPlacement::Spot& spot, glm::vec2 units,
                                     const std::vector<glm::vec4>& taken) {
    const glm::vec4 wish = inside(spot.box, units);
    if (clearOf(wish, taken)) return wish;
    // Never down over the speaker's own head while it is in the window; one out of the window
    // has its bubble kept at the edge, free to move either way.
    const bool headInside = spot.anchor.x >= 0.0f && spot.anchor.x <= units.x && spot.anchor.y >= 0.0f && spot.anchor.y <= units.y;
    const float lowest = headInside ? std::min(spot.anchor.y, wish.y) - 0.5f : -1e9f;
    // Over, under or beside one of the boxes in the way, the nearest that is clear of them all.
    const float gap = MallOverlayPlacement::BubbleSpacing;
    std::optional<glm::vec4> chosen;
    float best = 0.0f;
    for (const glm::vec4& o : taken) {
        const float above = o.y + o.w + gap, below = o.y - wish.w - gap;
        const float left = o.x - wish.z - gap, right = o.x + o.z + gap;
        const glm::vec4 candidates[] = {{wish.x, above, wish.z, wish.w}, {wish.x, below, wish.z, wish.w},
                                        {left, wish.y, wish.z, wish.w},  {right, wish.y, wish.z, wish.w},
                                        {left, above, wish.z, wish.w},   {right, above, wish.z, wish.w},
                                        {left, below, wish.z, wish.w},   {right, below, wish.z, wish.w}};
        for (glm::vec4 c : candidates) {
            c = inside(c, units);
            if (c.y < lowest || !clearOf(c, taken)) continue;
            const float distance = glm::distance(glm::vec2(c), glm::vec2(wish));
            if (!chosen || distance < best) {
                chosen = c;
                best = distance;
            }
        }
    }
    return chosen;
}

}  // namespace

MallOverlayPlacement::Placed MallOverlayPlacement::Arrange(const std::vector<Spot>& labels, const std::vector<Spot>& bubbles,
                                                           glm::vec2 units, const std::vector<glm::vec4>& covered) {
    Placed placed;
    std::vector<glm::vec4> taken = covered;
    for (size_t i = 0; i < labels.size(); ++i) {
        placed.labels.push_back(placeLabel(i, labels, units, taken));
        if (placed.labels.back()) taken.push_back(*placed.labels.back());
    }
    for (const Spot& bubble : bubbles) {
        placed.bubbles.push_back(placeBubble(bubble, units, taken));
        if (placed.bubbles.back()) taken.push_back(*placed.bubbles.back());
    }
    return placed;
}

}  // namespace Drevikon::Mall::Speech
