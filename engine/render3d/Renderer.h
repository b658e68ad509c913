#pragma once
// What the 3D renderer draws: a component with a mesh and one material per sub-mesh, on its
// object's render layer (0..31). MeshRenderer and SkinnedMeshRenderer derive from it. Every
// enabled renderer on an active object is listed in all(), in the order they were enabled,
// which is what the renderer walks each frame.
//
// Materials are shared by pointer: a renderer's materials usually belong to a model or a
// catalogue, and a recoloured renderer gets a clone of its own (Material::clone).
#include <glm/glm.hpp>
#include <memory>
#include <vector>

#include "engine/mesh/Bounds.h"
#include "engine/mesh/Material.h"
#include "engine/mesh/Mesh.h"
#include "engine/scene/Component.h"

namespace engine {

class Renderer : public Component {
public:
    ~Renderer() override;

    // Material of each sub-mesh; a sub-mesh without one (null or past the end) draws with the
    // shader library's default material.
    const std::vector<std::shared_ptr<Material>>& sharedMaterials() const { return _materials; }
    void setSharedMaterials(std::vector<std::shared_ptr<Material>> materials) { _materials = std::move(materials); }
    // The first slot.
    std::shared_ptr<Material> sharedMaterial() const { return _materials.empty() ? nullptr : _materials.front(); }
    void setSharedMaterial(std::shared_ptr<Material> material);

    virtual std::shared_ptr<Mesh> drawnMesh() const = 0;
    // The box the renderer covers in world space (empty without a mesh).
    virtual Bounds worldBounds() const = 0;
    int layer() const;

    // Enabled renderers on active objects, in the order they were enabled.
    static const std::vector<Renderer*>& all();

protected:
    void onEnable() final;
    void onDisable() final;
    void onDestroy() final;

private:
    void unlist();
    std::vector<std::shared_ptr<Material>> _materials;
    bool _listed = false;
};

// The box around a local box's eight corners after a transform.
Bounds transformBounds(const Bounds& local, const glm::mat4& matrix);

}  // namespace engine
