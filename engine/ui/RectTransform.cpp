/*
 * Turns anchors, pivot, anchored position and size delta into rectangles and pixel maps. The
 * setters store a value and mark the layout dirty; the queries compute afresh on every call, so
 * nothing derived is kept here. placement() climbs the parents through placementForChildrenOf()
 * until a root canvas or an object without a rectangle ends the climb, then placeChild() applies
 * each level on the way back. rect() and parentSize() follow a similar path with sizes only,
 * ignoring scale. Pixel results are y up, and the screen functions flip them at the boundary.
 */
#include "engine/ui/RectTransform.h"

#include <cmath>

#include "engine/ui/Canvas.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/layout/LayoutRebuilder.h"

namespace engine::ui {

glm::vec2 Placement::fromScreen(glm::vec2 s) const {
    // A zero scale collapses the axis onto one coordinate and has no inverse; dividing by 1 keeps
    // the result finite.
    glm::vec2 safe(scale.x == 0.f ? 1.f : scale.x, scale.y == 0.f ? 1.f : scale.y);
    return (s - offset) / safe;
}

Rect Placement::pixelRect() const {
    // A negative scale swaps the corners, so minimum and maximum are taken again: x from 0 to 100
    // at scale -1 maps to 0 and -100, giving -100 to 0.
    glm::vec2 a = toScreen(rect.min());
    glm::vec2 b = toScreen(rect.max());
    return Rect::fromMinMax(glm::min(a, b), glm::max(a, b));
}

Rect placeInParent(const Rect& parent, glm::vec2 anchorMin, glm::vec2 anchorMax, glm::vec2 pivot,
                   glm::vec2 anchoredPosition, glm::vec2 sizeDelta) {
    // Example on one axis: parent 0 to 200, anchors 0.25 and 0.75, pivot 0.5, position 10, delta
    // -20. The anchors lie at 50 and 150, the size is 80, the pivot lands at 110 and the rectangle
    // runs from 70 to 150.
    glm::vec2 lo = parent.min() + parent.size() * anchorMin;
    glm::vec2 hi = parent.min() + parent.size() * anchorMax;
    glm::vec2 size = (hi - lo) + sizeDelta;
    glm::vec2 pivotPoint = lo + (hi - lo) * pivot + anchoredPosition;
    glm::vec2 min = pivotPoint - size * pivot;
    return {min.x, min.y, size.x, size.y};
}

void RectTransform::changed() { LayoutRebuilder::markDirty(); }

// Like the other basic setters, this leaves the layout alone when the value is unchanged, so
// writing the same value again costs no rebuild.
RectTransform& RectTransform::setAnchorMin(glm::vec2 v) {
    if (v != _anchorMin) { _anchorMin = v; changed(); }
    return *this;
}
RectTransform& RectTransform::setAnchorMax(glm::vec2 v) {
    if (v != _anchorMax) { _anchorMax = v; changed(); }
    return *this;
}
RectTransform& RectTransform::setAnchors(glm::vec2 min, glm::vec2 max) { return setAnchorMin(min).setAnchorMax(max); }
RectTransform& RectTransform::setPivot(glm::vec2 v) {
    if (v != _pivot) { _pivot = v; changed(); }
    return *this;
}
RectTransform& RectTransform::setAnchoredPosition(glm::vec2 v) {
    if (v != _anchoredPosition) { _anchoredPosition = v; changed(); }
    return *this;
}
RectTransform& RectTransform::setSizeDelta(glm::vec2 v) {
    if (v != _sizeDelta) { _sizeDelta = v; changed(); }
    return *this;
}

// Moves the lower-left corner by d and keeps the upper-right one. With pivot 0.5, position 0 and
// delta 100 the offset is -50; setting -30 gives d = 20, delta 80 and position 10, so the upper
// offset stays 50.
RectTransform& RectTransform::setOffsetMin(glm::vec2 v) {
    glm::vec2 d = v - offsetMin();
    setSizeDelta(_sizeDelta - d);
    return setAnchoredPosition(_anchoredPosition + d * (glm::vec2(1.f) - _pivot));
}

RectTransform& RectTransform::setOffsetMax(glm::vec2 v) {
    // Must be read before either setter runs, because the offset depends on both position and size
    // delta. Shifting the pivot by d * pivot keeps the lower-left corner still.
    glm::vec2 d = v - offsetMax();
    setSizeDelta(_sizeDelta + d);
    return setAnchoredPosition(_anchoredPosition + d * _pivot);
}

RectTransform& RectTransform::setSizeWithCurrentAnchors(Axis axis, float size) {
    int i = static_cast<int>(axis);
    glm::vec2 sd = _sizeDelta;
    // Solves size = parent size * anchor span + delta for the delta: a parent of 400 with anchors
    // 0 and 1 needs -100 for a size of 300. If the parent is resized later, the size follows it
    // again.
    sd[i] = size - parentSize()[i] * (_anchorMax[i] - _anchorMin[i]);
    return setSizeDelta(sd);
}

RectTransform& RectTransform::setInsetAndSizeFromParentEdge(Edge edge, float inset, float size) {
    int axis = (edge == Edge::Top || edge == Edge::Bottom) ? 1 : 0;
    bool end = edge == Edge::Top || edge == Edge::Right;
    float a = end ? 1.f : 0.f;
    glm::vec2 amin = _anchorMin, amax = _anchorMax, sd = _sizeDelta, ap = _anchoredPosition;
    // With both anchors on the edge the span is zero, so the size delta is the size itself. The
    // other axis keeps its copied values.
    amin[axis] = a;
    amax[axis] = a;
    sd[axis] = size;
    // For the right edge, inset 10, size 50 and pivot 0.5 give -10 - 25 = -35, which puts the
    // right side 10 units inside the parent.
    ap[axis] = end ? -inset - size * (1.f - _pivot[axis]) : inset + size * _pivot[axis];
    setAnchors(amin, amax);
    setSizeDelta(sd);
    return setAnchoredPosition(ap);
}

RectTransform& RectTransform::stretch() {
    setAnchors({0.f, 0.f}, {1.f, 1.f});
    setSizeDelta({0.f, 0.f});
    return setAnchoredPosition({0.f, 0.f});
}

RectTransform& RectTransform::inset(float all) { return inset(all, all, all, all); }

RectTransform& RectTransform::inset(float left, float right, float top, float bottom) {
    // Right and top are negated because offsets grow rightwards and upwards. Call this after
    // stretch(), which zeroes the offsets; between anchors at a single point, an inset of 24 would
    // leave a size of -48.
    setOffsetMin({left, bottom});
    return setOffsetMax({-right, -top});
}

// Sharing one point between anchors and pivot makes position zero sit flush: at {1, 1} the
// element's upper-right corner touches the parent's.
RectTransform& RectTransform::anchor(glm::vec2 point) {
    setAnchors(point, point);
    return setPivot(point);
}

RectTransform& RectTransform::size(float width, float height) { return setSizeDelta({width, height}); }
RectTransform& RectTransform::position(float x, float y) { return setAnchoredPosition({x, y}); }

RectTransform& RectTransform::center(float width, float height) {
    anchor({0.5f, 0.5f});
    setAnchoredPosition({0.f, 0.f});
    return setSizeDelta({width, height});
}

RectTransform& RectTransform::top(float height) {
    setAnchors({0.f, 1.f}, {1.f, 1.f});
    // A pivot on the top edge makes the band grow downwards from it; the zero x delta below then
    // means exactly the parent's width.
    setPivot({0.5f, 1.f});
    setAnchoredPosition({0.f, 0.f});
    return setSizeDelta({0.f, height});
}

RectTransform& RectTransform::bottom(float height) {
    setAnchors({0.f, 0.f}, {1.f, 0.f});
    setPivot({0.5f, 0.f});
    setAnchoredPosition({0.f, 0.f});
    return setSizeDelta({0.f, height});
}

RectTransform& RectTransform::left(float width) {
    setAnchors({0.f, 0.f}, {0.f, 1.f});
    setPivot({0.f, 0.5f});
    setAnchoredPosition({0.f, 0.f});
    return setSizeDelta({width, 0.f});
}

RectTransform& RectTransform::right(float width) {
    setAnchors({1.f, 0.f}, {1.f, 1.f});
    setPivot({1.f, 0.5f});
    setAnchoredPosition({0.f, 0.f});
    return setSizeDelta({width, 0.f});
}

RectTransform* RectTransform::parentRect() const {
    GameObject* p = gameObject().parent();
    return p ? p->get<RectTransform>() : nullptr;
}

glm::vec2 RectTransform::parentSize() const {
    // A root canvas is sized by the screen, so it has no parent size for anchors to take a
    // fraction of.
    if (Canvas* c = gameObject().get<Canvas>(); c && c->isRootCanvas()) return glm::vec2(0.f);
    if (RectTransform* p = parentRect()) return p->rectSize();
    return placementForChildrenOf(gameObject().parent()).rect.size();
}

Rect RectTransform::rect() const {
    if (Canvas* c = gameObject().get<Canvas>(); c && c->isRootCanvas()) {
        // Anchors, position and size delta of a root canvas are ignored; only its pivot matters,
        // as the origin.
        glm::vec2 s = c->rootSize();
        return {-s.x * _pivot.x, -s.y * _pivot.y, s.x, s.y};
    }
    glm::vec2 ps = parentSize();
    glm::vec2 size = ps * (_anchorMax - _anchorMin) + _sizeDelta;
    return {-size.x * _pivot.x, -size.y * _pivot.y, size.x, size.y};
}

Placement RectTransform::placementForChildrenOf(const GameObject* parent) {
    if (parent) {
        // This test must precede the rectangle test: placement() of a root canvas calls back into
        // this function, and asking its rectangle first would recurse without end.
        if (Canvas* c = parent->get<Canvas>(); c && c->isRootCanvas()) {
            Placement p;
            glm::vec2 s = c->rootSize();
            p.rect = {0.f, 0.f, s.x, s.y};
            p.scale = glm::vec2(c->scaleFactor());
            return p;
        }
        if (RectTransform* r = parent->get<RectTransform>()) return r->placement();
    }
    // Outside any canvas: the screen in pixels.
    Placement p;
    glm::vec2 s = UISystem::screenSize();
    p.rect = {0.f, 0.f, s.x, s.y};
    return p;
}

Placement RectTransform::placeChild(const Placement& parent, const RectTransform& child) {
    Placement out;
    out.rect = placeInParent(parent.rect, child._anchorMin, child._anchorMax, child._pivot, child._anchoredPosition,
                             child._sizeDelta);
    glm::vec3 ls = child.gameObject().transform().localScale();
    glm::vec2 pivotPoint = out.rect.min() + out.rect.size() * child._pivot;
    out.scale = parent.scale * glm::vec2(ls.x, ls.y);
    // Chosen so that the pivot lands where the parent's map puts it, whatever the local scale.
    // With parent scale 2, offset 0, pivot point 100 and local scale 0.5, the scale is 1 and the
    // offset 200 - 100 = 100, so the pivot stays at pixel 200.
    out.offset = parent.toScreen(pivotPoint) - pivotPoint * out.scale;
    return out;
}

Placement RectTransform::placement() const {
    if (Canvas* c = gameObject().get<Canvas>(); c && c->isRootCanvas()) return placementForChildrenOf(&gameObject());
    return placeChild(placementForChildrenOf(gameObject().parent()), *this);
}

RectF RectTransform::screenRect() const {
    Rect r = placement().pixelRect();
    float h = UISystem::screenSize().y;
    // The upper edge becomes y after the flip: on a screen 960 high, 100 to 300 turns into y 660,
    // height 200.
    return {r.x, h - r.yMax(), r.width, r.height};
}

glm::vec2 RectTransform::screenPosition() const {
    Placement p = placement();
    return UISystem::flipY(p.toScreen(p.rect.min() + p.rect.size() * _pivot));
}

void RectTransform::setScreenPosition(glm::vec2 screenPoint) {
    if (Canvas* c = gameObject().get<Canvas>(); c && c->isRootCanvas()) return;  // the screen places it
    Placement parent = placementForChildrenOf(gameObject().parent());
    glm::vec2 current = UISystem::flipY(screenPosition());
    glm::vec2 target = UISystem::flipY(screenPoint);
    // The anchored position is in the parent's units, so the pixel distance is divided by the
    // parent's scale: 30 pixels at scale 2 move it by 15. The element's own scale plays no part,
    // as it leaves the pivot in place.
    glm::vec2 s(parent.scale.x == 0.f ? 1.f : parent.scale.x, parent.scale.y == 0.f ? 1.f : parent.scale.y);
    setAnchoredPosition(_anchoredPosition + (target - current) / s);
}

glm::vec2 RectTransform::screenToLocal(glm::vec2 screenPoint) const {
    Placement p = placement();
    // fromScreen() answers in the parent's frame; subtracting the pivot point makes the result
    // relative to the pivot.
    return p.fromScreen(UISystem::flipY(screenPoint)) - (p.rect.min() + p.rect.size() * _pivot);
}

bool RectTransform::containsScreenPoint(glm::vec2 screenPoint) const {
    return placement().pixelRect().contains(UISystem::flipY(screenPoint));
}

}  // namespace engine::ui
