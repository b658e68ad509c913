/*
 * Gives layout groups their shared base: it picks the children to place, stores the totals a
 * parent reads, and turns an offset from the start edge into anchors, size and position. A derived
 * group stores its totals through setLayoutInputForAxis, then places children with startOffset and
 * setChildAlongAxis.
 */
#include "engine/ui/layout/LayoutGroup.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/layout/LayoutRebuilder.h"
#include "engine/ui/layout/LayoutUtility.h"

namespace engine::ui {

void LayoutGroup::changed() { LayoutRebuilder::markDirty(); }

LayoutGroup& LayoutGroup::setPadding(Padding padding) {
    if (!(padding == _padding)) { _padding = padding; changed(); }
    return *this;
}

LayoutGroup& LayoutGroup::setChildAlignment(TextAnchor alignment) {
    if (alignment != _childAlignment) { _childAlignment = alignment; changed(); }
    return *this;
}

// Looks at direct children and returns a fresh list, which the caller may reorder freely.
std::vector<RectTransform*> LayoutGroup::rectChildren() const {
    std::vector<RectTransform*> out;
    for (auto& child : gameObject().children()) {
        if (!child->activeSelf() || child->destroyed()) continue;
        RectTransform* r = child->get<RectTransform>();
        if (!r || LayoutUtility::ignoresLayout(*r)) continue;
        out.push_back(r);
    }
    return out;
}

void LayoutGroup::setLayoutInputForAxis(float totalMin, float totalPreferred, float totalFlexible, int axis) {
    _totalMin[axis] = totalMin;
    _totalPreferred[axis] = totalPreferred;
    _totalFlexible[axis] = totalFlexible;
}

float LayoutGroup::alignmentOnAxis(int axis) const {
    return axis == 0 ? anchorHorizontalFactor(_childAlignment) : anchorVerticalFactorFromTop(_childAlignment);
}

// Width 200, padding 10 on both sides and content 100 leave 80; a factor of 0.5 gives 10 + 40 =
// 50. Content that is too large makes the surplus negative, and a factor above 0 then pulls the
// start back.
float LayoutGroup::startOffset(int axis, float requiredSpaceWithoutPadding) const {
    float required = requiredSpaceWithoutPadding + (axis == 0 ? _padding.horizontal() : _padding.vertical());
    float available = rect().rectSize()[axis];
    float surplus = available - required;
    return (axis == 0 ? _padding.left : _padding.top) + surplus * alignmentOnAxis(axis);
}

void LayoutGroup::setChildAlongAxis(RectTransform& child, int axis, float pos) const {
    setChildAlongAxis(child, axis, pos, child.sizeDelta()[axis]);
}

void LayoutGroup::setChildAlongAxis(RectTransform& child, int axis, float pos, float size) const {
    // Anchored to the upper-left corner: x grows right from the left edge, y down from the top.
    glm::vec2 amin = child.anchorMin(), amax = child.anchorMax();
    amin[axis] = axis == 0 ? 0.f : 1.f;
    // With both anchors on one point, sizeDelta is the size itself. The other axis keeps its
    // anchors.
    amax[axis] = amin[axis];
    child.setAnchors(amin, amax);
    glm::vec2 sd = child.sizeDelta();
    sd[axis] = size;
    child.setSizeDelta(sd);
    glm::vec2 ap = child.anchoredPosition();
    float pivot = child.pivot()[axis];
    // The anchored position refers to the pivot, which counts from the bottom on the vertical
    // axis. For pos 50, size 100 and pivot 0.25, x is 50 + 25 = 75 and y is -50 - 75 = -125.
    ap[axis] = axis == 0 ? pos + size * pivot : -pos - size * (1.f - pivot);
    child.setAnchoredPosition(ap);
}

}  // namespace engine::ui
