/*
 * Answers size queries by scanning an object's active components on each call, with no cache.
 * Layout elements compete by priority, and one with no opinion does not take part. A nested layout
 * group answers with its stored totals, so its inputs must be calculated before a parent asks.
 */
#include "engine/ui/layout/LayoutUtility.h"

#include <algorithm>
#include <functional>
#include <limits>

#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/layout/ILayoutElement.h"

namespace engine::ui {
namespace {

// The priority counts only once a value is given: 100 at priority 0 beats -1 at priority 1, but 40
// at priority 1 beats 100. Equal priorities yield the larger value, and fallback remains when
// nobody answers.
float property(const RectTransform& rect, const std::function<float(const ILayoutElement&)>& read, float fallback) {
    float value = fallback;
    int best = std::numeric_limits<int>::min();
    for (auto& c : rect.gameObject().components()) {
        if (!c->isActiveAndEnabled()) continue;
        auto* e = dynamic_cast<const ILayoutElement*>(c.get());
        if (!e) continue;
        float v = read(*e);
        if (v < 0.f) continue;
        int p = e->layoutPriority();
        if (p > best) {
            best = p;
            value = v;
        } else if (p == best) {
            value = std::max(value, v);
        }
    }
    return value;
}

}  // namespace

float LayoutUtility::minSize(const RectTransform& r, Axis axis) {
    return axis == Axis::Horizontal ? property(r, [](const ILayoutElement& e) { return e.minWidth(); }, 0.f)
                                    : property(r, [](const ILayoutElement& e) { return e.minHeight(); }, 0.f);
}

float LayoutUtility::preferredSize(const RectTransform& r, Axis axis) {
    float pref = axis == Axis::Horizontal
                     ? property(r, [](const ILayoutElement& e) { return e.preferredWidth(); }, 0.f)
                     : property(r, [](const ILayoutElement& e) { return e.preferredHeight(); }, 0.f);
    // Minimum and preferred may come from different components, so they can conflict: minimum 80
    // with preferred 50 gives 80.
    return std::max(minSize(r, axis), pref);
}

float LayoutUtility::flexibleSize(const RectTransform& r, Axis axis) {
    return axis == Axis::Horizontal ? property(r, [](const ILayoutElement& e) { return e.flexibleWidth(); }, 0.f)
                                    : property(r, [](const ILayoutElement& e) { return e.flexibleHeight(); }, 0.f);
}

// One active component that asks to be ignored is enough; a disabled one has no say.
bool LayoutUtility::ignoresLayout(const RectTransform& r) {
    for (auto& c : r.gameObject().components()) {
        if (!c->isActiveAndEnabled()) continue;
        if (auto* i = dynamic_cast<const ILayoutIgnorer*>(c.get()); i && i->ignoreLayout()) return true;
    }
    return false;
}

}  // namespace engine::ui
