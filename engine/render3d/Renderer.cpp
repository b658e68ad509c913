/*
 * Keeps the list of enabled renderers and computes the box around a transformed box. onEnable
 * appends and each way out goes through unlist, with _listed guarding both, so a renderer is
 * listed at most once.
 */
#include "engine/render3d/Renderer.h"

#include <algorithm>

#include "engine/scene/GameObject.h"

namespace engine {

namespace {
std::vector<Renderer*>& registry() {
    static std::vector<Renderer*> renderers;
    return renderers;
}
}  // namespace

Renderer::~Renderer() { unlist(); }

void Renderer::setSharedMaterial(std::shared_ptr<Material> material) {
    // Only slot 0 changes; further slots keep their materials.
    if (_materials.empty()) _materials.push_back(std::move(material));
    else _materials.front() = std::move(material);
}

int Renderer::layer() const { return gameObject().layer(); }

const std::vector<Renderer*>& Renderer::all() { return registry(); }

void Renderer::onEnable() {
    if (_listed) return;
    registry().push_back(this);
    _listed = true;
}

void Renderer::onDisable() { unlist(); }
void Renderer::onDestroy() { unlist(); }

void Renderer::unlist() {
    if (!_listed) return;
    auto& list = registry();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    _listed = false;
}

Bounds transformBounds(const Bounds& local, const glm::mat4& matrix) {
    Bounds out;
    if (local.empty()) return out;
    // Bits 0, 1 and 2 choose max over min on x, y and z, so corner 5 is (max.x, min.y, max.z). All
    // eight are needed because a rotation can make any of them the outermost.
    for (int corner = 0; corner < 8; ++corner) {
        const glm::vec3 p((corner & 1) ? local.max.x : local.min.x, (corner & 2) ? local.max.y : local.min.y,
                          (corner & 4) ? local.max.z : local.min.z);
        out.encapsulate(glm::vec3(matrix * glm::vec4(p, 1.f)));
    }
    return out;
}

}  // namespace engine
