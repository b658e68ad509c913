#pragma once
// Reads the sizes an object asks of layout, combining every layout element on it.
#include "engine/ui/Rect.h"

namespace engine::ui {

class RectTransform;

class LayoutUtility {
public:
    static float minSize(const RectTransform& rect, Axis axis);
    // Never below the minimum.
    static float preferredSize(const RectTransform& rect, Axis axis);
    static float flexibleSize(const RectTransform& rect, Axis axis);
    static float minWidth(const RectTransform& r) { return minSize(r, Axis::Horizontal); }
    static float minHeight(const RectTransform& r) { return minSize(r, Axis::Vertical); }
    static float preferredWidth(const RectTransform& r) { return preferredSize(r, Axis::Horizontal); }
    static float preferredHeight(const RectTransform& r) { return preferredSize(r, Axis::Vertical); }
    // Whether a layout group leaves this object out.
    static bool ignoresLayout(const RectTransform& rect);
};

}  // namespace engine::ui
