/*
 * Plans how a character's skinned renderers collapse into fewer, then builds the merged meshes.
 * CombineSources sorts the sources into groups by layer or outline exclusion and hands each group
 * to TryBuildGroupMesh, which joins bones, vertices, weights and triangles into one mesh. The
 * resulting plan refers to sources by their index in the input list, so that list must keep its
 * order until the plan has been carried out.
 */
#include "mixer/combiner/MorbleMeshCombiner.h"

#include <algorithm>
#include <unordered_map>

namespace Halvane::MorbleMixer3D {

namespace {

// An empty attribute list means the mesh lacks the attribute.
template <class T>
const std::vector<T>* Present(const std::vector<T>& list) {
    // Without the null, an empty list would equal a vertex count of 0 in AppendOrPad and the
    // attribute would be reported as present.
    return list.empty() ? nullptr : &list;
}

}  // namespace

std::string MorbleMeshCombiner::MergedRendererName(int32_t key) {
    return key == ExcludedGroupKey ? "MorbleMergedRenderer_Excluded" : "MorbleMergedRenderer_" + std::to_string(key);
}

bool MorbleMeshCombiner::TryBuildGroupMesh(const std::vector<const MorbleSkinnedSource*>& group,
                                           std::shared_ptr<engine::Mesh>& mesh, std::vector<MorbleBone>& bones,
                                           std::vector<std::shared_ptr<engine::Material>>& materials) {
    mesh.reset();
    bones.clear();
    materials.clear();

    std::unordered_map<MorbleBone, int32_t> boneIndex;
    std::vector<glm::mat4> bindPoses;
    std::vector<glm::vec3> positions, normals;
    std::vector<glm::vec4> tangents, colors;
    std::vector<glm::vec2> uv0, uv1;
    std::vector<engine::BoneWeight> weights;
    std::unordered_map<const engine::Material*, size_t> materialIndex;
    std::vector<std::vector<uint32_t>> triangles;
    bool hasNormals = false, hasTangents = false, hasColors = false, hasUv0 = false, hasUv1 = false;

    for (const MorbleSkinnedSource* source : group) {
        if (!source || !source->mesh || source->bones.empty()) continue;
        const engine::Mesh& m = *source->mesh;
        // A negative determinant means the object's transform mirrors its mesh. Positions are
        // copied unchanged, so the mirroring is answered further down by flipping the tangent sign
        // and the triangle winding.
        const bool mirrored = glm::determinant(source->localToWorld) < 0.f;

        std::vector<int32_t> slotToGroup(source->bones.size(), 0);
        for (size_t i = 0; i < source->bones.size(); ++i) {
            const MorbleBone bone = source->bones[i];
            if (!bone) continue;  // a missing bone maps to the group's first bone
            // Bones shared between sources get one slot. If the first source lists A, B and the
            // second B, C, the group holds A, B, C and the second source's slots map to 1 and 2.
            const auto [it, added] = boneIndex.try_emplace(bone, static_cast<int32_t>(bones.size()));
            if (added) {
                bones.push_back(bone);
                // Added in step with the bone, so both lists share an index. The first source to
                // name a bone supplies its bind pose for the whole group.
                bindPoses.push_back(i < m.bindPoses.size() ? m.bindPoses[i] : glm::mat4(1.f));
            }
            slotToGroup[i] = it->second;
        }

        // Taken before the vertices are appended; it shifts this source's indices. After a first
        // source of 100 vertices, index 5 of the second becomes 105.
        const size_t base = positions.size();
        const size_t n = m.positions.size();
        positions.insert(positions.end(), m.positions.begin(), m.positions.end());
        // Padding keeps each attribute list as long as the positions even when a source lacks the
        // attribute. The flag records whether some source really had it; if none did, the padded
        // list is dropped at the end.
        hasNormals |= AppendOrPad(normals, Present(m.normals), n, glm::vec3(0, 1, 0));
        if (!mirrored) {
            hasTangents |= AppendOrPad(tangents, Present(m.tangents), n, glm::vec4(1, 0, 0, -1));
        } else if (m.tangents.size() == n && n > 0) {
            for (const glm::vec4& t : m.tangents) tangents.emplace_back(t.x, t.y, t.z, -t.w);
            hasTangents = true;
        } else {
            tangents.insert(tangents.end(), n, glm::vec4(1, 0, 0, 1));
        }
        hasColors |= AppendOrPad(colors, Present(m.colors), n, glm::vec4(1.f));
        hasUv0 |= AppendOrPad(uv0, Present(m.uv[0]), n, glm::vec2(0.f));
        hasUv1 |= AppendOrPad(uv1, Present(m.uv[1]), n, glm::vec2(0.f));

        const auto lastSlot = static_cast<int32_t>(source->bones.size()) - 1;
        for (size_t j = 0; j < n; ++j) {
            // A vertex without a weight follows the group's first bone, which need not be this
            // source's own first bone.
            if (j >= m.boneWeights.size()) {
                weights.push_back(engine::BoneWeight::single(0));
                continue;
            }
            engine::BoneWeight w = m.boneWeights[j];
            // Clamping comes before the lookup so a bad slot cannot read past the table: with 4
            // bones, slot 7 is read as 3. Sources without bones were skipped above, so the upper
            // bound is at least 0.
            for (int32_t& slot : w.boneIndex) slot = slotToGroup[static_cast<size_t>(std::clamp(slot, 0, lastSlot))];
            weights.push_back(w);
        }

        for (size_t s = 0; s < m.subMeshes.size(); ++s) {
            const auto material = s < source->materials.size() ? source->materials[s] : nullptr;
            if (!material) continue;  // no material to draw it with: the sub-mesh is dropped
            // Materials are matched by object identity, so sources sharing one object share a
            // sub-mesh, while two equal but separate materials stay apart.
            const auto [it, added] = materialIndex.try_emplace(material.get(), materials.size());
            if (added) {
                materials.push_back(material);
                triangles.emplace_back();
            }
            std::vector<uint32_t>& out = triangles[it->second];
            const std::vector<uint32_t>& in = m.subMeshes[s].indices;
            // Leftover indices that make no full triangle are ignored: 7 indices give two
            // triangles.
            for (size_t t = 0; t + 2 < in.size(); t += 3) {
                const auto a = static_cast<uint32_t>(base + in[t]), b = static_cast<uint32_t>(base + in[t + 1]),
                           c = static_cast<uint32_t>(base + in[t + 2]);
                out.insert(out.end(), {a, mirrored ? c : b, mirrored ? b : c});
            }
        }
    }

    // Bones and materials are filled in place while merging, so a failure has to empty them again;
    // the mesh output is still null here.
    if (positions.empty() || materials.empty()) {
        bones.clear();
        materials.clear();
        return false;
    }

    auto merged = std::make_shared<engine::Mesh>("MorbleCombinedMesh");
    // With 65535 vertices the highest index is 65534, which fits in 16 bits. From 65536 vertices
    // on the mesh uses 32-bit indices.
    merged->indexFormat = positions.size() >= 65536 ? engine::IndexFormat::UInt32 : engine::IndexFormat::UInt16;
    merged->positions = std::move(positions);
    if (hasNormals) merged->normals = std::move(normals);
    if (hasTangents) merged->tangents = std::move(tangents);
    if (hasColors) merged->colors = std::move(colors);
    if (hasUv0) merged->uv[0] = std::move(uv0);
    if (hasUv1) merged->uv[1] = std::move(uv1);
    merged->boneWeights = std::move(weights);
    merged->bindPoses = std::move(bindPoses);
    // Sub-mesh order equals material order, which is how the renderer's material slots line up.
    for (auto& list : triangles) merged->subMeshes.push_back(engine::SubMesh{std::move(list)});
    merged->recalculateBounds();
    mesh = std::move(merged);
    return true;
}

MorbleCombinePlan MorbleMeshCombiner::CombineSources(const std::vector<MorbleSkinnedSource>& sources) {
    MorbleCombinePlan plan;
    MorbleBone rootBone = nullptr;
    // The first root bone found among all sources serves every merged group, including groups
    // whose own members have none.
    for (const MorbleSkinnedSource& s : sources)
        if (s.rootBone) {
            rootBone = s.rootBone;
            break;
        }

    struct Group {
        int32_t key;
        std::vector<size_t> members;
    };
    std::vector<Group> groups;
    for (size_t i = 0; i < sources.size(); ++i) {
        const MorbleSkinnedSource& s = sources[i];
        // Tested before the bones, so a source with neither mesh nor bones is removed, not kept.
        if (!s.mesh) {
            plan.removedSources.push_back(i);  // draws nothing either way
            continue;
        }
        if (s.bones.empty()) {
            plan.keptSources.push_back(i);
            continue;
        }
        const int32_t key = s.outlineExcluded ? ExcludedGroupKey : s.layer;
        auto g = std::find_if(groups.begin(), groups.end(), [key](const Group& x) { return x.key == key; });
        if (g == groups.end()) g = groups.insert(groups.end(), Group{key, {}});
        g->members.push_back(i);
    }

    for (const Group& g : groups) {
        std::vector<const MorbleSkinnedSource*> members;
        for (size_t i : g.members) members.push_back(&sources[i]);
        MorbleMergedGroup merged;
        if (!TryBuildGroupMesh(members, merged.Mesh, merged.bones, merged.materials)) {
            // A group succeeds or stays as a whole; its members enter the removed list only after
            // its mesh exists.
            plan.keptSources.insert(plan.keptSources.end(), g.members.begin(), g.members.end());
            continue;
        }
        merged.key = g.key;
        merged.IsOutlineExcluded = g.key == ExcludedGroupKey;
        merged.rendererName = MergedRendererName(g.key);
        merged.layer = merged.IsOutlineExcluded ? 0 : g.key;
        merged.rootBone = rootBone;
        merged.sources = g.members;
        plan.removedSources.insert(plan.removedSources.end(), g.members.begin(), g.members.end());
        plan.groups.push_back(std::move(merged));
    }
    // Groups append their members one after another, which breaks source order: layers 0, 1, 0
    // give 0, 2, 1 before sorting.
    std::sort(plan.removedSources.begin(), plan.removedSources.end());
    std::sort(plan.keptSources.begin(), plan.keptSources.end());
    return plan;
}

}  // namespace Halvane::MorbleMixer3D
