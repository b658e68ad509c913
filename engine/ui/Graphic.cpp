/*
 * Maps element rectangles and colours to draw-list pixels and bytes, dropping quads that would not
 * show.
 */
#include "engine/ui/Graphic.h"

#include <algorithm>

namespace engine::ui {

glm::vec2 DrawContext::toPixels(glm::vec2 p) const {
    glm::vec2 up = _placement.toScreen(p);
    return {up.x, _screenHeight - up.y};
}

RectF DrawContext::toPixels(const Rect& r) const {
    // Flipping y swaps the lower and upper corners, so they are sorted again. On a screen 100
    // high, y 10 to 30 becomes 70 to 90.
    glm::vec2 a = toPixels(r.min());
    glm::vec2 b = toPixels(r.max());
    glm::vec2 lo = glm::min(a, b), hi = glm::max(a, b);
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

Rgba8 DrawContext::finalColor(const Color& c) const { return c.withAlpha(c.a * _alpha).toRgba8(); }

void DrawContext::addQuad(const Rect& r, const RectF& uv, const Color& c, const std::shared_ptr<Texture>& texture) {
    if (r.width == 0.f || r.height == 0.f) return;
    Rgba8 col = finalColor(c);
    // Tested after rounding to a byte, so an alpha under half a step of 255 also adds no quad.
    if (col.a == 0) return;
    _list.addQuad(toPixels(r), uv, col, texture);
}

Graphic& Graphic::setColor(const Color& color) {
    _color = color;
    return *this;
}

Graphic& Graphic::setRaycastTarget(bool value) {
    _raycastTarget = value;
    return *this;
}

bool Graphic::raycast(glm::vec2 pixelPoint, const Placement& placement) const {
    return placement.pixelRect().contains(pixelPoint);
}

}  // namespace engine::ui
