/*
 * Turns a screen size into a scale factor, either a stored constant or one derived from the ratios
 * of screen to reference size. The setters mark the layout dirty even when the value is unchanged
 * or rejected. The calculation reads only the stored settings and its argument, so the same screen
 * gives the same factor until a setter runs.
 */
#include "engine/ui/CanvasScaler.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/layout/LayoutRebuilder.h"

namespace engine::ui {

// Giving a reference switches the mode; a default-constructed scaler stays at constant pixel size.
CanvasScaler::CanvasScaler(glm::vec2 referenceResolution, float matchWidthOrHeight)
    : _mode(ScaleMode::ScaleWithScreenSize), _reference(referenceResolution),
      _match(std::clamp(matchWidthOrHeight, 0.f, 1.f)) {}

CanvasScaler& CanvasScaler::setScaleMode(ScaleMode mode) {
    _mode = mode;
    LayoutRebuilder::markDirty();
    return *this;
}
CanvasScaler& CanvasScaler::setReferenceResolution(glm::vec2 resolution) {
    _reference = resolution;
    LayoutRebuilder::markDirty();
    return *this;
}
CanvasScaler& CanvasScaler::setScreenMatchMode(ScreenMatchMode mode) {
    _matchMode = mode;
    LayoutRebuilder::markDirty();
    return *this;
}
CanvasScaler& CanvasScaler::setMatchWidthOrHeight(float match) {
    _match = std::clamp(match, 0.f, 1.f);
    LayoutRebuilder::markDirty();
    return *this;
}
CanvasScaler& CanvasScaler::setConstantScaleFactor(float factor) {
    if (factor > 0.f) _constant = factor;
    LayoutRebuilder::markDirty();
    return *this;
}

float CanvasScaler::scaleFor(glm::vec2 screen) const {
    if (_mode == ScaleMode::ConstantPixelSize) return _constant;
    // A degenerate screen or reference keeps the canvas usable at 1:1.
    if (screen.x <= 0.f || screen.y <= 0.f || _reference.x <= 0.f || _reference.y <= 0.f) return 1.f;
    float sx = screen.x / _reference.x;
    float sy = screen.y / _reference.y;
    switch (_matchMode) {
        // The smaller ratio keeps the whole reference area on screen, the larger one fills the
        // screen. A 1080x1920 reference on 2160x1920 has ratios 2 and 1, so Expand gives 1 and
        // Shrink 2.
        case ScreenMatchMode::Expand: return std::min(sx, sy);
        case ScreenMatchMode::Shrink: return std::max(sx, sy);
        case ScreenMatchMode::MatchWidthOrHeight: break;
    }
    // Both ratios are positive after the check above, so the logarithms are finite. Ratios 2 and 1
    // at match 0.5 give exp2(0.5), about 1.41.
    float logWeighted = std::log2(sx) * (1.f - _match) + std::log2(sy) * _match;
    return std::exp2(logWeighted);
}

}  // namespace engine::ui
