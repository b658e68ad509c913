#pragma once
// Merges the skinned meshes of one built Morble into one mesh per render layer, with the
// outline-excluded parts (eyes and mouth) in a mesh of their own. The merged meshes keep
// skinning against the same bones, so the character animates as before.
//
// This is the data work: it reads the renderers as MorbleSkinnedSource records and says what
// to make and what to remove; the scene side makes the merged renderers and removes the
// sources the plan lists. A renderer without bones is left alone (its vertices belong to no
// bone), and when a group cannot be merged its renderers stay, so its parts never vanish.
#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <vector>

#include "engine/mesh/Material.h"
#include "engine/mesh/Mesh.h"

namespace Halvane::MorbleMixer3D {

// Identity of a bone (the scene's transform): compared, never followed.
using MorbleBone = const void*;

// One skinned renderer under the character's root, in hierarchy order.
struct MorbleSkinnedSource {
    std::shared_ptr<const engine::Mesh> mesh;  // none: joins no group
    std::vector<MorbleBone> bones;             // one per bone slot; null for a missing bone
    MorbleBone rootBone = nullptr;
    std::vector<std::shared_ptr<engine::Material>> materials;  // one per sub-mesh slot
    glm::mat4 localToWorld{1.f};  // of the renderer's object
    int32_t layer = 0;            // of the renderer's object
    bool outlineExcluded = false; // under one of the outline-excluded parts
};

// One merged renderer to make.
struct MorbleMergedGroup {
    int32_t key = 0;  // the layer, or ExcludedGroupKey
    bool IsOutlineExcluded = false;
    std::string rendererName;  // "MorbleMergedRenderer_<layer>" or "MorbleMergedRenderer_Excluded"
    int32_t layer = 0;         // 0 for the excluded group
    std::shared_ptr<engine::Mesh> Mesh;
    std::vector<MorbleBone> bones;
    MorbleBone rootBone = nullptr;
    std::vector<std::shared_ptr<engine::Material>> materials;
    std::vector<size_t> sources;  // the renderers merged into it
};

struct MorbleCombinePlan {
    std::vector<MorbleMergedGroup> groups;  // in the order their first renderers appear
    std::vector<size_t> removedSources;     // merged, or without a mesh: remove these renderers
    std::vector<size_t> keptSources;        // in a group that failed, or without bones: keep them
};

class MorbleMeshCombiner {
public:
    static constexpr int32_t ExcludedGroupKey = INT32_MIN;

    static MorbleCombinePlan CombineSources(const std::vector<MorbleSkinnedSource>& sources);

    // Merges one group; false (all outputs empty) when it yields no vertex or no material.
    static bool TryBuildGroupMesh(const std::vector<const MorbleSkinnedSource*>& group,
                                  std::shared_ptr<engine::Mesh>& mesh, std::vector<MorbleBone>& bones,
                                  std::vector<std::shared_ptr<engine::Material>>& materials);

    // Appends the source when it holds exactly `count` values and returns true; otherwise
    // appends `count` copies of `pad` and returns false. A count of 0 appends nothing.
    template <class T>
    static bool AppendOrPad(std::vector<T>& list, const std::vector<T>* source, size_t count, const T& pad) {
        if (source && source->size() == count) {
            list.insert(list.end(), source->begin(), source->end());
            return true;
        }
        list.insert(list.end(), count, pad);
        return false;
    }

    static std::string MergedRendererName(int32_t key);
};

}  // namespace Halvane::MorbleMixer3D
