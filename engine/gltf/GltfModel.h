#pragma once
// A glTF 2.0 model as plain data: a node tree with local placements, meshes (one engine Mesh
// per glTF mesh, one sub-mesh per primitive), skins, materials, animation clips and still
// encoded images. No scene objects: whoever instantiates a model maps the nodes themselves.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/mesh/AnimationClip.h"
#include "engine/mesh/JointPose.h"
#include "engine/mesh/Material.h"
#include "engine/mesh/Mesh.h"
#include "engine/mesh/Skeleton.h"

namespace engine {

struct GltfNode {
    std::string name;
    int parent = -1;
    std::vector<int> children;
    JointPose local;
    int mesh = -1;  // index into GltfModel::meshes
    int skin = -1;  // index into GltfModel::skins
};

struct GltfMesh {
    std::string name;
    std::shared_ptr<Mesh> mesh;
    // Material of each sub-mesh: an index into GltfModel::materials, or -1 for none.
    std::vector<int> materials;
};

struct GltfSkin {
    std::string name;
    std::vector<int> joints;  // node of each bone slot
    std::vector<glm::mat4> inverseBindMatrices;  // one per joint
    int skeleton = -1;
};

// How a texture is sampled. A file that names no filter leaves it to us: linear with mipmaps.
struct GltfSampler {
    enum class Wrap { Repeat, Clamp, Mirror };
    Wrap wrapS = Wrap::Repeat;
    Wrap wrapT = Wrap::Repeat;
    bool magNearest = false;
    bool minNearest = false;
    bool mipmaps = true;
    bool operator==(const GltfSampler&) const = default;
};

struct GltfImage {
    std::string name;
    std::string uri;       // set for an image kept outside the file
    std::string mimeType;
    std::vector<uint8_t> encoded;  // the image file's bytes, when embedded
    // The sampler of the first texture that shows this image (materials name images).
    GltfSampler sampler;
};

class GltfModel {
public:
    std::vector<GltfNode> nodes;
    std::vector<int> roots;  // the default scene's top nodes
    std::vector<GltfMesh> meshes;
    std::vector<GltfSkin> skins;
    std::vector<std::shared_ptr<Material>> materials;
    std::vector<std::shared_ptr<AnimationClip>> clips;
    std::vector<GltfImage> images;
    // Per clip, the node each of its channels animates (clips[i]'s channel c drives
    // clipTargets[i][c]); a node need not have a name, nor a unique one.
    std::vector<std::vector<int>> clipTargets;

    // First node / clip / material of that name; -1 or none when there is none.
    int findNode(std::string_view name) const;
    std::shared_ptr<AnimationClip> findClip(std::string_view name) const;
    std::shared_ptr<Material> findMaterial(std::string_view name) const;

    // The node and all its descendants, parents before children, children in order.
    std::vector<int> subtree(int node) const;
    // The node's placement relative to the model's origin.
    glm::mat4 worldMatrix(int node) const;
    // The subtree of `root` (every root when -1) as a skeleton, one joint per node; the node of
    // each joint goes to `jointNodes` when given.
    Skeleton toSkeleton(int root = -1, std::vector<int>* jointNodes = nullptr) const;
    // For each channel of clip `clip`, the joint of the node it targets among `jointNodes` (as
    // toSkeleton gives them), or -1: the binding AnimationClip::sample takes. Unlike binding by
    // name it holds for unnamed nodes and nodes that share a name. Empty for an unknown clip.
    std::vector<int> bindClip(size_t clip, const std::vector<int>& jointNodes) const;
};

}  // namespace engine
