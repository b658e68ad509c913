#pragma once
// Children in one row, left to right.
#include "engine/ui/layout/HorizontalOrVerticalLayoutGroup.h"

namespace engine::ui {

class HorizontalLayoutGroup final : public HorizontalOrVerticalLayoutGroup {
public:
    HorizontalLayoutGroup() : HorizontalOrVerticalLayoutGroup(false) {}
    explicit HorizontalLayoutGroup(float spacing) : HorizontalOrVerticalLayoutGroup(false) { setSpacing(spacing); }
};

}  // namespace engine::ui
