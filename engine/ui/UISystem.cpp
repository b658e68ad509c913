/*
 * Builds a flat, sorted picture of the interface for each draw or hit test. A FrameLease runs
 * pending layout, walks the scene roots into groups of nodes and sorts the groups; drawing then
 * reads them forwards and hit testing backwards. Nodes carry their resolved placement, clip, alpha
 * and raycast state, so readers need not climb the hierarchy. The screen size is shared with
 * RectTransform, and a change to it marks the layout dirty. The kept frame has no locking, so
 * these calls belong on one thread.
 */
#include "engine/ui/UISystem.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <span>
#include <typeinfo>

#include "engine/globals/GlobalResets.h"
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
    // False when a mask hides its own graphics. Only drawing looks at this; hit testing still
    // tries them.
    bool drawOwnGraphics = true;
    // Its graphics, in component order: a run of Frame::graphics.
    uint32_t firstGraphic = 0;
    uint32_t graphicCount = 0;
};

// A canvas that sorts on its own, with the elements it draws in hierarchy order.
struct Group {
    Canvas* canvas = nullptr;
    int layer = 0;
    int order = 0;
    // Creation order, which settles ties between groups of equal layer and order.
    int index = 0;
    std::vector<Node> nodes;
};

// Passed down by value, so what one child changes never reaches its siblings.
struct Inherited {
    bool clipped = false;
    Rect clip;
    float alpha = 1.f;
    bool raycastable = true;
};

// The interface as one draw or hit test sees it. Kept between frames so that a steady
// screen builds without allocating; the groups in use are the first groupCount.
struct Frame {
    std::vector<Group> groups;
    size_t groupCount = 0;
    // Raw pointers that hold only while the frame is being read; the next build clears them.
    std::vector<Graphic*> graphics;
    bool inUse = false;

    std::span<Group> used() { return {groups.data(), groupCount}; }
    std::span<Graphic* const> graphicsOf(const Node& n) const { return {graphics.data() + n.firstGraphic, n.graphicCount}; }
};

// What visit needs of an object's components, found in one walk over them.
struct Parts {
    RectTransform* rect = nullptr;
    Canvas* canvas = nullptr;
    Mask* mask = nullptr;
};

class FrameBuilder {
public:
    explicit FrameBuilder(Frame& frame) : _frame(frame) {
        // Only the count goes back to zero. The groups stay, so their node vectors keep their
        // capacity, and newGroup() clears each one as it is taken again.
        _frame.groupCount = 0;
        _frame.graphics.clear();
    }

    void visitRoot(GameObject& o) {
        if (!o.activeSelf() || o.destroyed()) return;
        if (Canvas* c = o.get<Canvas>(); c && c->isRootCanvas()) {
            // A disabled root canvas hides its whole subtree, nested canvases included.
            if (!c->enabled()) return;
            size_t g = newGroup(*c);
            visit(o, RectTransform::placementForChildrenOf(&o), Inherited{}, g, true);
            return;
        }
        // Plain objects are searched downwards, so a root canvas may sit below objects that have
        // no interface parts.
        for (size_t i = 0; i < o.childCount(); ++i) visitRoot(*o.child(i));
    }

    void sort() {
        // The range ends at groupCount because groups beyond it are left over from earlier builds.
        std::stable_sort(_frame.groups.begin(), _frame.groups.begin() + static_cast<std::ptrdiff_t>(_frame.groupCount),
                         [](const Group& a, const Group& b) {
                             if (a.layer != b.layer) return a.layer < b.layer;
                             if (a.order != b.order) return a.order < b.order;
                             return a.index < b.index;
                         });
    }

private:
    size_t newGroup(Canvas& c) {
        // Growing the vector may move every group, which is why callers hold an index and not a
        // reference.
        if (_frame.groupCount == _frame.groups.size()) _frame.groups.emplace_back();
        Group& g = _frame.groups[_frame.groupCount];
        g.canvas = &c;
        g.layer = SortingLayers::valueOf(c.sortingLayerName());
        g.order = c.sortingOrder();
        g.index = static_cast<int>(_frame.groupCount);
        g.nodes.clear();
        return _frame.groupCount++;
    }

    // The first live rectangle, canvas and mask, the canvas groups applied in order, and the
    // enabled graphics appended to the frame's list.
    Parts walkComponents(GameObject& o, Inherited& in, Node& node) {
        Parts parts;
        node.firstGraphic = static_cast<uint32_t>(_frame.graphics.size());
        for (const auto& owned : o.components()) {
            Component* c = owned.get();
            if (c->destroyed()) continue;
            // Compares exact types, so a class derived from Canvas, CanvasGroup or Mask would not
            // match; graphics go through dynamic_cast below because they are expected as
            // subclasses.
            const std::type_info& type = typeid(*c);
            if (type == typeid(RectTransform)) {
                if (!parts.rect) parts.rect = static_cast<RectTransform*>(c);
            } else if (type == typeid(Canvas)) {
                if (!parts.canvas) parts.canvas = static_cast<Canvas*>(c);
            } else if (type == typeid(CanvasGroup)) {
                auto* cg = static_cast<CanvasGroup*>(c);
                if (!cg->enabled()) continue;
                // A group that ignores its parents replaces the inherited values instead of
                // combining them: under an alpha of 0.5, its own 0.8 gives 0.8, otherwise 0.4.
                if (cg->ignoreParentGroups()) {
                    in.alpha = cg->alpha();
                    in.raycastable = cg->blocksRaycasts();
                } else {
                    in.alpha *= cg->alpha();
                    in.raycastable = in.raycastable && cg->blocksRaycasts();
                }
            } else if (type == typeid(Mask)) {
                if (!parts.mask) parts.mask = static_cast<Mask*>(c);
            } else if (auto* g = dynamic_cast<Graphic*>(c); g && g->enabled()) {
                _frame.graphics.push_back(g);  // its object is active: the walk skips inactive ones
            }
        }
        node.graphicCount = static_cast<uint32_t>(_frame.graphics.size()) - node.firstGraphic;
        return parts;
    }

    // A root is visited with its own placement, any other object with its parent's.
    void visit(GameObject& o, const Placement& given, Inherited in, size_t group, bool isRoot) {
        Node node;
        const size_t graphicsBefore = _frame.graphics.size();
        const Parts parts = walkComponents(o, in, node);
        if (!parts.rect) {
            // The walk has already appended this object's graphics; they are taken back so that no
            // unused entries remain. The children are skipped too.
            _frame.graphics.resize(graphicsBefore);
            return;
        }
        const Placement placement = isRoot ? given : RectTransform::placeChild(given, *parts.rect);
        if (!isRoot && parts.canvas) {
            if (!parts.canvas->enabled()) {
                _frame.graphics.resize(graphicsBefore);
                return;
            }
            // Without overriding, a nested canvas stays in its parent's group and draws in
            // hierarchy order. With it, the subtree moves to a new group and loses the clip, but
            // still inherits alpha and raycast blocking.
            if (parts.canvas->overrideSorting()) {
                group = newGroup(*parts.canvas);
                in.clipped = false;  // a raised canvas draws above its parents' masks
            }
        }
        node.object = &o;
        node.placement = placement;
        // Copied before this object's own mask is applied, so a mask's own graphics are clipped by
        // its ancestors only.
        node.clipped = in.clipped;
        node.clip = in.clip;
        node.alpha = in.alpha;
        node.raycastable = in.raycastable;
        if (parts.mask && parts.mask->isActiveAndEnabled()) {
            node.drawOwnGraphics = parts.mask->showMaskGraphic();
            Rect own = placement.pixelRect();
            // Nested masks narrow the clip: an outer 0 to 100 and an own 50 to 150 leave 50 to 100
            // for the children.
            in.clip = in.clipped ? in.clip.intersection(own) : own;
            in.clipped = true;
        }
        // Added before the children, so a parent draws beneath them and is hit after them.
        _frame.groups[group].nodes.push_back(node);
        for (size_t i = 0; i < o.childCount(); ++i) {
            GameObject& child = *o.child(i);
            if (!child.activeSelf() || child.destroyed()) continue;
            visit(child, placement, in, group, false);
        }
    }

    Frame& _frame;
};

// Lends out the kept frame, or a fresh one to a build started while the kept one is being
// read (a graphic's hook that hit-tests, say).
class FrameLease {
public:
    FrameLease() {
        static Frame kept;
        if (!kept.inUse) {
            _frame = &kept;
        } else {
            _own = std::make_unique<Frame>();
            _frame = _own.get();
        }
        // Claimed before layout and the walk, so a build started from inside either gets a frame
        // of its own. Layout has to come before the walk, which reads the rectangles it sets.
        _frame->inUse = true;
        UISystem::ensureLayout();
        FrameBuilder b(*_frame);
        SceneManager::forEachRoot([&](GameObject& r) { b.visitRoot(r); });
        b.sort();
    }
    ~FrameLease() { _frame->inUse = false; }
    FrameLease(const FrameLease&) = delete;
    FrameLease& operator=(const FrameLease&) = delete;

    Frame* operator->() const { return _frame; }

private:
    Frame* _frame = nullptr;
    std::unique_ptr<Frame> _own;
};

RectI clipToPixels(const Rect& clip) {
    float h = g_screen.y;
    // Rounds outwards so that partly covered pixels stay visible: 10.3 to 20.6 becomes 10 to 21, a
    // width of 11.
    int x0 = static_cast<int>(std::floor(clip.xMin()));
    int y0 = static_cast<int>(std::floor(h - clip.yMax()));
    int x1 = static_cast<int>(std::ceil(clip.xMax()));
    int y1 = static_cast<int>(std::ceil(h - clip.yMin()));
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

}  // namespace

glm::vec2 UISystem::screenSize() { return g_screen; }

void UISystem::setScreenSize(glm::vec2 pixels) {
    // Each axis is at least 1 pixel, so the screen is never empty, even when a zero size is
    // passed.
    pixels = glm::max(pixels, glm::vec2(1.f));
    if (pixels == g_screen) return;
    g_screen = pixels;
    LayoutRebuilder::markDirty();
}

void UISystem::ensureLayout() { LayoutRebuilder::rebuildIfDirty(); }

std::vector<Canvas*> UISystem::canvasesInDrawOrder() {
    FrameLease frame;
    std::vector<Canvas*> out;
    for (const Group& g : frame->used()) out.push_back(g.canvas);
    return out;
}

std::vector<RaycastResult> UISystem::raycastAll(glm::vec2 screenPoint) {
    std::vector<RaycastResult> hits;
    glm::vec2 p = flipY(screenPoint);
    FrameLease frame;
    const std::span<Group> groups = frame->used();
    // Reverse order of groups, nodes and graphics turns the drawing order into topmost first.
    for (auto g = groups.rbegin(); g != groups.rend(); ++g) {
        for (auto n = g->nodes.rbegin(); n != g->nodes.rend(); ++n) {
            if (!n->raycastable || (n->clipped && !n->clip.contains(p))) continue;
            const auto graphics = frame->graphicsOf(*n);
            for (auto it = graphics.rbegin(); it != graphics.rend(); ++it) {
                Graphic* gr = *it;
                // Alpha is not considered here, so a fully transparent element can still be hit;
                // blocking is switched off through the canvas group or the raycast target.
                if (!gr->raycastTarget() || !gr->raycast(p, n->placement)) continue;
                RaycastResult r;
                r.gameObject = n->object->handle();
                r.graphic = gr->handleAs<Graphic>();
                r.screenPosition = screenPoint;
                // Taken before the push, so the hits number 0, 1, 2 from the top.
                r.depth = static_cast<int>(hits.size());
                hits.push_back(r);
                // One hit per object is enough: its topmost matching graphic stands for it.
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
    FrameLease frame;
    for (const Group& g : frame->used()) {
        for (const Node& n : g.nodes) {
            // Skips this node alone. Children are nodes of their own, and one whose group ignores
            // its parents can still be visible under an alpha of 0.
            if (!n.drawOwnGraphics || n.alpha <= 0.f) continue;
            if (n.clipped && n.clip.empty()) continue;
            bool pushed = false;
            for (Graphic* gr : frame->graphicsOf(n)) {
                // Pushed with the first graphic, so a node without graphics adds no clip, and the
                // flag keeps push and pop paired.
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
    // Set before building, because root placements and the y flip depend on it.
    setScreenSize(screen);
    DrawList list;
    buildDrawList(list);
    return list;
}

void UISystem::reset() {
    g_screen = kDefaultScreenSize;
    // Marks the layout dirty even when the size was already the default, unlike setScreenSize().
    LayoutRebuilder::markDirty();
}

}  // namespace engine::ui

namespace {
// The initialiser exists for its side effect of registering the reset at startup; the value itself
// is not read.
[[maybe_unused]] const bool kResetRegistered =
    engine::GlobalResets::add(engine::ResetStage::Interface, "engine::ui::UISystem", &engine::ui::UISystem::reset);
}  // namespace
