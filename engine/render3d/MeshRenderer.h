#pragma once
// Draws the mesh of the MeshFilter on its object, placed by the object's transform.
#include "engine/render3d/Renderer.h"

namespace engine {

class MeshRenderer final : public Renderer {
public:
    MeshRenderer() = default;
    explicit MeshRenderer(std::vector<std::shared_ptr<Material>> materials) {
        setSharedMaterials(std::move(materials));
    }

    // The MeshFilter's mesh; null without a filter or mesh.
    std::shared_ptr<Mesh> drawnMesh() const override;
    Bounds worldBounds() const override;
};

}  // namespace engine
