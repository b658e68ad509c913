/*
 * Compares a change counter with the value last laid out, and when they differ walks the scene
 * roots down to the root canvases and lays out each subtree. For one axis at a time,
 * calculateInputs gathers sizes and setLayout then applies them. Both public entry points share
 * g_running, so layout never nests.
 */
#include "engine/ui/layout/LayoutRebuilder.h"

#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/layout/ILayoutElement.h"

namespace engine::ui {
namespace {

// The two counters start apart, so layout counts as dirty before the first pass.
uint64_t g_version = 1;
uint64_t g_laidOut = 0;
bool g_running = false;

template <class T>
std::vector<T*> activeOf(const GameObject& o) {
    std::vector<T*> out;
    for (auto& c : o.components())
        if (c->isActiveAndEnabled())
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
}

// An inactive or destroyed object, or one without a RectTransform, cuts off its whole subtree.
void calculateInputs(GameObject& o, int axis) {
    if (!o.activeSelf() || o.destroyed() || !o.get<RectTransform>()) return;
    for (auto& child : o.children()) calculateInputs(*child, axis);
    for (ILayoutElement* e : activeOf<ILayoutElement>(o)) {
        if (axis == 0)
            e->calculateLayoutInputHorizontal();
        else
            e->calculateLayoutInputVertical();
    }
}

void setLayout(GameObject& o, int axis) {
    if (!o.activeSelf() || o.destroyed() || !o.get<RectTransform>()) return;
    auto controllers = activeOf<ILayoutController>(o);
    for (int selfPass = 1; selfPass >= 0; --selfPass)
        for (ILayoutController* c : controllers) {
            if (c->controlsSelf() != (selfPass == 1)) continue;
            if (axis == 0)
                c->setLayoutHorizontal();
            else
                c->setLayoutVertical();
        }
    // Controllers have finished with this object's children by now, so the children lay out their
    // own content within their new rectangles.
    for (size_t i = 0; i < o.childCount(); ++i) setLayout(*o.child(i), axis);
}

void layOut(GameObject& root) {
    for (int axis = 0; axis < 2; ++axis) {
        calculateInputs(root, axis);
        setLayout(root, axis);
    }
}

void layOutCanvases(GameObject& o) {
    if (!o.activeSelf() || o.destroyed()) return;
    if (Canvas* c = o.get<Canvas>(); c && c->isRootCanvas()) {
        // layOut covers the whole subtree, so the search stops here and nested canvases are not
        // started again.
        layOut(o);
        return;
    }
    for (size_t i = 0; i < o.childCount(); ++i) layOutCanvases(*o.child(i));
}

}  // namespace

void LayoutRebuilder::markDirty() { ++g_version; }
bool LayoutRebuilder::dirty() { return g_laidOut != g_version; }
uint64_t LayoutRebuilder::version() { return g_version; }

// Leaves g_laidOut alone, so pending changes elsewhere still get their rebuild.
void LayoutRebuilder::forceRebuildLayoutImmediate(RectTransform& root) {
    if (g_running) return;  // a controller asking for layout while layout runs
    g_running = true;
    layOut(root.gameObject());
    g_running = false;
}

void LayoutRebuilder::rebuildIfDirty() {
    if (g_running || !dirty()) return;
    g_running = true;
    // A pass may move things that feed an earlier step (a fitted child inside a group);
    // a second pass settles them. Passes stop once nothing changes.
    for (int pass = 0; pass < 3 && dirty(); ++pass) {
        // Taken before the pass so that changes made during it show. If the counter goes from 7 to
        // 9, g_laidOut becomes 7, dirty() stays true and another pass follows.
        uint64_t before = g_version;
        SceneManager::forEachRoot([](GameObject& r) { layOutCanvases(r); });
        g_laidOut = before;
        if (g_version == before) break;
    }
    // Accepts the result after the last pass; a layout that never settles would otherwise stay
    // dirty without any new change.
    g_laidOut = g_version;
    g_running = false;
}

}  // namespace engine::ui
