#pragma once
// Turns a glTF model (engine/gltf) into scene objects: one GameObject per node, named as the
// node and placed as it is, with a MeshFilter and MeshRenderer on nodes with a mesh, or a
// SkinnedMeshRenderer whose bones are the objects made for the skin's joints. Renderers take
// the model's materials themselves (shared, so every instance of a model starts from the same
// materials; recolouring clones them); a sub-mesh without one gets the default material. The
// instance carries the model's clips for an animation player.
//
// A skin joint outside the instantiated nodes has no object: its bone slot stays empty, which
// makes its vertices follow the renderer (logged). Objects start on layer 0.
#include <memory>
#include <vector>

#include "engine/gltf/GltfModel.h"
#include "engine/scene/GameObject.h"

namespace engine {

struct ModelInstance {
    GameObject* root = nullptr;           // the first top node's object; null when nothing was made
    std::vector<GameObject*> roots;       // every top node's object
    std::vector<GameObject*> nodeObjects; // per model node, null for nodes not instantiated
    std::vector<std::shared_ptr<AnimationClip>> clips;
};

// Every top node of the model's scene, under parent (null: the active scene's root).
ModelInstance instantiateModel(const GltfModel& model, GameObject* parent = nullptr);
// One node and everything below it; nothing (logged) for a node that does not exist.
ModelInstance instantiateNode(const GltfModel& model, int node, GameObject* parent = nullptr);
ModelInstance instantiateNode(const GltfModel& model, std::string_view nodeName, GameObject* parent = nullptr);

}  // namespace engine
