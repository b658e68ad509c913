#pragma once
// Children in one column, top to bottom.
#include "engine/ui/layout/HorizontalOrVerticalLayoutGroup.h"

namespace engine::ui {

class VerticalLayoutGroup final : public HorizontalOrVerticalLayoutGroup {
public:
    VerticalLayoutGroup() : HorizontalOrVerticalLayoutGroup(true) {}
    explicit VerticalLayoutGroup(float spacing) : HorizontalOrVerticalLayoutGroup(true) { setSpacing(spacing); }
};

}  // namespace engine::ui
