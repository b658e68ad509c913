/*
 * Checks how skinned mesh sources are merged into one mesh per group, using small meshes made in
 * memory and no scene. MeshOf, Mat and Source make the inputs, and a test then changes root bones,
 * transforms or weights on them before merging. Tests about grouping pass the whole list to
 * CombineSources and read the plan, while those about the merged data go through BuildOne, which
 * hands all its sources to TryBuildGroupMesh as a single group. Sources are told apart by their
 * index and bones by their address, so results can be compared with the inputs directly.
 */
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "mixer/combiner/MorbleMeshCombiner.h"

using namespace Halvane::MorbleMixer3D;
using engine::BoneWeight;
using engine::Material;
using engine::Mesh;

namespace {

// Distinct addresses to stand for bones.
int g_bones[16];
// i must lie in 0 to 15, the extent of g_bones. The same i gives the same address, which is how
// two sources come to share a bone.
MorbleBone Bone(int i) { return &g_bones[i]; }

// Each call makes a separate object, so a test that wants two sources to share a material keeps
// the pointer and passes it twice.
std::shared_ptr<Material> Mat(const char* name) { return std::make_shared<Material>(name, "Morble/Toon"); }

// `n` vertices in triangles (n a multiple of 3), one sub-mesh per entry of `subMeshes` (each
// covering all triangles), colours and normals when asked.
std::shared_ptr<Mesh> MeshOf(size_t n, size_t subMeshes = 1, bool colors = false, bool normals = true) {
    auto m = std::make_shared<Mesh>("part");
    for (size_t i = 0; i < n; ++i) m->positions.push_back({float(i), float(i % 3), 0.f});
    if (normals) m->normals.assign(n, glm::vec3(0, 0, 1));
    if (colors) m->colors.assign(n, glm::vec4(0.5f, 0.f, 0.f, 1.f));
    // Every vertex hangs fully on slot 0, which is whatever bone the source lists first. Tests
    // about weights overwrite this.
    m->boneWeights.assign(n, BoneWeight::single(0));
    for (size_t s = 0; s < subMeshes; ++s) {
        engine::SubMesh sub;
        for (uint32_t i = 0; i < n; ++i) sub.indices.push_back(i);
        m->subMeshes.push_back(sub);
    }
    return m;
}

// The root bone and the transform are left at their defaults, for a test to set on the returned
// source.
MorbleSkinnedSource Source(std::shared_ptr<Mesh> mesh, std::vector<std::shared_ptr<Material>> materials,
                           std::vector<MorbleBone> bones, int32_t layer = 0, bool excluded = false) {
    MorbleSkinnedSource s;
    s.mesh = std::move(mesh);
    s.materials = std::move(materials);
    s.bones = std::move(bones);
    s.layer = layer;
    s.outlineExcluded = excluded;
    return s;
}

std::shared_ptr<Mesh> BuildOne(const std::vector<MorbleSkinnedSource>& sources, std::vector<MorbleBone>* bones = nullptr,
                               std::vector<std::shared_ptr<Material>>* materials = nullptr) {
    // The group holds pointers into the caller's vector, so they are good only while that vector
    // is neither resized nor destroyed, here for the length of the call.
    std::vector<const MorbleSkinnedSource*> group;
    for (const auto& s : sources) group.push_back(&s);
    std::shared_ptr<Mesh> mesh;
    std::vector<MorbleBone> b;
    std::vector<std::shared_ptr<Material>> m;
    // On failure the caller gets null and its bones and materials stay untouched.
    if (!MorbleMeshCombiner::TryBuildGroupMesh(group, mesh, b, m)) return nullptr;
    if (bones) *bones = b;
    if (materials) *materials = m;
    return mesh;
}

}  // namespace

TEST(MorbleMeshCombiner, AppendOrPadKeepsEveryListAsLongAsTheVertices) {
    const glm::vec4 white(1.f), red(1, 0, 0, 1);
    struct Case {
        const char* what;
        std::optional<size_t> sourceSize;  // none: no source array at all
        size_t count;
        bool result;
        size_t reds;
    };
    // The result is true only when a source exists and has exactly count entries; otherwise count
    // pads go in and nothing is copied. So "long", with 4 reds for 3 vertices, adds three whites
    // and not the first three reds. With a count of 0 an empty source still gives true, but a null
    // one gives false.
    const Case cases[] = {{"exact", 3, 3, true, 3},  {"short", 2, 3, false, 0}, {"long", 4, 3, false, 0},
                          {"none", std::nullopt, 3, false, 0}, {"empty and zero", 0, 0, true, 0},
                          {"none and zero", std::nullopt, 0, false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // One entry is there beforehand, which shows that values are appended and earlier ones
        // kept: the size ends at 1 + count.
        std::vector<glm::vec4> list{white};
        std::vector<glm::vec4> source(c.sourceSize.value_or(0), red);
        EXPECT_EQ(MorbleMeshCombiner::AppendOrPad(list, c.sourceSize ? &source : nullptr, c.count, white), c.result);
        ASSERT_EQ(list.size(), 1 + c.count);
        EXPECT_EQ(static_cast<size_t>(std::count(list.begin(), list.end(), red)), c.reds);
    }
    std::vector<glm::vec2> uv;
    const std::vector<glm::vec2> two{{1, 1}, {2, 2}};
    EXPECT_TRUE(MorbleMeshCombiner::AppendOrPad(uv, &two, 2, glm::vec2(0.f)));
    EXPECT_EQ(uv, two);
}

TEST(MorbleMeshCombiner, GroupsByLayerWithTheExcludedPartsApart) {
    const auto skin = Mat("Morble_Skin"), detail = Mat("Morble_Detail");
    // Groups come in the order in which their first source appears: layer 0 from the body, the
    // excluded group from the eye, then layer 9. The mouth's layer 4 gets no group, since
    // exclusion decides before the layer does.
    std::vector<MorbleSkinnedSource> sources = {
        Source(MeshOf(3), {skin}, {Bone(0)}),                    // body
        Source(MeshOf(3), {detail}, {Bone(1)}, 0, true),         // eye
        Source(MeshOf(6), {skin}, {Bone(2)}),                    // horn
        Source(MeshOf(3), {skin}, {Bone(3)}, 9),                 // a part moved to layer 9
        Source(MeshOf(3), {detail}, {Bone(4)}, 4, true),         // mouth: excluded whatever its layer
    };
    // The body and the eye have no root bone, so the search has to go past them to the horn. The
    // bone it finds serves the whole plan, including the excluded group, none of whose own sources
    // has one.
    sources[2].rootBone = Bone(7);
    sources[3].rootBone = Bone(8);
    const MorbleCombinePlan plan = MorbleMeshCombiner::CombineSources(sources);
    ASSERT_EQ(plan.groups.size(), 3u);
    EXPECT_EQ(plan.groups[0].rendererName, "MorbleMergedRenderer_0");
    EXPECT_EQ(plan.groups[1].rendererName, "MorbleMergedRenderer_Excluded");
    EXPECT_EQ(plan.groups[2].rendererName, "MorbleMergedRenderer_9");
    EXPECT_EQ(plan.groups[0].sources, (std::vector<size_t>{0, 2}));
    EXPECT_EQ(plan.groups[1].sources, (std::vector<size_t>{1, 4}));
    EXPECT_TRUE(plan.groups[1].IsOutlineExcluded);
    EXPECT_EQ(plan.groups[1].key, MorbleMeshCombiner::ExcludedGroupKey);
    // The two excluded sources sit on layers 0 and 4, and their common group ends up on 0.
    EXPECT_EQ(plan.groups[1].layer, 0);
    EXPECT_EQ(plan.groups[2].layer, 9);
    // The body's 3 vertices and the horn's 6.
    EXPECT_EQ(plan.groups[0].Mesh->vertexCount(), 9u);
    EXPECT_EQ(plan.groups[0].Mesh->name, "MorbleCombinedMesh");
    for (const auto& g : plan.groups) EXPECT_EQ(g.rootBone, Bone(7));  // the first renderer that has one
    EXPECT_EQ(plan.removedSources, (std::vector<size_t>{0, 1, 2, 3, 4}));
    EXPECT_TRUE(plan.keptSources.empty());
}

TEST(MorbleMeshCombiner, FailedGroupsAndBonelessRenderersKeepTheirParts) {
    const auto skin = Mat("Morble_Skin");
    std::vector<MorbleSkinnedSource> sources = {
        Source(MeshOf(3), {skin}, {Bone(0)}),
        Source(MeshOf(3), {}, {Bone(1)}, 5),         // layer 5: no material at all, so nothing merges
        Source(MeshOf(3), {skin}, {}),               // no bones: merging would bind it to a stranger
        Source(nullptr, {skin}, {Bone(2)}),          // no mesh: nothing to keep
        Source(MeshOf(0), {skin}, {Bone(3)}, 6),     // layer 6: no vertices
    };
    const MorbleCombinePlan plan = MorbleMeshCombiner::CombineSources(sources);
    ASSERT_EQ(plan.groups.size(), 1u);
    EXPECT_EQ(plan.groups[0].sources, std::vector<size_t>{0});
    EXPECT_EQ(plan.groups[0].bones, std::vector<MorbleBone>{Bone(0)});
    // A source can be removed without being in a group: number 3 has no mesh, so nothing is lost
    // with it. Number 2 shares layer 0 with the merged source and is kept all the same, because it
    // has no bones. Each index lands in exactly one of the two lists.
    EXPECT_EQ(plan.removedSources, (std::vector<size_t>{0, 3}));
    EXPECT_EQ(plan.keptSources, (std::vector<size_t>{1, 2, 4}));
    EXPECT_TRUE(MorbleMeshCombiner::CombineSources({}).groups.empty());
}

TEST(MorbleMeshCombiner, MaterialsBecomeSubMeshesAndSlotsWithoutOneAreDropped) {
    const auto a = Mat("A"), b = Mat("B");
    // The second mesh has three sub-meshes but only two materials, listed as b then a. The merged
    // materials follow first appearance over all sources, so a comes first from the first
    // renderer.
    std::vector<MorbleSkinnedSource> sources = {Source(MeshOf(3), {a}, {Bone(0)}),
                                                Source(MeshOf(3, 3), {b, a}, {Bone(1)})};
    std::vector<std::shared_ptr<Material>> materials;
    const auto mesh = BuildOne(sources, nullptr, &materials);
    ASSERT_TRUE(mesh);
    ASSERT_EQ(materials.size(), 2u);
    EXPECT_EQ(materials[0], a);
    EXPECT_EQ(materials[1], b);
    ASSERT_EQ(mesh->subMeshes.size(), 2u);
    // The second renderer's indices 0, 1, 2 are shifted by the 3 vertices ahead of them. Its
    // sub-mesh with a therefore adds 3, 4, 5 to the triangle the first renderer already put there.
    EXPECT_EQ(mesh->subMeshes[0].indices, (std::vector<uint32_t>{0, 1, 2, 3, 4, 5}));  // a: both renderers
    EXPECT_EQ(mesh->subMeshes[1].indices, (std::vector<uint32_t>{3, 4, 5}));           // b; the third slot is gone
    std::string why;
    EXPECT_TRUE(mesh->validate(&why)) << why;
}

TEST(MorbleMeshCombiner, AttributesMissingInSomeSourcesArePaddedAndMissingInAllStayOut) {
    const auto m = Mat("M");
    // The first source brings colours and normals and the second brings neither, so vertices 3 to
    // 5 of the merged mesh can only hold pads: white for colours and straight up for normals.
    // MeshOf's own normals point along z, so the two cannot be confused.
    std::vector<MorbleSkinnedSource> sources = {Source(MeshOf(3, 1, true), {m}, {Bone(0)}),
                                                Source(MeshOf(3, 1, false, false), {m}, {Bone(0)})};
    const auto mesh = BuildOne(sources);
    ASSERT_TRUE(mesh);
    ASSERT_EQ(mesh->colors.size(), 6u);
    EXPECT_EQ(mesh->colors[0], glm::vec4(0.5f, 0, 0, 1));
    EXPECT_EQ(mesh->colors[5], glm::vec4(1.f));
    ASSERT_EQ(mesh->normals.size(), 6u);
    EXPECT_EQ(mesh->normals[4], glm::vec3(0, 1, 0));
    EXPECT_TRUE(mesh->tangents.empty());
    EXPECT_TRUE(mesh->uv[0].empty());
    EXPECT_TRUE(mesh->uv[1].empty());  // padded while merging, never set

    // With no colours in any source the list stays empty, and is not filled with white.
    std::vector<MorbleSkinnedSource> plain = {Source(MeshOf(3), {m}, {Bone(0)})};
    EXPECT_TRUE(BuildOne(plain)->colors.empty());
}

TEST(MorbleMeshCombiner, IndexWidthFollowsTheVertexCount) {
    const auto m = Mat("M");
    // With 65535 vertices the highest index is 65534, which fits in 16 bits. With 70000 it is
    // 69999, beyond the 65535 that 16 bits can hold.
    for (const auto& [count, format] : {std::pair{size_t{65535}, engine::IndexFormat::UInt16},
                                        std::pair{size_t{70000}, engine::IndexFormat::UInt32}}) {
        // Starting from zero vertices leaves normals and bone weights empty, and only the
        // positions are grown afterwards. The mesh so arrives without weights, as the check
        // further down needs.
        auto big = MeshOf(0);
        big->positions.assign(count, glm::vec3(0.f));
        // One triangle is enough, as long as it uses the last vertex and with it the highest
        // index.
        big->subMeshes = {engine::SubMesh{{0, 1, static_cast<uint32_t>(count - 1)}}};
        std::vector<MorbleSkinnedSource> sources = {Source(big, {m}, {Bone(0)})};
        const auto mesh = BuildOne(sources);
        ASSERT_TRUE(mesh);
        EXPECT_EQ(mesh->indexFormat, format) << count;
        EXPECT_EQ(mesh->boneWeights.size(), count);  // none given: every vertex on the first bone
        EXPECT_EQ(mesh->boneWeights.back(), BoneWeight::single(0));
    }
}

TEST(MorbleMeshCombiner, MirroredPartsReverseTrianglesAndFlipTangents) {
    const auto m = Mat("M");
    auto withTangents = MeshOf(3);
    withTangents->tangents.assign(3, glm::vec4(0, 0, 1, 1));
    std::vector<MorbleSkinnedSource> sources = {Source(withTangents, {m}, {Bone(0)}),
                                                Source(withTangents, {m}, {Bone(0)}),
                                                Source(MeshOf(3), {m}, {Bone(0)})};
    // A negative determinant marks a mirrored part: -1 here and -2 on the next line, so neither
    // the axis nor the size of the scale matters.
    sources[1].localToWorld = glm::scale(glm::mat4(1.f), glm::vec3(-1, 1, 1));
    sources[2].localToWorld = glm::scale(glm::mat4(1.f), glm::vec3(1, -2, 1));
    const auto mesh = BuildOne(sources);
    ASSERT_TRUE(mesh);
    // The last two corners of a mirrored triangle change places, which keeps its front side in
    // front. After the vertex offset, 3, 4, 5 becomes 3, 5, 4 and 6, 7, 8 becomes 6, 8, 7, while
    // the unmirrored first triangle stays as it was.
    EXPECT_EQ(mesh->subMeshes[0].indices, (std::vector<uint32_t>{0, 1, 2, 3, 5, 4, 6, 8, 7}));
    ASSERT_EQ(mesh->tangents.size(), 9u);
    EXPECT_EQ(mesh->tangents[0], glm::vec4(0, 0, 1, 1));
    // The direction lies along z, which a mirror in x leaves alone, so only the sign in w changes.
    EXPECT_EQ(mesh->tangents[3], glm::vec4(0, 0, 1, -1));
    EXPECT_EQ(mesh->tangents[6], glm::vec4(1, 0, 0, 1));  // mirrored without tangents

    std::vector<MorbleSkinnedSource> onlyMirroredBare = {Source(MeshOf(3), {m}, {Bone(0)})};
    onlyMirroredBare[0].localToWorld = glm::scale(glm::mat4(1.f), glm::vec3(-1, 1, 1));
    EXPECT_TRUE(BuildOne(onlyMirroredBare)->tangents.empty());  // padding alone adds no tangents
}

TEST(MorbleMeshCombiner, BonesAreSharedAndWeightsFollowTheGroupSlots) {
    const auto m = Mat("M");
    auto first = MeshOf(3);
    // The translations 1, 2 and 9 along x act as labels that show later whose bind pose was kept
    // for a bone.
    first->bindPoses = {glm::translate(glm::mat4(1.f), glm::vec3(1, 0, 0)),
                        glm::translate(glm::mat4(1.f), glm::vec3(2, 0, 0))};
    first->boneWeights = {BoneWeight::single(1), BoneWeight{{0, 1, 0, 0}, {0.5f, 0.5f, 0, 0}}};  // one short

    auto second = MeshOf(3);
    second->bindPoses = {glm::translate(glm::mat4(1.f), glm::vec3(9, 0, 0))};  // slot 0 only
    // One slot past the end of the ten bones, one below zero and one in range.
    second->boneWeights = {BoneWeight::single(12), BoneWeight::single(-3), BoneWeight::single(2)};

    std::vector<MorbleBone> tenBones{Bone(1)};  // shares Bone(1) with the first renderer
    for (int i = 2; i <= 10; ++i) tenBones.push_back(Bone(i));
    // The null slot gets no entry in the group. Bones 5 to 10 therefore close up to group slots 4
    // to 9, and the total is 2 + 8 and not 2 + 9.
    tenBones[3] = nullptr;  // a missing bone in slot 3

    std::vector<MorbleSkinnedSource> sources = {Source(first, {m}, {Bone(0), Bone(1)}), Source(second, {m}, tenBones)};
    std::vector<MorbleBone> bones;
    const auto mesh = BuildOne(sources, &bones);
    ASSERT_TRUE(mesh);
    ASSERT_EQ(bones.size(), 10u);  // 0, 1 and the second renderer's eight further bones
    EXPECT_EQ(bones[0], Bone(0));
    EXPECT_EQ(bones[1], Bone(1));
    EXPECT_EQ(bones[2], Bone(2));
    ASSERT_EQ(mesh->bindPoses.size(), 10u);
    // glm stores matrices by column, so [3].x is the translation along x. A 9 here would mean that
    // the second renderer's pose had replaced the first one's.
    EXPECT_EQ(mesh->bindPoses[1][3].x, 2.f);  // Bone(1) keeps the first renderer's bind pose
    EXPECT_EQ(mesh->bindPoses[2], glm::mat4(1.f));  // the second mesh has none for its slot 1

    const auto& w = mesh->boneWeights;
    ASSERT_EQ(w.size(), 6u);
    EXPECT_EQ(w[0].boneIndex[0], 1);
    EXPECT_EQ(w[1].boneIndex[1], 1);
    EXPECT_EQ(w[2], BoneWeight::single(0));  // past the first mesh's weights
    EXPECT_EQ(w[3].boneIndex[0], 9);         // slot 12 of ten reads slot 9, the group's bone 9
    EXPECT_EQ(bones[9], Bone(10));
    EXPECT_EQ(w[4].boneIndex[0], 1);         // slot -3 reads slot 0, the shared Bone(1)
    EXPECT_EQ(w[5].boneIndex[0], 3);  // slot 2 holds Bone(3), the group's fourth bone
    EXPECT_EQ(bones[3], Bone(3));
    EXPECT_EQ(w[3].weight[0], 1.f);
}
