#pragma once
// Base of the components that place their children: padding, child alignment, the sizes the
// group itself asks of its parent, and the helpers that drive a child's rectangle (anchored
// to the group's upper-left corner, measured down from the top).
#include <vector>

#include "engine/ui/Rect.h"
#include "engine/ui/UIBehaviour.h"
#include "engine/ui/layout/ILayoutElement.h"

namespace engine::ui {

struct Padding {
    float left = 0.f;
    float right = 0.f;
    float top = 0.f;
    float bottom = 0.f;

    Padding() = default;
    explicit Padding(float all) : left(all), right(all), top(all), bottom(all) {}
    Padding(float l, float r, float t, float b) : left(l), right(r), top(t), bottom(b) {}
    float horizontal() const { return left + right; }
    float vertical() const { return top + bottom; }
    bool operator==(const Padding&) const = default;
};

class LayoutGroup : public UIBehaviour, public ILayoutElement, public ILayoutController {
public:
    const Padding& padding() const { return _padding; }
    LayoutGroup& setPadding(Padding padding);
    TextAnchor childAlignment() const { return _childAlignment; }
    LayoutGroup& setChildAlignment(TextAnchor alignment);

    float minWidth() const override { return _totalMin[0]; }
    float preferredWidth() const override { return _totalPreferred[0]; }
    float flexibleWidth() const override { return _totalFlexible[0]; }
    float minHeight() const override { return _totalMin[1]; }
    float preferredHeight() const override { return _totalPreferred[1]; }
    float flexibleHeight() const override { return _totalFlexible[1]; }

    // The children this group places: active, with a rectangle, not ignoring layout.
    std::vector<RectTransform*> rectChildren() const;

protected:
    void setLayoutInputForAxis(float totalMin, float totalPreferred, float totalFlexible, int axis);
    // Offset from the start edge (left, or top) that aligns content of that size.
    float startOffset(int axis, float requiredSpaceWithoutPadding) const;
    float alignmentOnAxis(int axis) const;
    void setChildAlongAxis(RectTransform& child, int axis, float pos) const;
    void setChildAlongAxis(RectTransform& child, int axis, float pos, float size) const;
    void changed();

    Padding _padding;
    TextAnchor _childAlignment = TextAnchor::UpperLeft;

private:
    float _totalMin[2] = {0.f, 0.f};
    float _totalPreferred[2] = {0.f, 0.f};
    float _totalFlexible[2] = {0.f, 0.f};
};

}  // namespace engine::ui
