/*
 * Looks the mesh up on the object's MeshFilter at each call, so a swapped mesh counts at once, and
 * gives default bounds when there is none.
 */
#include "engine/render3d/MeshRenderer.h"

#include "engine/render3d/MeshFilter.h"
#include "engine/scene/GameObject.h"

namespace engine {

std::shared_ptr<Mesh> MeshRenderer::drawnMesh() const {
    const MeshFilter* filter = gameObject().get<MeshFilter>();
    return filter ? filter->sharedMesh() : nullptr;
}

Bounds MeshRenderer::worldBounds() const {
    const auto mesh = drawnMesh();
    if (!mesh) return {};
    return transformBounds(mesh->bounds, transform().localToWorld());
}

}  // namespace engine
