#pragma once
// Draws a mesh deformed by bones: each vertex follows up to four bone Transforms, weighted.
// Bone slot i of the mesh's bone weights is bones()[i]; the mesh's bind pose i takes the vertex
// from mesh space into that bone's space at bind time. So the skin matrix of slot i is
// boneWorld(i) * bindPose(i), and a vertex lands at the weighted sum of its slots' matrices
// applied to it. The renderer's own transform does not move a skinned vertex; the bones do.
//
// Rules for imperfect data: a bone that is missing or gone follows the renderer's transform
// (its slot's matrix is the renderer's localToWorld); a vertex slot past the last bone uses the
// last bone; a slot without a bind pose uses the identity; a renderer with no bones at all
// draws its mesh rigidly with its own transform.
#include <glm/glm.hpp>
#include <memory>
#include <vector>

#include "engine/render3d/Renderer.h"
#include "engine/scene/Handle.h"
#include "engine/scene/Transform.h"

namespace engine {

class GameObject;

// A weak handle to an object's transform, gone with the object.
Handle<Transform> transformHandle(GameObject& object);
Handle<Transform> transformHandle(Transform& transform);

class SkinnedMeshRenderer final : public Renderer {
public:
    const std::shared_ptr<Mesh>& sharedMesh() const { return _mesh; }
    void setSharedMesh(std::shared_ptr<Mesh> mesh) { _mesh = std::move(mesh); }

    const std::vector<Handle<Transform>>& bones() const { return _bones; }
    void setBones(std::vector<Handle<Transform>> bones) { _bones = std::move(bones); }

    // The bone the bounds follow (the skeleton's top); null when unset or gone.
    Transform* rootBone() const { return _rootBone.lock(); }
    const Handle<Transform>& rootBoneHandle() const { return _rootBone; }
    void setRootBone(Handle<Transform> bone) { _rootBone = std::move(bone); }

    // The box around the skinned mesh in the root bone's space; empty means the mesh's own box,
    // placed by the root bone's skin matrix.
    const Bounds& localBounds() const { return _localBounds; }
    void setLocalBounds(const Bounds& bounds) { _localBounds = bounds; }

    std::shared_ptr<Mesh> drawnMesh() const override { return _mesh; }
    Bounds worldBounds() const override;

    // The skin matrix of one bone slot, and of every slot (empty without bones), for the
    // transforms as they are now.
    glm::mat4 skinMatrix(size_t slot) const;
    void skinMatrices(std::vector<glm::mat4>& out) const;
    // The mesh as the bones place it now, on the CPU: positions and normals in world space,
    // the other attributes and the triangles copied, no bone data. False (out untouched)
    // without a mesh.
    bool bakeMesh(Mesh& out) const;

private:
    std::shared_ptr<Mesh> _mesh;
    std::vector<Handle<Transform>> _bones;
    Handle<Transform> _rootBone;
    Bounds _localBounds;
};

}  // namespace engine
