/*
 * Passes the component's enabled state to the blocksRaycasts flag of the group on its object, if
 * there is one.
 */
#include "engine/ui/GraphicRaycaster.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/CanvasGroup.h"

namespace engine::ui {

void GraphicRaycaster::awake() { gameObject().getOrAdd<CanvasGroup>(); }

void GraphicRaycaster::apply(bool catchRays) {
    if (CanvasGroup* group = gameObject().get<CanvasGroup>()) group->setBlocksRaycasts(catchRays);
}

}  // namespace engine::ui
