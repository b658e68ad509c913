// The shipped catalogue and its models, read the way the game reads them.
#include <gtest/gtest.h>

#include <random>
#include <set>

#include "engine/log/Log.h"
#include "engine/resources/Resources.h"
#include "mixer/assets/MorbleModelCache.h"
#include "mixer/catalog/MorbleAttachPoints.h"
#include "mixer/catalog/MorbleCatalog.h"
#include "mixer/catalog/MorbleColorParser.h"
#include "mixer/catalog/MorblePartKeys.h"
#include "mixer/combiner/MorbleMeshCombiner.h"
#include "tests/support/TempDir.h"

using namespace Halvane::MorbleMixer3D;
using engine::LogCapture;
using engine::LogLevel;

namespace {

// The order carries no meaning in these tests, but the count does: the random genes draw an index
// modulo 9, and the shape and entry totals are built on nine classes.
const char* const Classes[] = {"Beast", "Bug", "Bird", "Plant", "Aquatic", "Reptile", "Mech", "Dawn", "Dusk"};
const char* const Clips[] = {"Idle", "Walk", "Run", "WalkCarryItem", "RunAttack", "AttackHead", "AttackCombo",
                             "LootItem"};

// Every test gets its own catalogue and an empty model cache, so nothing loaded or reported by one
// test can hide a problem in the next.
class ContentTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The root comes before the first read. If loading fails, the fatal assertion in SetUp
        // keeps the test body from running on an empty catalogue.
        engine::Resources::setRoot(testing_support::resourcesDir());
        auto loaded = MorbleCatalog::Load();
        ASSERT_TRUE(loaded);
        catalog = std::move(*loaded);
    }

    // The skinned mesh nodes under a template's top node.
    static std::vector<int> SkinnedNodes(const engine::GltfModel& model, int top) {
        // Only the presence of a mesh is tested here, so callers that need a skin check node.skin
        // themselves.
        std::vector<int> out;
        for (int n : model.subtree(top))
            if (model.nodes[static_cast<size_t>(n)].mesh >= 0) out.push_back(n);
        return out;
    }

    MorbleCatalog catalog;
    MorbleModelCache cache;
};

// What a build would hand the combiner: every skinned mesh of the body and of the parts hung
// at their joints, each instance with bones of its own.
struct Assembly {
    // Only the addresses of these chars count, as the identities of bones. Each instance has its
    // own allocation, which stays put when more instances are added, and the sources point into
    // it. The Assembly must therefore outlive every use of its bones.
    std::vector<std::unique_ptr<std::vector<char>>> boneTokens;
    std::vector<MorbleSkinnedSource> sources;
    int partsPlaced = 0;
};

void AddInstance(Assembly& out, const MorbleModelCache::Template& t, const glm::mat4& parentWorld, bool excluded) {
    const engine::GltfModel& model = *t.model;
    // One token for each node of the model, so a joint's node index picks its token directly. Two
    // instances of the same model get different tokens, so the combiner sees their bones as
    // separate.
    auto& tokens = *out.boneTokens.emplace_back(std::make_unique<std::vector<char>>(model.nodes.size()));
    const glm::mat4 topInverse = glm::inverse(model.worldMatrix(t.node)) * model.nodes[static_cast<size_t>(t.node)].local.matrix();
    for (int n : model.subtree(t.node)) {
        const engine::GltfNode& node = model.nodes[static_cast<size_t>(n)];
        // A template's tree also holds plain nodes such as joints, which give the combiner nothing
        // to merge.
        if (node.mesh < 0 || node.skin < 0) continue;
        const engine::GltfMesh& mesh = model.meshes[static_cast<size_t>(node.mesh)];
        MorbleSkinnedSource s;
        s.mesh = mesh.mesh;
        // A joint without a node becomes a null bone and is not left out, since the mesh's weights
        // refer to bones by slot number and later slots would otherwise shift.
        for (int joint : model.skins[static_cast<size_t>(node.skin)].joints)
            s.bones.push_back(joint >= 0 ? &tokens[static_cast<size_t>(joint)] : nullptr);
        s.rootBone = s.bones.empty() ? nullptr : s.bones[0];
        // Missing materials stay as null entries for the same reason: the position in the list
        // says which sub-mesh a material belongs to.
        for (int m : mesh.materials) s.materials.push_back(m >= 0 ? model.materials[static_cast<size_t>(m)] : nullptr);
        s.localToWorld = parentWorld * topInverse * model.worldMatrix(n);
        s.outlineExcluded = excluded;
        out.sources.push_back(std::move(s));
    }
}

// Places the body first and then each part's models at the joints of that body. Whatever cannot be
// resolved or found is skipped without an error, so callers have to look at partsPlaced to know
// that a character is whole. Without a body or its template the result is empty.
Assembly Assemble(MorbleCatalog& catalog, MorbleModelCache& cache, const MorbleDescriptor& d) {
    Assembly out;
    const MorbleBodyData* body = catalog.FindBody(d.body);
    if (!body) return out;
    const auto bodyTemplate = cache.FindTemplate(body->prefab);
    if (!bodyTemplate) return out;
    AddInstance(out, bodyTemplate, glm::mat4(1.f), false);
    for (const MorblePartDescriptor& part : d.parts) {
        const MorblePartEntry* entry = nullptr;
        int32_t skin = 0, level = 0;
        if (!catalog.TryResolvePart(part, entry, skin, level)) continue;
        // Eyes and mouths are flagged as outline-excluded, which makes them a second group in the
        // plan.
        const bool excluded = part.type == MorblePartType::Eye || part.type == MorblePartType::Mouth;
        // A part can have several rigs, such as a left and a right eye, and each becomes an
        // instance of its own. partsPlaced counts these instances and not the descriptor's parts,
        // so six parts can give eight.
        for (const MorbleRigData& rig : *entry->rigs) {
            const int joint = bodyTemplate.model->findNode("Root_" + std::string(ToString(rig.type)) + "_JNT");
            const auto t = cache.FindTemplate(rig.prefab);
            if (joint < 0 || !t) continue;
            AddInstance(out, t, bodyTemplate.model->worldMatrix(joint), excluded);
            ++out.partsPlaced;
        }
    }
    return out;
}

}  // namespace

TEST_F(ContentTest, ColourTableCoversEveryVariantWithReadableColours) {
    LogCapture log;
    // Both ends are included, which makes 49 colours, 0 to 48.
    for (int32_t index = 0; index <= 48; ++index) {
        const MorbleColorVariant* c = catalog.FindColor(index);
        ASSERT_NE(c, nullptr) << index;
        // The parsed colours are dropped, as this test goes by the warnings logged while reading
        // them. That is why the capture is opened before the loop.
        MorbleColorParser::ParseCatalogColor(c->primary1);
        MorbleColorParser::ParseCatalogColor(c->primary2);
    }
    EXPECT_EQ(log.count(LogLevel::Warning), 0u);
    EXPECT_EQ(catalog.FindColor(48)->key, "frosty");
}

TEST_F(ContentTest, EveryBodyCarriesTheRigAndItsClips) {
    for (int b = 0; b < MorbleBodyTypeCount; ++b) {
        const auto type = static_cast<MorbleBodyType>(b);
        SCOPED_TRACE(ToString(type));
        const MorbleBodyData* body = catalog.FindBody(type);
        ASSERT_NE(body, nullptr);
        const auto t = cache.FindTemplate(body->prefab);
        ASSERT_TRUE(t);
        // Collects the rig names found under the body's top node, so that each rig type can be
        // looked up by name, whichever node carries it.
        std::set<std::string> rigs;
        for (int n : t.model->subtree(t.node))
            if (const auto rig = MorbleAttachPoints::RigText(t.model->nodes[static_cast<size_t>(n)].name))
                rigs.emplace(*rig);
        for (int r = 0; r < MorbleRigTypeCount; ++r)
            EXPECT_TRUE(rigs.count(std::string(ToString(static_cast<MorbleRigType>(r)))));
        EXPECT_TRUE(rigs.count("Weapon_R"));
        EXPECT_TRUE(rigs.count("Weapon_L"));

        // Clips are bound to this body's own skeleton, so a joint that a clip drives and the body
        // lacks shows as a negative index.
        const engine::Skeleton skeleton = t.model->toSkeleton(t.node);
        for (const char* name : Clips) {
            const MorbleAnimationData* data = body->FindAnimation(name);
            ASSERT_NE(data, nullptr) << name;
            const auto clip = cache.FindClip(data->clip);
            ASSERT_TRUE(clip) << name;
            EXPECT_GT(clip->length(), 0.f);
            for (int joint : clip->bind(skeleton)) EXPECT_GE(joint, 0) << name;
        }
        // The body is a single skinned mesh, which the bone count of the merged character further
        // down relies on.
        ASSERT_EQ(SkinnedNodes(*t.model, t.node).size(), 1u);
    }
}

TEST_F(ContentTest, EveryPartModelIsASkinnedMeshOnItsOwnBone) {
    size_t templates = 0;
    for (const MorblePartEntry& entry : catalog._parts) {
        SCOPED_TRACE(entry.name);
        ASSERT_TRUE(entry.rigs);
        ASSERT_FALSE(entry.rigs->empty());
        for (const MorbleRigData& rig : *entry.rigs) {
            const auto t = cache.FindTemplate(rig.prefab);
            ASSERT_TRUE(t) << rig.prefab.node;
            const auto skinned = SkinnedNodes(*t.model, t.node);
            ASSERT_EQ(skinned.size(), 1u);
            const engine::GltfNode& node = t.model->nodes[static_cast<size_t>(skinned[0])];
            ASSERT_GE(node.skin, 0);
            const auto& joints = t.model->skins[static_cast<size_t>(node.skin)].joints;
            // One joint per part model is what lets a merged group's bones be counted as the
            // body's own plus one for each part placed.
            ASSERT_EQ(joints.size(), 1u);
            const auto subtree = t.model->subtree(t.node);
            EXPECT_NE(std::find(subtree.begin(), subtree.end(), joints[0]), subtree.end());  // its own bone
            const engine::GltfMesh& mesh = t.model->meshes[static_cast<size_t>(node.mesh)];
            std::string why;
            EXPECT_TRUE(mesh.mesh->validate(&why)) << why;
            // A mesh without a colour for each vertex would be padded with white in the merge, and
            // its own colouring would be lost.
            EXPECT_EQ(mesh.mesh->colors.size(), mesh.mesh->vertexCount());
            for (int m : mesh.materials) {
                ASSERT_GE(m, 0);
                const auto& material = *t.model->materials[static_cast<size_t>(m)];
                EXPECT_TRUE(material.name() == "Morble_Skin" || material.name() == "Morble_Detail") << material.name();
                // The skin material must carry both colours by name. The detail material is under
                // no such demand.
                if (material.name() == "Morble_Skin") {
                    EXPECT_TRUE(material.color("_PrimaryColor") && material.color("_SecondaryColor"));
                }
            }
            ++templates;
        }
    }
    // Counts rig models and not parts. It also keeps the test from passing on an empty or
    // shortened catalogue, where the loop would check little or nothing.
    EXPECT_GT(templates, 200u);
}

TEST_F(ContentTest, EveryClassHasEveryPartInTwoVariantsWithItsOwnSilhouette) {
    for (const char* part : {"Eye", "Mouth", "Ear", "Horn", "Back", "Tail"}) {
        const MorblePartType type = *ParseMorblePartType(part);
        // Holds one fingerprint per class, and a set drops equal ones. Two classes with the same
        // shape would leave 8 entries instead of 9.
        std::set<std::pair<size_t, std::string>> shapes;
        for (const char* cls : Classes) {
            for (int variant = 0; variant < 2; ++variant)
                EXPECT_TRUE(catalog.HasPart(cls, variant, 0, 1, type)) << cls << variant << part;
            // Variant 0 of each class: its vertex count and size tell it from the other classes.
            const MorblePartEntry* entry = nullptr;
            int32_t skin = 0, level = 0;
            // The descriptor's fields are type, skin, class, variant and level, so this asks for
            // skin 0 and level 1 of variant 0.
            ASSERT_TRUE(catalog.TryResolvePart({type, 0, cls, 0, 1}, entry, skin, level));
            const auto t = cache.FindTemplate((*entry->rigs)[0].prefab);
            const auto& mesh = *t.model->meshes[static_cast<size_t>(
                t.model->nodes[static_cast<size_t>(SkinnedNodes(*t.model, t.node)[0])].mesh)].mesh;
            const glm::vec3 size = mesh.bounds.size();
            char text[64];
            // Sizes are compared as text with two decimals, so float noise cannot make equal
            // shapes look different: 0.301 and 0.299 both read 0.30. Shapes that close count as
            // different only if their vertex counts differ.
            std::snprintf(text, sizeof text, "%.2f %.2f %.2f", size.x, size.y, size.z);
            shapes.emplace(mesh.vertexCount(), text);
        }
        EXPECT_EQ(shapes.size(), 9u) << part;
    }
}

TEST_F(ContentTest, SkinsLevelsAndAddOnsReferToWhatExists) {
    // Skin 1 and level 2 exist for variant 0, and resolve through the fallbacks from further up.
    const MorblePartEntry* entry = nullptr;
    int32_t skin = 0, level = 0;
    // Skin 1 is kept and the level drops from 6 to 1, without stopping at level 2.
    ASSERT_TRUE(catalog.TryResolvePart({MorblePartType::Horn, 1, "Dawn", 0, 6}, entry, skin, level));
    EXPECT_EQ(entry->name, "S01_Dawn00_L1_Horn");
    // The other way round: level 2 is kept, and the unknown skin 4 becomes skin 0.
    ASSERT_TRUE(catalog.TryResolvePart({MorblePartType::Tail, 4, "Mech", 0, 2}, entry, skin, level));
    EXPECT_EQ(entry->name, "S00_Mech00_L2_Tail");
    // Variant 1 has neither, so skin 9 and level 3 both fall back, while the variant itself is
    // kept.
    ASSERT_TRUE(catalog.TryResolvePart({MorblePartType::Ear, 9, "Bird", 1, 3}, entry, skin, level));
    EXPECT_EQ(entry->name, "S00_Bird01_L1_Ear");

    ASSERT_FALSE(catalog._addons.empty());
    for (const MorbleAddonEntry& addon : catalog._addons) {
        SCOPED_TRACE(addon.name);
        // "<class>-<part>-<variant>-S<skin>-LV<level>/<rig>" names a placed rig of a catalogued part.
        const auto slash = addon.name.find('/');
        ASSERT_NE(slash, std::string::npos);
        const auto rig = ParseMorbleRigType(addon.name.substr(slash + 1));
        ASSERT_TRUE(rig);
        bool placed = false;
        // Compares the rig after the slash and the class before the first dash, which is looked
        // for inside the part's name: "Beast" is found in a name such as S00_Beast00_L1_Eye.
        for (const MorblePartEntry& p : catalog._parts)
            for (const MorbleRigData& r : *p.rigs)
                if (r.type == *rig && p.name.find(addon.name.substr(0, addon.name.find('-'))) != std::string::npos)
                    placed = true;
        EXPECT_TRUE(placed);
        for (const auto& m : addon.materials) EXPECT_TRUE(m.material);
        for (const auto& prefab : addon.prefabs) EXPECT_TRUE(cache.FindTemplate(prefab));
    }
    EXPECT_TRUE(catalog.FindAddon(MorblePartKeys::AddonKey("Beast", MorbleRigType::Horn_M, 0, 0, 2)));
}

TEST_F(ContentTest, KnownAndRandomGenesBuildWholeCharactersThatMerge) {
    // 16 + 1 + 111 makes 128 hex digits after the prefix, that is 512 bits.
    const MorbleDescriptor frosty = MorbleDescriptor::FromGenes("0x" + std::string(16, '0') + "8" + std::string(111, '0'));
    Assembly a = Assemble(catalog, cache, frosty);
    EXPECT_EQ(a.partsPlaced, 8);  // two eyes, a mouth, two ears, a horn, a back and a tail
    const MorbleCombinePlan plan = MorbleMeshCombiner::CombineSources(a.sources);
    ASSERT_EQ(plan.groups.size(), 2u);
    EXPECT_EQ(plan.groups[0].rendererName, "MorbleMergedRenderer_0");
    EXPECT_EQ(plan.groups[1].rendererName, "MorbleMergedRenderer_Excluded");
    EXPECT_EQ(plan.groups[0].bones.size(), 8u + 5u);  // the body's deforming joints and one per part
    // Two eyes and a mouth with a joint each. No joint of the body appears, because a group lists
    // only the bones of its own sources.
    EXPECT_EQ(plan.groups[1].bones.size(), 3u);
    EXPECT_TRUE(plan.keptSources.empty());
    EXPECT_EQ(plan.removedSources.size(), a.sources.size());
    size_t vertices = 0;
    // The merge must neither drop nor repeat a vertex, so the sources' total has to come back as
    // the sum of the two groups.
    for (const auto& s : a.sources) vertices += s.mesh->vertexCount();
    EXPECT_EQ(plan.groups[0].Mesh->vertexCount() + plan.groups[1].Mesh->vertexCount(), vertices);
    for (const auto& g : plan.groups) {
        std::string why;
        EXPECT_TRUE(g.Mesh->validate(&why)) << why;
        EXPECT_EQ(g.Mesh->subMeshes.size(), g.materials.size());
    }

    // Genes whose parts use catalogued variants build every part, on every body.
    std::mt19937 rng(7);
    for (int round = 0; round < 40; ++round) {
        MorbleDescriptor d;
        d.body = static_cast<MorbleBodyType>(rng() % MorbleBodyTypeCount);
        // The range 0 to 48 includes the Frosty colour, so the body decoded from the genes can
        // differ from the one drawn above.
        d.colorVariant = static_cast<int32_t>(rng() % 49);
        // Values inside braces are evaluated from left to right, so the draws keep their order
        // with every compiler. Skin 2 and level 3 can come up, and these go through the
        // catalogue's fallbacks.
        for (MorblePartType type : MorbleDescriptor::GenesMorblePartTypes)
            d.parts.push_back({type, static_cast<int32_t>(rng() % 3), Classes[rng() % 9],
                               static_cast<int32_t>(rng() % 2), static_cast<int32_t>(1 + rng() % 3)});
        // The character is built from the decoded genes and not from d, which puts encoding and
        // decoding under test as well.
        const MorbleDescriptor decoded = MorbleDescriptor::FromGenes(d.ToGenes());
        LogCapture log;
        const Assembly built = Assemble(catalog, cache, decoded);
        // Six part types with at least one model each. Paired parts raise the number, so this is a
        // lower bound, and the genes are printed to allow a rerun of a failing character.
        EXPECT_GE(built.partsPlaced, 6) << d.ToGenes();
        EXPECT_EQ(log.count(LogLevel::Warning), 0u);
        EXPECT_TRUE(MorbleMeshCombiner::CombineSources(built.sources).keptSources.empty());
    }
}

TEST_F(ContentTest, EveryClassVariantPartSkinAndLevelOfTheGenesResolvesToAModel) {
    // The class names a gene can carry, and none for the class numbers without a name.
    std::vector<std::string> classes(std::begin(Classes), std::end(Classes));
    classes.emplace_back();
    const MorbleBodyData* body = catalog.FindBody(MorbleBodyType::Normal);
    ASSERT_NE(body, nullptr);
    const auto bodyTemplate = cache.FindTemplate(body->prefab);
    ASSERT_TRUE(bodyTemplate);
    std::set<const MorblePartEntry*> checked;
    std::set<std::string> models;
    for (const std::string& cls : classes)
        for (int32_t variant = 0; variant < 256; ++variant)
            for (MorblePartType type : MorbleDescriptor::GenesMorblePartTypes)
                for (int32_t level = 1; level <= 8; ++level)
                    for (int32_t skin : {0, 1, 2, 300, 511}) {
                        // Five skins stand for the range 0 to 511: the low ones, one from the
                        // middle and the last. That makes 10 * 256 * 6 * 8 * 5 = 614400 lookups,
                        // each of which has to find an entry.
                        const MorblePartEntry* entry = nullptr;
                        int32_t s = 0, l = 0;
                        ASSERT_TRUE(catalog.TryResolvePart({type, skin, cls, variant, level}, entry, s, l))
                            << MorblePartKeys::PartKey(skin, cls, variant, level, type);
                        // Fallbacks lead many lookups to the same entry, so the costlier model
                        // checks run just once for each, told apart by address.
                        if (!checked.insert(entry).second) continue;
                        ASSERT_TRUE(entry->rigs && !entry->rigs->empty()) << entry->name;
                        for (const MorbleRigData& rig : *entry->rigs) {
                            EXPECT_EQ(MorbleRigTypeExtensions::ToMorblePartType(rig.type), type) << entry->name;
                            // Assemble looks for a joint of this same name and skips the model
                            // when there is none, so a missing joint would otherwise go unseen.
                            EXPECT_GE(bodyTemplate.model->findNode("Root_" + std::string(ToString(rig.type)) + "_JNT"), 0);
                            const auto t = cache.FindTemplate(rig.prefab);
                            ASSERT_TRUE(t) << entry->name << " " << rig.prefab.node;
                            ASSERT_EQ(SkinnedNodes(*t.model, t.node).size(), 1u) << rig.prefab.node;
                            models.insert(rig.prefab.model + "#" + rig.prefab.node);
                        }
                    }
    // 15360 + 54 + 18 = 15432 distinct entries. The number is exact, so adding or removing
    // catalogue entries that these lookups reach means changing it too.
    EXPECT_EQ(checked.size(), 10u * 256u * 6u + 9u * 6u + 9u * 2u);  // and skin 1 and level 2 of variant 0
    // Variants share a few designs per class and part: no class and part has only one.
    EXPECT_GE(models.size(), 9u * 6u * 6u);
}

TEST(MorbleModelCache, ReportsWhatIsMissingOnce) {
    engine::Resources::setRoot(testing_support::resourcesDir());
    MorbleModelCache cache;
    LogCapture log;
    // Each request is made twice to show that a miss is remembered: six failing calls leave just
    // three messages, a warning each for the template and the clip and an error for the model.
    EXPECT_FALSE(cache.FindTemplate({"Models/Morbles/Parts/Beast", "Beast99_Eye_L"}));
    EXPECT_FALSE(cache.FindTemplate({"Models/Morbles/Parts/Beast", "Beast99_Eye_L"}));
    EXPECT_FALSE(cache.FindClip({"Models/Morbles/Rig/MorbleRig", "Swim"}));
    EXPECT_FALSE(cache.FindClip({"Models/Morbles/Rig/MorbleRig", "Swim"}));
    EXPECT_FALSE(cache.Model("Models/Morbles/Nowhere"));
    EXPECT_FALSE(cache.Model("Models/Morbles/Nowhere"));
    EXPECT_EQ(log.count(LogLevel::Warning), 2u);
    EXPECT_EQ(log.count(LogLevel::Error), 1u);
    // Asking again returns the same model and does not load a second copy.
    EXPECT_EQ(cache.Model("Models/Morbles/Rig/MorbleRig"), cache.Model("Models/Morbles/Rig/MorbleRig"));
    // An empty reference gives no template. It comes after the message counts, so they do not
    // cover whether it logs anything.
    EXPECT_FALSE(cache.FindTemplate({}));
}
