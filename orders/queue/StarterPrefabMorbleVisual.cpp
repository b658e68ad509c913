/*
 * Turns and destroys a template copy through a handle instead of a kept pointer, so once the
 * figure is gone, both moves find no root and do nothing.
 */
#include "orders/queue/StarterPrefabMorbleVisual.h"

#include <glm/gtc/quaternion.hpp>

#include "engine/scene/GameObject.h"

namespace Drevikon::Orders {

StarterPrefabMorbleVisual::StarterPrefabMorbleVisual(engine::GameObject& figure) : _go(figure.handle()) {}

void StarterPrefabMorbleVisual::SetRotation(float yAngle) {
    if (engine::GameObject* root = Root())
        root->transform().setLocalRotation(glm::angleAxis(glm::radians(yAngle), glm::vec3(0, 1, 0)));
}

void StarterPrefabMorbleVisual::Dispose() {
    if (engine::GameObject* root = Root()) root->destroy();
}

}  // namespace Drevikon::Orders
