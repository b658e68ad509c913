/*
 * Snapshots the skinned renderers under a root as plain source records, has MorbleMeshCombiner
 * plan the merge, then builds the merged objects and destroys the renderers the plan gives up.
 * Sources and renderers share one order, so an index in the plan's removal list picks the renderer
 * directly. Bones pass through the plan as bare addresses and are turned back into handles
 * afterwards.
 */
#include "mixer/factory/MorbleSceneCombiner.h"

#include <unordered_map>
#include <unordered_set>

#include "mixer/combiner/MorbleMeshCombiner.h"

namespace Halvane::MorbleMixer3D {

std::vector<CombinedRenderer> MorbleSceneCombiner::Combine(
    engine::GameObject& root, const std::vector<engine::Handle<engine::GameObject>>* outlineExcludedParts) {
    std::vector<CombinedRenderer> result;
    // Taken once, before a merged renderer exists, so the ones added below are neither read as
    // sources nor destroyed at the end.
    const std::vector<engine::SkinnedMeshRenderer*> renderers = root.getAllInChildren<engine::SkinnedMeshRenderer>(true);
    if (renderers.empty()) return result;

    // Holds renderers rather than parts, so a skinned mesh deeper under an excluded part counts as
    // excluded too.
    std::unordered_set<const engine::SkinnedMeshRenderer*> excluded;
    if (outlineExcludedParts)
        for (const auto& part : *outlineExcludedParts)
            if (const engine::GameObject* object = part.lock(); object && !object->destroyed())
                for (const auto* r : object->getAllInChildren<engine::SkinnedMeshRenderer>(true)) excluded.insert(r);

    // Bones are compared by the address of their transform; the handles are kept to hand
    // them to the merged renderers.
    std::unordered_map<MorbleBone, engine::Handle<engine::Transform>> boneHandles;
    const auto boneOf = [&](const engine::Handle<engine::Transform>& handle) -> MorbleBone {
        const engine::Transform* bone = handle.lock();
        if (!bone) return nullptr;
        boneHandles.try_emplace(bone, handle);
        return bone;
    };

    std::vector<MorbleSkinnedSource> sources;
    sources.reserve(renderers.size());
    for (const engine::SkinnedMeshRenderer* r : renderers) {
        MorbleSkinnedSource s;
        s.mesh = r->sharedMesh();
        // A bone that is gone still takes its slot as null. Skin weights name bones by position,
        // so dropping one would shift those after it.
        for (const auto& bone : r->bones()) s.bones.push_back(boneOf(bone));
        s.rootBone = boneOf(r->rootBoneHandle());
        s.materials = r->sharedMaterials();
        s.localToWorld = r->transform().localToWorld();
        s.layer = r->gameObject().layer();
        s.outlineExcluded = excluded.count(r) != 0;
        sources.push_back(std::move(s));
    }

    const MorbleCombinePlan plan = MorbleMeshCombiner::CombineSources(sources);
    // The way back from boneOf: a null or unknown bone gives an empty handle, which again keeps
    // the slot.
    const auto handleOf = [&](MorbleBone bone) {
        const auto it = bone ? boneHandles.find(bone) : boneHandles.end();
        return it == boneHandles.end() ? engine::Handle<engine::Transform>() : it->second;
    };
    for (const MorbleMergedGroup& group : plan.groups) {
        engine::GameObject& object = engine::GameObject::create(group.rendererName, &root);
        object.setLayer(group.layer);
        auto& merged = object.add<engine::SkinnedMeshRenderer>();
        merged.setSharedMesh(group.Mesh);
        std::vector<engine::Handle<engine::Transform>> bones;
        bones.reserve(group.bones.size());
        for (MorbleBone bone : group.bones) bones.push_back(handleOf(bone));
        merged.setBones(std::move(bones));
        merged.setRootBone(handleOf(group.rootBone));
        merged.setSharedMaterials(group.materials);
        merged.setLocalBounds(group.Mesh->bounds);
        result.push_back({merged.handleAs<engine::SkinnedMeshRenderer>(), group.Mesh, group.IsOutlineExcluded});
    }
    // A destroyed renderer stops drawing at once and is removed at the end of the frame.
    for (size_t index : plan.removedSources) renderers[index]->destroy();
    return result;
}

}  // namespace Halvane::MorbleMixer3D
