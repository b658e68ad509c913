/*
 * Builds scene objects from a model's node trees in two passes. The public functions settle which
 * top nodes to start from and pass them to instantiate, which first creates an object for each
 * node in their subtrees and then calls addRenderer on each. nodeObjects, indexed like the model's
 * nodes, ties the passes together: parents are found through it while creating, and a skin's
 * joints afterwards.
 */
#include "engine/render3d/ModelInstantiator.h"

#include "engine/log/Log.h"
#include "engine/render3d/MeshFilter.h"
#include "engine/render3d/MeshRenderer.h"
#include "engine/render3d/ShaderLibrary.h"
#include "engine/render3d/SkinnedMeshRenderer.h"

namespace engine {

namespace {

std::vector<std::shared_ptr<Material>> materialsOf(const GltfModel& model, const GltfMesh& mesh) {
    std::vector<std::shared_ptr<Material>> out;
    out.reserve(mesh.materials.size());
    for (int index : mesh.materials) {
        // An index out of range or a null material becomes the default material instead of being
        // left out, so slots stay in line with sub-meshes. With two materials, {1, -1, 0} gives
        // the second, the default and the first.
        const bool known = index >= 0 && static_cast<size_t>(index) < model.materials.size() &&
                           model.materials[static_cast<size_t>(index)];
        out.push_back(known ? model.materials[static_cast<size_t>(index)] : ShaderLibrary::defaultMaterial());
    }
    return out;
}

void addRenderer(const GltfModel& model, const GltfNode& node, GameObject& object,
                 const std::vector<GameObject*>& objects) {
    // A node without a usable mesh keeps its plain object, which still places its children.
    if (node.mesh < 0 || static_cast<size_t>(node.mesh) >= model.meshes.size()) return;
    const GltfMesh& mesh = model.meshes[static_cast<size_t>(node.mesh)];
    if (!mesh.mesh) return;
    // A skin index out of range counts as no skin, and the mesh is then drawn rigidly.
    const bool skinned = node.skin >= 0 && static_cast<size_t>(node.skin) < model.skins.size();
    if (!skinned) {
        object.add<MeshFilter>(mesh.mesh);
        object.add<MeshRenderer>(materialsOf(model, mesh));
        return;
    }
    const GltfSkin& skin = model.skins[static_cast<size_t>(node.skin)];
    auto& renderer = object.add<SkinnedMeshRenderer>();
    renderer.setSharedMesh(mesh.mesh);
    renderer.setSharedMaterials(materialsOf(model, mesh));
    std::vector<Handle<Transform>> bones;
    bones.reserve(skin.joints.size());
    for (int joint : skin.joints) {
        const bool made = joint >= 0 && static_cast<size_t>(joint) < objects.size();
        GameObject* bone = made ? objects[static_cast<size_t>(joint)] : nullptr;
        if (!bone)
            Log::warning("[ModelInstantiator] Skin '" + skin.name + "' of '" + node.name +
                         "' names a joint outside the instantiated nodes; its vertices follow the renderer.");
        // An empty handle is pushed for a joint without an object, so bone i always stands for
        // joint i. Joints {4, 9, 5} with 9 not instantiated give the object of 4, an empty slot
        // and the object of 5; leaving 9 out would shift 5 into its place.
        bones.push_back(bone ? transformHandle(*bone) : Handle<Transform>());
    }
    renderer.setBones(std::move(bones));
    GameObject* root = skin.skeleton >= 0 && static_cast<size_t>(skin.skeleton) < objects.size()
                           ? objects[static_cast<size_t>(skin.skeleton)]
                           : nullptr;
    // Without an instantiated skeleton node the first joint serves as root bone. If that has no
    // object either, the root bone is not set.
    if (!root && !skin.joints.empty() && skin.joints.front() >= 0 &&
        static_cast<size_t>(skin.joints.front()) < objects.size())
        root = objects[static_cast<size_t>(skin.joints.front())];
    if (root) renderer.setRootBone(transformHandle(*root));
}

// Makes the objects of the given top nodes' subtrees, then their renderers (a skin may name
// joints anywhere in the instantiated nodes).
ModelInstance instantiate(const GltfModel& model, const std::vector<int>& tops, GameObject* parent) {
    ModelInstance instance;
    // Sized for the whole model even when one branch is made, so node indices work unchanged and
    // nodes left out read as null.
    instance.nodeObjects.assign(model.nodes.size(), nullptr);
    std::vector<int> made;
    for (int top : tops) {
        for (int index : model.subtree(top)) {
            const GltfNode& node = model.nodes[static_cast<size_t>(index)];
            // A top node goes under the caller's parent even if it has a parent in the model. For
            // the others this relies on subtree listing a parent before its children; otherwise
            // the parent's slot would still be null.
            GameObject* under = index == top ? parent : instance.nodeObjects[static_cast<size_t>(node.parent)];
            GameObject& object = GameObject::create(node.name, under);
            object.transform().setLocalPosition(node.local.translation);
            object.transform().setLocalRotation(node.local.rotation);
            object.transform().setLocalScale(node.local.scale);
            instance.nodeObjects[static_cast<size_t>(index)] = &object;
            made.push_back(index);
        }
        instance.roots.push_back(instance.nodeObjects[static_cast<size_t>(top)]);
    }
    for (int index : made) {
        const GltfNode& node = model.nodes[static_cast<size_t>(index)];
        addRenderer(model, node, *instance.nodeObjects[static_cast<size_t>(index)], instance.nodeObjects);
    }
    // Stays null when there were no top nodes, so callers must check it before use.
    instance.root = instance.roots.empty() ? nullptr : instance.roots.front();
    // Copies the pointers only; instances of a model share its clips.
    instance.clips = model.clips;
    return instance;
}

}  // namespace

ModelInstance instantiateModel(const GltfModel& model, GameObject* parent) {
    return instantiate(model, model.roots, parent);
}

ModelInstance instantiateNode(const GltfModel& model, int node, GameObject* parent) {
    if (node < 0 || static_cast<size_t>(node) >= model.nodes.size()) {
        Log::error("[ModelInstantiator] The model has no node " + std::to_string(node) + ".");
        return {};
    }
    return instantiate(model, {node}, parent);
}

ModelInstance instantiateNode(const GltfModel& model, std::string_view nodeName, GameObject* parent) {
    const int node = model.findNode(nodeName);
    // A negative index means the name was not found, and must not reach instantiate, which uses it
    // as an index.
    if (node < 0) {
        Log::error("[ModelInstantiator] The model has no node named '" + std::string(nodeName) + "'.");
        return {};
    }
    return instantiate(model, {node}, parent);
}

}  // namespace engine
