/*
 * Works out the combined effect of the groups on an object and its ancestors, walking upward from
 * the object on each query. The three static queries share that walk and differ in what they
 * gather: alpha is a product, the two flags are a logical and. Setters only store a value, so a
 * change shows at the next query.
 */
#include "engine/ui/CanvasGroup.h"

#include <algorithm>
#include <typeinfo>

#include "engine/scene/GameObject.h"

namespace engine::ui {

CanvasGroup& CanvasGroup::setAlpha(float alpha) {
    _alpha = std::clamp(alpha, 0.f, 1.f);
    return *this;
}
CanvasGroup& CanvasGroup::setInteractable(bool value) {
    _interactable = value;
    return *this;
}
CanvasGroup& CanvasGroup::setBlocksRaycasts(bool value) {
    _blocksRaycasts = value;
    return *this;
}
CanvasGroup& CanvasGroup::setIgnoreParentGroups(bool value) {
    _ignoreParentGroups = value;
    return *this;
}

namespace {

// Controls ask every frame, so the components are walked in place rather than listed.
template <class Visit>
void walkGroups(const GameObject& object, Visit visit) {
    for (const GameObject* o = &object; o; o = o->parent()) {
        for (const auto& owned : o->components()) {
            const Component& c = *owned;
            // The exact type test is enough because the class is final, and it makes the
            // static_cast below valid.
            if (c.destroyed() || typeid(c) != typeid(CanvasGroup)) continue;
            const auto& g = static_cast<const CanvasGroup&>(c);
            if (!g.enabled()) continue;
            // A group that ignores its parents is visited before the walk ends, so its own values
            // still count. Alpha 0.5 under a parent of 0.5 gives 0.25, or 0.5 if the lower group
            // ignores parents.
            if (!visit(g) || g.ignoreParentGroups()) return;
        }
    }
}

}  // namespace

float CanvasGroup::alphaAt(const GameObject& object) {
    float a = 1.f;
    walkGroups(object, [&](const CanvasGroup& g) { a *= g.alpha(); return true; });
    return a;
}

bool CanvasGroup::interactableAt(const GameObject& object) {
    bool ok = true;
    // Returning ok ends the walk at the first false, as no group higher up could turn it true
    // again.
    walkGroups(object, [&](const CanvasGroup& g) { ok = ok && g.interactable(); return ok; });
    return ok;
}

bool CanvasGroup::blocksRaycastsAt(const GameObject& object) {
    bool ok = true;
    walkGroups(object, [&](const CanvasGroup& g) { ok = ok && g.blocksRaycasts(); return ok; });
    return ok;
}

}  // namespace engine::ui
