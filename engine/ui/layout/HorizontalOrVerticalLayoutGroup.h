#pragma once
// Places the children in one row (horizontal) or one column (vertical), in sibling order,
// with spacing between them. With "control child size" the group sets each child's size
// along that axis from the child's minimum, preferred and flexible sizes; with "force
// expand" every child takes a share of the space left over.
#include "engine/ui/layout/LayoutGroup.h"

namespace engine::ui {

class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
public:
    float spacing() const { return _spacing; }
    HorizontalOrVerticalLayoutGroup& setSpacing(float spacing);
    bool childControlWidth() const { return _controlSize[0]; }
    bool childControlHeight() const { return _controlSize[1]; }
    HorizontalOrVerticalLayoutGroup& setChildControlSize(bool width, bool height);
    bool childForceExpandWidth() const { return _forceExpand[0]; }
    bool childForceExpandHeight() const { return _forceExpand[1]; }
    HorizontalOrVerticalLayoutGroup& setChildForceExpand(bool width, bool height);
    bool reverseArrangement() const { return _reverse; }
    HorizontalOrVerticalLayoutGroup& setReverseArrangement(bool reverse);

    void calculateLayoutInputHorizontal() override { calcAlongAxis(0); }
    void calculateLayoutInputVertical() override { calcAlongAxis(1); }
    void setLayoutHorizontal() override { setChildrenAlongAxis(0); }
    void setLayoutVertical() override { setChildrenAlongAxis(1); }

protected:
    explicit HorizontalOrVerticalLayoutGroup(bool vertical) : _vertical(vertical) {}

private:
    void calcAlongAxis(int axis);
    void setChildrenAlongAxis(int axis);
    void childSizes(const RectTransform& child, int axis, float& min, float& preferred, float& flexible) const;

    bool _vertical;
    float _spacing = 0.f;
    bool _controlSize[2] = {true, true};
    bool _forceExpand[2] = {true, true};
    bool _reverse = false;
};

}  // namespace engine::ui
