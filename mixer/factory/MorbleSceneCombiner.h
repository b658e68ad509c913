#pragma once
// Carries out the mesh combiner's plan on a built Morble: every skinned renderer under the
// root is read, and each merged group becomes a child "MorbleMergedRenderer_<layer>" (or
// "MorbleMergedRenderer_Excluded" for the eyes and mouth) with one skinned renderer on the
// same bones. The renderers the plan merged, and those without a mesh, are destroyed; their
// objects, the bones and the part models stay. A renderer without bones and the renderers of
// a group that could not be merged are kept as they are, so no part ever vanishes.
#include <memory>
#include <vector>

#include "engine/mesh/Mesh.h"
#include "engine/render3d/SkinnedMeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Handle.h"

namespace Halvane::MorbleMixer3D {

struct CombinedRenderer {
    engine::Handle<engine::SkinnedMeshRenderer> Renderer;
    std::shared_ptr<engine::Mesh> Mesh;
    bool IsOutlineExcluded = false;
};

class MorbleSceneCombiner {
public:
    // In the order the groups' first renderers appear. `outlineExcludedParts` may be null;
    // parts in it that are gone are ignored.
    static std::vector<CombinedRenderer> Combine(engine::GameObject& root,
                                                 const std::vector<engine::Handle<engine::GameObject>>* outlineExcludedParts);
};

}  // namespace Halvane::MorbleMixer3D
