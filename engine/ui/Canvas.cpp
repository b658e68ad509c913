/*
 * Finds the canvas an element belongs to, the one it sorts with and its pixel scale by walking up
 * the parents on each call. No result of a walk is stored, so a moved object gets the right answer
 * at its next query. Scale and enabled changes mark the layout dirty, while the sorting setters
 * only store their value.
 */
#include "engine/ui/Canvas.h"

#include <utility>

#include "engine/scene/GameObject.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/layout/LayoutRebuilder.h"

namespace engine::ui {

RectTransform& Canvas::rect() { return gameObject().getOrAdd<RectTransform>(); }

void Canvas::awake() { rect(); }
void Canvas::onEnable() { LayoutRebuilder::markDirty(); }
void Canvas::onDisable() { LayoutRebuilder::markDirty(); }

Canvas& Canvas::setSortingLayerName(std::string name) {
    _sortingLayerName = name.empty() ? std::string("Default") : std::move(name);
    return *this;
}

Canvas& Canvas::setSortingOrder(int order) {
    _sortingOrder = order;
    return *this;
}

Canvas& Canvas::setOverrideSorting(bool value) {
    _overrideSorting = value;
    return *this;
}

bool Canvas::isRootCanvas() const {
    for (GameObject* p = gameObject().parent(); p; p = p->parent())
        if (p->get<Canvas>()) return false;
    return true;
}

// as_const selects the const overload; without it this function would call itself without end.
Canvas* Canvas::rootCanvas() { return const_cast<Canvas*>(std::as_const(*this).rootCanvas()); }

const Canvas* Canvas::rootCanvas() const {
    const Canvas* root = this;
    // Does not stop at the first hit: each canvas found higher up replaces the last, so the
    // topmost one wins.
    for (GameObject* p = gameObject().parent(); p; p = p->parent())
        if (Canvas* c = p->get<Canvas>()) root = c;
    return root;
}

const Canvas& Canvas::sortingCanvas() const {
    // With root A, B inside it and C inside B, neither overriding, C sorts with A; once B
    // overrides, C sorts with B.
    if (sortsOnItsOwn()) return *this;
    for (GameObject* p = gameObject().parent(); p; p = p->parent())
        if (Canvas* c = p->get<Canvas>(); c && c->sortsOnItsOwn()) return *c;
    return *this;
}

float Canvas::scaleFactor() const {
    // Goes one level deep at most, since the topmost canvas has none above it.
    if (!isRootCanvas()) return rootCanvas()->scaleFactor();
    if (CanvasScaler* s = gameObject().get<CanvasScaler>(); s && s->enabled())
        return s->scaleFor(UISystem::screenSize());
    return _scaleFactor;
}

Canvas& Canvas::setScaleFactor(float factor) {
    // Zero and negative factors are ignored and the previous one stays.
    if (factor > 0.f) _scaleFactor = factor;
    LayoutRebuilder::markDirty();
    return *this;
}

glm::vec2 Canvas::rootSize() const {
    float f = scaleFactor();
    // A 1080x1920 screen at factor 1.5 gives a root of 720x1280 units.
    return UISystem::screenSize() / (f > 0.f ? f : 1.f);
}

}  // namespace engine::ui
