/*
 * Resizes its own rectangle to a size taken from LayoutUtility, one axis at a time. The setters
 * only store a mode and mark the layout dirty; the resize itself waits until setLayoutHorizontal
 * or setLayoutVertical calls fit.
 */
#include "engine/ui/layout/ContentSizeFitter.h"

#include "engine/ui/layout/LayoutRebuilder.h"
#include "engine/ui/layout/LayoutUtility.h"

namespace engine::ui {

ContentSizeFitter& ContentSizeFitter::setHorizontalFit(FitMode mode) {
    _fit[0] = mode;
    LayoutRebuilder::markDirty();
    return *this;
}

ContentSizeFitter& ContentSizeFitter::setVerticalFit(FitMode mode) {
    _fit[1] = mode;
    LayoutRebuilder::markDirty();
    return *this;
}

void ContentSizeFitter::fit(int axis) {
    FitMode mode = _fit[axis];
    // The rectangle keeps its present size on this axis.
    if (mode == FitMode::Unconstrained) return;
    Axis a = static_cast<Axis>(axis);
    float size = mode == FitMode::MinSize ? LayoutUtility::minSize(rect(), a) : LayoutUtility::preferredSize(rect(), a);
    rect().setSizeWithCurrentAnchors(a, size);
}

}  // namespace engine::ui
