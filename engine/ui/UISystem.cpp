#include "engine/ui/UISystem.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/SceneManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Mask.h"
#include "engine/ui/SortingLayers.h"
#include "engine/ui/layout/LayoutRebuilder.h"

namespace engine::ui {
namespace {

glm::vec2 g_screen = UISystem::kDefaultScreenSize;

// One element as the frame sees it.
struct Node {
    GameObject* object = nullptr;
    Placement placement;
    bool clipped = false;
    Rect clip;  // pixels, y up
    float alpha = 1.f;
    bool raycastable = true;
    bool drawOwnGraphics = true;
};

// A canvas that sorts on its own, with the elements it draws in hierarchy order.
struct Group {
    Canvas* canvas = nullptr;
    int layer = 0;
    int order = 0;
    int index = 0;
    std::vector<Node> nodes;
};

struct Inherited {
    bool clipped = false;
    Rect clip;
    float alpha = 1.f;
    bool raycastable = true;
};

class FrameBuilder {
public:
    std::vector<Group> groups;

    void visitRoot(GameObject& o) {
        if (!o.activeSelf() || o.destroyed()) return;
        if (Canvas* c = o.get<Canvas>(); c && c->isRootCanvas()) {
            if (!c->enabled()) return;
            size_t g = newGroup(*c);
            visit(o, RectTransform::placementForChildrenOf(&o), Inherited{}, g, true);
            return;
        }
        for (size_t i = 0; i < o.childCount(); ++i) visitRoot(*o.child(i));
    }

    void sort() {
        std::stable_sort(groups.begin(), groups.end(), [](const Group& a, const Group& b) {
            if (a.layer != b.layer) return a.layer < b.layer;
            if (a.order != b.order) return a.order < b.order;
            return a.index < b.index;
        });
    }

private:
    size_t newGroup(Canvas& c) {
        Group g;
        g.canvas = &c;
        g.layer = SortingLayers::valueOf(c.sortingLayerName());
        g.order = c.sortingOrder();
        g.index = static_cast<int>(groups.size());
        groups.push_back(std::move(g));
        return groups.size() - 1;
    }

    void visit(GameObject& o, const Placement& placement, Inherited in, size_t group, bool isRoot) {
        RectTransform* rt = o.get<RectTransform>();
        if (!rt) return;
        if (!isRoot) {
            if (Canvas* c = o.get<Canvas>()) {
                if (!c->enabled()) return;
                if (c->overrideSorting()) {
                    group = newGroup(*c);
                    in.clipped = false;  // a raised canvas draws above its parents' masks
                }
            }
        }
        for (CanvasGroup* cg : o.getAll<CanvasGroup>()) {
            if (!cg->enabled()) continue;
            if (cg->ignoreParentGroups()) {
                in.alpha = cg->alpha();
                in.raycastable = cg->blocksRaycasts();
            } else {
                in.alpha *= cg->alpha();
                in.raycastable = in.raycastable && cg->blocksRaycasts();
            }
        }
        Node node;
        node.object = &o;
        node.placement = placement;
        node.clipped = in.clipped;
        node.clip = in.clip;
        node.alpha = in.alpha;
        node.raycastable = in.raycastable;
        if (Mask* m = o.get<Mask>(); m && m->isActiveAndEnabled()) {
            node.drawOwnGraphics = m->showMaskGraphic();
            Rect own = placement.pixelRect();
            in.clip = in.clipped ? in.clip.intersection(own) : own;
            in.clipped = true;
        }
        groups[group].nodes.push_back(node);
        for (size_t i = 0; i < o.childCount(); ++i) {
            GameObject& child = *o.child(i);
            if (!child.activeSelf() || child.destroyed()) continue;
            RectTransform* crt = child.get<RectTransform>();
            if (!crt) continue;
            visit(child, RectTransform::placeChild(placement, *crt), in, group, false);
        }
    }
};

std::vector<Group> buildFrame() {
    UISystem::ensureLayout();
    FrameBuilder b;
    SceneManager::forEachRoot([&](GameObject& r) { b.visitRoot(r); });
    b.sort();
    return std::move(b.groups);
}

RectI clipToPixels(const Rect& clip) {
    float h = g_screen.y;
    int x0 = static_cast<int>(std::floor(clip.xMin()));
    int y0 = static_cast<int>(std::floor(h - clip.yMax()));
    int x1 = static_cast<int>(std::ceil(clip.xMax()));
    int y1 = static_cast<int>(std::ceil(h - clip.yMin()));
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

}  // namespace

glm::vec2 UISystem::screenSize() { return g_screen; }

void UISystem::setScreenSize(glm::vec2 pixels) {
    pixels = glm::max(pixels, glm::vec2(1.f));
    if (pixels == g_screen) return;
    g_screen = pixels;
    LayoutRebuilder::markDirty();
}

void UISystem::ensureLayout() { LayoutRebuilder::rebuildIfDirty(); }

std::vector<Canvas*> UISystem::canvasesInDrawOrder() {
    std::vector<Canvas*> out;
    for (auto& g : buildFrame()) out.push_back(g.canvas);
    return out;
}

std::vector<RaycastResult> UISystem::raycastAll(glm::vec2 screenPoint) {
    std::vector<RaycastResult> hits;
    glm::vec2 p = flipY(screenPoint);
    auto groups = buildFrame();
    for (auto g = groups.rbegin(); g != groups.rend(); ++g) {
        for (auto n = g->nodes.rbegin(); n != g->nodes.rend(); ++n) {
            if (!n->raycastable || (n->clipped && !n->clip.contains(p))) continue;
            auto graphics = n->object->getAll<Graphic>();
            for (auto it = graphics.rbegin(); it != graphics.rend(); ++it) {
                Graphic* gr = *it;
                if (!gr->isActiveAndEnabled() || !gr->raycastTarget() || !gr->raycast(p, n->placement)) continue;
                RaycastResult r;
                r.gameObject = n->object->handle();
                r.graphic = gr->handleAs<Graphic>();
                r.screenPosition = screenPoint;
                r.depth = static_cast<int>(hits.size());
                hits.push_back(r);
                break;
            }
        }
    }
    return hits;
}

std::optional<RaycastResult> UISystem::raycast(glm::vec2 screenPoint) {
    auto hits = raycastAll(screenPoint);
    if (hits.empty()) return std::nullopt;
    return hits.front();
}

bool UISystem::isPointerOverUI(glm::vec2 screenPoint) { return raycast(screenPoint).has_value(); }

void UISystem::buildDrawList(DrawList& out) {
    for (auto& g : buildFrame()) {
        for (auto& n : g.nodes) {
            if (!n.drawOwnGraphics || n.alpha <= 0.f) continue;
            if (n.clipped && n.clip.empty()) continue;
            bool pushed = false;
            for (Graphic* gr : n.object->getAll<Graphic>()) {
                if (!gr->isActiveAndEnabled()) continue;
                if (n.clipped && !pushed) {
                    out.pushClip(clipToPixels(n.clip));
                    pushed = true;
                }
                DrawContext ctx(out, n.placement, n.alpha, g_screen.y);
                gr->populate(ctx);
            }
            if (pushed) out.popClip();
        }
    }
}

DrawList UISystem::buildDrawList(glm::vec2 screen) {
    setScreenSize(screen);
    DrawList list;
    buildDrawList(list);
    return list;
}

void UISystem::reset() {
    g_screen = kDefaultScreenSize;
    LayoutRebuilder::markDirty();
}

}  // namespace engine::ui
