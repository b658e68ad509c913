/*
 * Sizes a grid's cells as squares from the parent's width. On awake it checks that the grid and
 * the parent rectangle exist and adjusts once; after that, lateUpdate compares the object's own
 * size with the one Adjust remembered and adjusts again when they differ. If the check on awake
 * fails, an error is logged and the component stays idle, direct calls to Adjust included.
 */
#include "core/helpers/ResponsiveGridLayout.h"

#include <algorithm>

#include "engine/log/Log.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/layout/GridLayoutGroup.h"

namespace Blendora::Core::Helpers {

float ResponsiveGridLayout::CellSide(float parentWidth, int constraintCount, float paddingLeft, float paddingRight,
                                     float spacing) {
    // The minimum of 1 also prevents a division by zero. With width 340, paddings 10 and 10,
    // spacing 10 and 3 columns, the side is (340 − 20 − 20) ÷ 3 = 100.
    int n = std::max(1, constraintCount);
    return (parentWidth - (paddingLeft + paddingRight) - spacing * static_cast<float>(n - 1)) / static_cast<float>(n);
}

namespace {

engine::ui::RectTransform* parentRectOf(const engine::GameObject& object) {
    engine::GameObject* parent = object.parent();
    return parent ? parent->get<engine::ui::RectTransform>() : nullptr;
}

}  // namespace

void ResponsiveGridLayout::awake() {
    if (!gameObject().get<engine::ui::GridLayoutGroup>() || !parentRectOf(gameObject())) {
        engine::Log::error("[ResponsiveGridLayout] Needs a GridLayoutGroup beside it and a parent rectangle on '" +
                           gameObject().name() + "'.");
        return;
    }
    // Set before the call, since Adjust returns at once without it.
    _initialized = true;
    Adjust();
}

void ResponsiveGridLayout::lateUpdate() {
    if (!_initialized) return;
    auto* own = gameObject().get<engine::ui::RectTransform>();
    if (own && own->rectSize() != _lastSize) Adjust();
}

void ResponsiveGridLayout::Adjust() {
    if (!_initialized) return;
    // Looked up each time: the grid may be removed and the object moved to another parent.
    auto* grid = gameObject().get<engine::ui::GridLayoutGroup>();
    engine::ui::RectTransform* parentRect = parentRectOf(gameObject());
    if (!grid || !parentRect) return;
    const auto& padding = grid->padding();
    float side = CellSide(parentRect->width(), grid->constraintCount(), padding.left, padding.right, grid->spacing().x);
    grid->setCellSize({side, side});
    // Remembering the size keeps lateUpdate quiet until it changes again. The early returns above
    // skip this, so a pending change is tried again on the next frame.
    if (auto* own = gameObject().get<engine::ui::RectTransform>()) _lastSize = own->rectSize();
}

}  // namespace Blendora::Core::Helpers
