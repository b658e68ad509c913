/*
 * Works in two steps per axis: calcAlongAxis folds the children's sizes into the group's own
 * totals, and setChildrenAlongAxis reads those totals back to divide the real size among the
 * children. The first must run before the second on the same axis, or the placement uses stale
 * totals. Both treat the axis in one of two ways: along the stacking direction sizes add up,
 * across it the largest child counts. Both get a child's sizes from childSizes, so measuring and
 * placing agree.
 */
#include "engine/ui/layout/HorizontalOrVerticalLayoutGroup.h"

#include <algorithm>

#include "engine/ui/layout/LayoutUtility.h"

namespace engine::ui {

HorizontalOrVerticalLayoutGroup& HorizontalOrVerticalLayoutGroup::setSpacing(float spacing) {
    if (spacing != _spacing) { _spacing = spacing; changed(); }
    return *this;
}

// Marks layout dirty even when the flags keep their values, unlike setSpacing, which compares
// first.
HorizontalOrVerticalLayoutGroup& HorizontalOrVerticalLayoutGroup::setChildControlSize(bool width, bool height) {
    _controlSize[0] = width;
    _controlSize[1] = height;
    changed();
    return *this;
}

HorizontalOrVerticalLayoutGroup& HorizontalOrVerticalLayoutGroup::setChildForceExpand(bool width, bool height) {
    _forceExpand[0] = width;
    _forceExpand[1] = height;
    changed();
    return *this;
}

HorizontalOrVerticalLayoutGroup& HorizontalOrVerticalLayoutGroup::setReverseArrangement(bool reverse) {
    _reverse = reverse;
    changed();
    return *this;
}

// Without size control the child's current sizeDelta serves as both minimum and preferred size.
// That works as a size because setChildAlongAxis puts both anchors on one point.
void HorizontalOrVerticalLayoutGroup::childSizes(const RectTransform& child, int axis, float& min, float& preferred,
                                                 float& flexible) const {
    if (!_controlSize[axis]) {
        min = child.sizeDelta()[axis];
        preferred = min;
        flexible = 0.f;
    } else {
        Axis a = static_cast<Axis>(axis);
        min = LayoutUtility::minSize(child, a);
        preferred = LayoutUtility::preferredSize(child, a);
        flexible = LayoutUtility::flexibleSize(child, a);
    }
    // Applies to uncontrolled children too: their cell grows while they keep their own size.
    // Flexible values 0 and 3 become 1 and 3, so larger shares survive.
    if (_forceExpand[axis]) flexible = std::max(flexible, 1.f);
}

void HorizontalOrVerticalLayoutGroup::calcAlongAxis(int axis) {
    float padding = axis == 0 ? _padding.horizontal() : _padding.vertical();
    float totalMin = padding, totalPreferred = padding, totalFlexible = 0.f;
    // True when this axis runs across the stacking direction: a column on axis 0 gives true !=
    // false, a row on axis 0 gives false != false.
    bool alongOtherAxis = _vertical != (axis == 1);
    auto children = rectChildren();
    for (RectTransform* child : children) {
        float min, preferred, flexible;
        childSizes(*child, axis, min, preferred, flexible);
        if (alongOtherAxis) {
            totalMin = std::max(min + padding, totalMin);
            totalPreferred = std::max(preferred + padding, totalPreferred);
            totalFlexible = std::max(flexible, totalFlexible);
        } else {
            totalMin += min + _spacing;
            totalPreferred += preferred + _spacing;
            totalFlexible += flexible;
        }
    }
    // The loop added one spacing per child, but n children have n - 1 gaps. With padding 20,
    // spacing 10 and minimums 50 and 30: 20 + 60 + 40 - 10 = 110. An empty group has nothing to
    // take back and asks for its padding.
    if (!alongOtherAxis && !children.empty()) {
        totalMin -= _spacing;
        totalPreferred -= _spacing;
    }
    // Keeps the difference that setChildrenAlongAxis divides by from going negative.
    totalPreferred = std::max(totalMin, totalPreferred);
    setLayoutInputForAxis(totalMin, totalPreferred, totalFlexible, axis);
}

void HorizontalOrVerticalLayoutGroup::setChildrenAlongAxis(int axis) {
    float size = rect().rectSize()[axis];
    bool alongOtherAxis = _vertical != (axis == 1);
    auto children = rectChildren();
    // Reverses the local list of pointers; the sibling order in the scene stays as it is.
    if (_reverse) std::reverse(children.begin(), children.end());
    float alignment = alignmentOnAxis(axis);
    if (alongOtherAxis) {
        float inner = size - (axis == 0 ? _padding.horizontal() : _padding.vertical());
        for (RectTransform* child : children) {
            float min, preferred, flexible;
            childSizes(*child, axis, min, preferred, flexible);
            // Not std::clamp: a child's minimum may lie above the cap, and then it wins.
            const float cap = flexible > 0.f ? size : preferred;
            // With size 100, inner 80, minimum 20 and preferred 50, an inflexible child gets 50
            // and a flexible one min(80, 100) = 80. A minimum of 120 gives 120 and overflows the
            // padding.
            float required = inner < min ? min : std::min(inner, cap);
            float start = startOffset(axis, required);
            if (_controlSize[axis]) {
                setChildAlongAxis(*child, axis, start, required);
            } else {
                // Aligns a child of fixed size within its cell: cell 80, child 50 and alignment
                // 0.5 shift it by 15.
                float offsetInCell = (required - child->sizeDelta()[axis]) * alignment;
                setChildAlongAxis(*child, axis, start + offsetInCell);
            }
        }
        return;
    }
    float pos = axis == 0 ? _padding.left : _padding.top;
    float itemFlexibleMultiplier = 0.f;
    // The preferred total already contains padding and spacing, so this is purely the space left
    // over.
    float surplus = size - (axis == 0 ? preferredWidth() : preferredHeight());
    float totalFlexible = axis == 0 ? flexibleWidth() : flexibleHeight();
    if (surplus > 0.f) {
        // With no flexible child the whole block moves by the alignment. startOffset adds the
        // padding itself, so it is taken off the total here. Otherwise the surplus is shared by
        // weight: 60 left over with weights 1 and 2 gives a multiplier of 20, hence 20 and 40
        // extra.
        if (totalFlexible == 0.f)
            pos = startOffset(axis, (axis == 0 ? preferredWidth() : preferredHeight()) -
                                        (axis == 0 ? _padding.horizontal() : _padding.vertical()));
        else if (totalFlexible > 0.f)
            itemFlexibleMultiplier = surplus / totalFlexible;
    }
    float totalMin = axis == 0 ? minWidth() : minHeight();
    float totalPreferred = axis == 0 ? preferredWidth() : preferredHeight();
    float minMaxLerp = 0.f;
    // Tells how far the children grow from minimum towards preferred. Size 150 between totals 100
    // and 200 gives 0.5, so a child with 40 and 80 gets 60. Below the minimum total the clamp
    // holds 0 and the row overflows. Equal totals are skipped to avoid dividing by zero.
    if (totalMin != totalPreferred) minMaxLerp = std::clamp((size - totalMin) / (totalPreferred - totalMin), 0.f, 1.f);
    for (RectTransform* child : children) {
        float min, preferred, flexible;
        childSizes(*child, axis, min, preferred, flexible);
        float childSize = min + (preferred - min) * minMaxLerp + flexible * itemFlexibleMultiplier;
        if (_controlSize[axis]) {
            setChildAlongAxis(*child, axis, pos, childSize);
        } else {
            float offsetInCell = (childSize - child->sizeDelta()[axis]) * alignment;
            setChildAlongAxis(*child, axis, pos + offsetInCell);
        }
        // Advances by the cell, not by the child's own size, so an uncontrolled child does not
        // shift its neighbours.
        pos += childSize + _spacing;
    }
}

}  // namespace engine::ui
