/*
 * Gives the object a rectangle on awake and marks the layout dirty on enable and disable;
 * overrides must call these to keep that.
 */
#include "engine/ui/UIBehaviour.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/layout/LayoutRebuilder.h"

namespace engine::ui {

RectTransform& UIBehaviour::rect() const { return gameObject().getOrAdd<RectTransform>(); }

void UIBehaviour::awake() { rect(); }
void UIBehaviour::onEnable() { LayoutRebuilder::markDirty(); }
void UIBehaviour::onDisable() { LayoutRebuilder::markDirty(); }

}  // namespace engine::ui
