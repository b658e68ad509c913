/*
 * Keeps the list of enabled lights and derives a light's direction from its transform. onEnable
 * appends to the list; disabling, destroying and the destructor all leave it through unlist, where
 * _listed turns repeated calls into no-ops.
 */
#include "engine/render3d/Light.h"

#include <algorithm>

#include "engine/scene/GameObject.h"

namespace engine {

namespace {
std::vector<Light*>& registry() {
    static std::vector<Light*> lights;
    return lights;
}
}  // namespace

Light::~Light() { unlist(); }

glm::vec3 Light::directionToLight() const {
    // Without rotation this gives (0, 0, 1), opposite to the -z the rays travel.
    const glm::vec3 back = transform().rotation() * glm::vec3(0.f, 0.f, 1.f);
    return glm::normalize(back);
}

const std::vector<Light*>& Light::all() { return registry(); }

void Light::onEnable() {
    if (_listed) return;
    registry().push_back(this);
    _listed = true;
}
void Light::onDisable() { unlist(); }
void Light::onDestroy() { unlist(); }

void Light::unlist() {
    if (!_listed) return;
    auto& list = registry();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    _listed = false;
}

}  // namespace engine
