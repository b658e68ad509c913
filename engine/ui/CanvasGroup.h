#pragma once
// Fades and gates a whole subtree: its alpha multiplies every graphic below, interactable
// false disables every control below, and blocksRaycasts false lets the pointer pass through
// the subtree to whatever lies beneath. Groups nest (their effects multiply) unless a group
// ignores its parents.
#include "engine/scene/Component.h"

namespace engine {
class GameObject;
}

namespace engine::ui {

class CanvasGroup final : public Component {
public:
    CanvasGroup() = default;
    explicit CanvasGroup(float alpha, bool interactable = true, bool blocksRaycasts = true)
        : _alpha(alpha), _interactable(interactable), _blocksRaycasts(blocksRaycasts) {}

    float alpha() const { return _alpha; }
    CanvasGroup& setAlpha(float alpha);
    bool interactable() const { return _interactable; }
    CanvasGroup& setInteractable(bool value);
    bool blocksRaycasts() const { return _blocksRaycasts; }
    CanvasGroup& setBlocksRaycasts(bool value);
    bool ignoreParentGroups() const { return _ignoreParentGroups; }
    CanvasGroup& setIgnoreParentGroups(bool value);

    // The combined effect of the groups on an object and above it.
    static float alphaAt(const GameObject& object);
    static bool interactableAt(const GameObject& object);
    static bool blocksRaycastsAt(const GameObject& object);

private:
    float _alpha = 1.f;
    bool _interactable = true;
    bool _blocksRaycasts = true;
    bool _ignoreParentGroups = false;
};

}  // namespace engine::ui
