#pragma once
// A mesh as the CPU holds it: per-vertex attribute lists, skinning data and triangle lists.
// The renderer uploads it and the mesh combiner reads and builds it, so everything is plain,
// readable data. Every attribute list is either empty (the mesh lacks it) or exactly as long
// as `positions`; `validate` says whether that and the index ranges hold.
#include <array>
#include <cstdint>
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "engine/mesh/Bounds.h"

namespace engine {

// Up to four bones per vertex: bone slot indices into the renderer's bone list and weights.
struct BoneWeight {
    std::array<int32_t, 4> boneIndex{0, 0, 0, 0};
    std::array<float, 4> weight{0.f, 0.f, 0.f, 0.f};

    static BoneWeight single(int32_t bone) { return {{bone, 0, 0, 0}, {1.f, 0.f, 0.f, 0.f}}; }
    bool operator==(const BoneWeight&) const = default;
};

// One triangle list; each sub-mesh is drawn with its own material slot.
struct SubMesh {
    std::vector<uint32_t> indices;
    bool operator==(const SubMesh&) const = default;
};

// How the renderer should store indices: 16-bit meshes hold at most 65,535 vertices.
enum class IndexFormat { UInt16, UInt32 };

class Mesh {
public:
    static constexpr int MaxUvSets = 4;

    explicit Mesh(std::string name = {}) : name(std::move(name)) {}

    size_t vertexCount() const { return positions.size(); }
    size_t triangleCount() const;

    // The box around all positions; empty for a mesh without vertices.
    void recalculateBounds();
    // True when every attribute list is empty or as long as positions, every index names a
    // vertex, every triangle list is whole triangles, and the index format can address them.
    // `why` (optional) receives the first fault found.
    bool validate(std::string* why = nullptr) const;

    // Bumped by whoever changes the data, so an uploaded copy knows it is stale.
    void markChanged() { ++revision; }

    std::string name;
    std::vector<glm::vec3> positions;
    std::vector<glm::vec3> normals;
    std::vector<glm::vec4> tangents;  // w is the bitangent sign
    std::vector<glm::vec4> colors;    // linear RGBA
    std::array<std::vector<glm::vec2>, MaxUvSets> uv;
    std::vector<BoneWeight> boneWeights;
    // One inverse bind matrix per bone slot: from mesh space to the bone's space at bind time.
    std::vector<glm::mat4> bindPoses;
    std::vector<SubMesh> subMeshes;
    Bounds bounds;
    IndexFormat indexFormat = IndexFormat::UInt16;
    uint64_t revision = 0;
};

}  // namespace engine
