#include "core/helpers/ResponsiveGridLayout.h"

#include <algorithm>

#include "engine/log/Log.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/layout/GridLayoutGroup.h"

namespace Blendora::Core::Helpers {

float ResponsiveGridLayout::CellSide(float parentWidth, int constraintCount, float paddingLeft, float paddingRight,
                                     float spacing) {
    int n = std::max(1, constraintCount);
    return (parentWidth - (paddingLeft + paddingRight) - spacing * static_cast<float>(n - 1)) / static_cast<float>(n);
}

void ResponsiveGridLayout::awake() {
    _gridLayout = gameObject().get<engine::ui::GridLayoutGroup>();
    engine::GameObject* parent = gameObject().parent();
    _parentRectTransform = parent ? parent->get<engine::ui::RectTransform>() : nullptr;
    if (!_gridLayout || !_parentRectTransform) {
        engine::Log::error("[ResponsiveGridLayout] Needs a GridLayoutGroup beside it and a parent rectangle on '" +
                           gameObject().name() + "'.");
        return;
    }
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
    const auto& padding = _gridLayout->padding();
    float side = CellSide(_parentRectTransform->width(), _gridLayout->constraintCount(), padding.left, padding.right,
                          _gridLayout->spacing().x);
    _gridLayout->setCellSize({side, side});
    if (auto* own = gameObject().get<engine::ui::RectTransform>()) _lastSize = own->rectSize();
}

}  // namespace Blendora::Core::Helpers
