// Building Morbles from the catalogue into scene objects.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <regex>
#include <set>

#include "engine/log/Log.h"
#include "engine/render3d/Renderer.h"
#include "engine/render3d/SkinnedMeshRenderer.h"
#include "mixer/catalog/MorbleColorParser.h"
#include "mixer/catalog/MorblePartKeys.h"
#include "mixer/factory/MorbleOwnedAssets.h"
#include "tests/mixer/factory/MixerFixture.h"

using namespace mixer_tests;
using engine::GameObject;
using engine::LogCapture;
using engine::LogLevel;

namespace {

class FactoryTest : public MixerFixture {};

// Describes a Morble with one "Beast" part for each gene part type. The tests rely on its
// first-level parts without a skin, whose instances carry names such as S00_Beast00_L1_Eye_Eye_L.
MorbleDescriptor Beast(MorbleBodyType body = MorbleBodyType::Normal, int32_t color = 999) {
    MorbleDescriptor d;
    d.body = body;
    d.colorVariant = color;  // 999 has no colour entry: materials stay shared
    // The fields are type, skin, class name, variant and level, in that order. Skin 0, variant 0
    // and level 1 become S00, Beast00 and L1 in the part key.
    for (MorblePartType type : MorbleDescriptor::GenesMorblePartTypes) d.parts.push_back({type, 0, "Beast", 0, 1});
    return d;
}

std::vector<engine::Renderer*> Renderers(GameObject& root) { return root.getAllInChildren<engine::Renderer>(true); }

// Model path and node name of an add-on. The built object takes the node name, so the tests find
// it as Addon_Sparkle.
const MorbleTemplateRef Sparkle{"Models/Morbles/Addons/MorbleAddons", "Addon_Sparkle"};

}  // namespace

TEST_F(FactoryTest, HangsEveryPartModelFromItsJointUnderTheBody) {
    auto factory = Factory();
    // Options are passed explicitly because a null pointer would leave merging to
    // MorbleCharacter3D::DefaultCombineMeshes.
    const MorbleInstantiationParams separate = Options(false);
    // The capture has to exist before Build runs, or the count below would miss its messages.
    LogCapture log;
    const auto result = factory->Build(MorbleDescriptor::FromGenes(FrostyGenes), &separate);
    GameObject* root = result.root.lock();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->name(), "Body_Frosty");
    EXPECT_EQ(root->parent(), nullptr);
    EXPECT_EQ(log.count(LogLevel::Warning) + log.count(LogLevel::Error), 0u);

    // An instance is named after its part key plus its rig: S00_Beast00_L1_Eye with rig Eye_L
    // gives S00_Beast00_L1_Eye_Eye_L. Eyes and ears have two rigs and the other four types one, so
    // six parts give eight rows.
    const std::pair<const char*, const char*> placed[] = {
        {"S00_Beast00_L1_Eye_Eye_L", "Root_Eye_L_JNT"},   {"S00_Beast00_L1_Eye_Eye_R", "Root_Eye_R_JNT"},
        {"S00_Beast00_L1_Mouth_Mouth_M", "Root_Mouth_M_JNT"}, {"S00_Beast00_L1_Ear_Ear_L", "Root_Ear_L_JNT"},
        {"S00_Beast00_L1_Ear_Ear_R", "Root_Ear_R_JNT"},   {"S00_Beast00_L1_Horn_Horn_M", "Root_Horn_M_JNT"},
        {"S00_Beast00_L1_Back_Back_M", "Root_Back_M_JNT"}, {"S00_Beast00_L1_Tail_Tail_M", "Root_Tail_M_JNT"}};
    for (const auto& [part, joint] : placed) {
        SCOPED_TRACE(part);
        GameObject* instance = root->findDeep(part);
        ASSERT_NE(instance, nullptr);
        ASSERT_NE(instance->parent(), nullptr);
        EXPECT_EQ(instance->parent()->name(), joint);
        // Finding the object is not enough: a skinned renderer in it shows that the model itself
        // was instantiated, not just an empty node.
        EXPECT_NE(instance->getInChildren<engine::SkinnedMeshRenderer>(), nullptr);
    }
    ASSERT_NE(result.rightWeaponAttachPoint.lock(), nullptr);
    EXPECT_EQ(result.rightWeaponAttachPoint.lock()->gameObject().name(), "Root_Weapon_R_JNT");
    EXPECT_EQ(result.leftWeaponAttachPoint.lock()->gameObject().name(), "Root_Weapon_L_JNT");
    ASSERT_TRUE(result.bodyData);
    EXPECT_EQ(result.bodyData->prefab.node, "Body_Frosty");

    // Without merging, the eye and mouth models are the ones kept off the outline.
    std::set<std::string> excluded;
    // Names are collected in a set, so the order in which the factory lists the parts does not
    // matter here.
    for (const auto& h : result.outlineExcludedParts) excluded.insert(h.lock()->name());
    EXPECT_EQ(excluded, (std::set<std::string>{"S00_Beast00_L1_Eye_Eye_L", "S00_Beast00_L1_Eye_Eye_R",
                                               "S00_Beast00_L1_Mouth_Mouth_M"}));
    // Only merging creates meshes for the character; a separate build draws with the meshes of the
    // models.
    EXPECT_TRUE(result.ownedMeshes.empty());
    // These genes describe a Morble the factory can build as it stands, so the descriptor comes
    // back equal to the one passed in.
    EXPECT_EQ(result.coercedDescriptor, MorbleDescriptor::FromGenes(FrostyGenes));
    EXPECT_FALSE(result.mergedParams.combineMeshes);
}

TEST_F(FactoryTest, RecoloursThroughClonesAndNeverTheSharedMaterials) {
    auto factory = Factory();
    const MorbleInstantiationParams separate = Options(false);
    const MorbleDescriptor frosty = MorbleDescriptor::FromGenes(FrostyGenes);
    // The expected colours come from the factory's own catalogue entry, so the test follows the
    // catalogue instead of repeating its values. primary1 ends up in _PrimaryColor and primary2 in
    // _SecondaryColor.
    const MorbleColorVariant* colour = factory->Catalog().FindColor(frosty.colorVariant);
    ASSERT_NE(colour, nullptr);
    const glm::vec4 primary = MorbleColorParser::ParseCatalogColor(colour->primary1);
    const glm::vec4 secondary = MorbleColorParser::ParseCatalogColor(colour->primary2);

    const auto first = factory->Build(frosty, &separate);
    GameObject* root = first.root.lock();
    ASSERT_NE(root, nullptr);
    // The set drops repeated pointers, so equal sizes mean that no clone is listed twice.
    const std::set<std::shared_ptr<engine::Material>> owned(first.ownedMaterials.begin(), first.ownedMaterials.end());
    EXPECT_EQ(owned.size(), first.ownedMaterials.size());
    std::set<std::shared_ptr<engine::Material>> used;
    for (engine::Renderer* r : Renderers(*root)) {
        // Only the first slot of each renderer is read here; the next test covers the remaining
        // slots.
        const auto m = r->sharedMaterial();
        ASSERT_TRUE(m);
        used.insert(m);
        // color() gives an optional. An empty one is unequal to a colour, so a material lacking
        // the property fails here as well.
        EXPECT_EQ(m->color("_PrimaryColor"), primary) << m->name();
        EXPECT_EQ(m->color("_SecondaryColor"), secondary) << m->name();
    }
    EXPECT_EQ(used, owned);  // every clone is drawn, and every first slot uses one

    // The models' own materials keep their colours; a second build makes clones of its own.
    for (const char* model : {"Models/Morbles/Bodies/Body_Frosty", "Models/Morbles/Parts/Beast"})
        for (const auto& shared : factory->Models().Model(model)->materials) {
            // Pointers are compared, not contents: a shared material among the clones would mean
            // that recolouring had written to every user of the model.
            EXPECT_EQ(owned.count(shared), 0u);
            // Materials without this property are passed over. Where it exists it must still be
            // white, although a recoloured Morble has just been built from the same model.
            if (shared->color("_PrimaryColor")) {
                EXPECT_EQ(*shared->color("_PrimaryColor"), glm::vec4(1.f)) << model;
            }
        }
    // The first Morble still exists at this point, so its clones are alive and a reused one would
    // show up as the same pointer.
    const auto second = factory->Build(frosty, &separate);
    for (const auto& m : second.ownedMaterials) EXPECT_EQ(owned.count(m), 0u);
    EXPECT_EQ(second.ownedMaterials.size(), first.ownedMaterials.size());
    EXPECT_NE(root->get<MorbleOwnedAssets>(), nullptr);

    // A colour variant without an entry leaves the shared materials in place.
    const auto plain = factory->Build(Beast(MorbleBodyType::Frosty, 999), &separate);
    // With no colour to apply there is nothing to clone, so the character owns no materials.
    EXPECT_TRUE(plain.ownedMaterials.empty());
    const auto& bodyMaterials = factory->Models().Model("Models/Morbles/Bodies/Body_Frosty")->materials;
    // The renderer must hold one of the pointers in the model's own list. An equal copy would not
    // be found there.
    const auto bodyMaterial = plain.root.lock()->find("Body_Frosty_Mesh")->get<engine::Renderer>()->sharedMaterial();
    EXPECT_NE(std::find(bodyMaterials.begin(), bodyMaterials.end(), bodyMaterial), bodyMaterials.end());
}

TEST_F(FactoryTest, ACharacterHasOneClonePerMaterialNameOnEverySlot) {
    auto factory = Factory();
    // Both modes must give the same two clones, since merging may regroup the meshes but must not
    // multiply the materials.
    for (const bool merged : {false, true}) {
        SCOPED_TRACE(merged ? "merged" : "separate");
        const MorbleInstantiationParams options = Options(merged);
        const auto result = factory->Build(MorbleDescriptor::FromGenes(FrostyGenes), &options);
        GameObject* root = result.root.lock();
        ASSERT_NE(root, nullptr);
        // Flush comes before the renderers are read, so those replaced by merging are gone and
        // only the ones still in use are counted.
        Flush();

        // Counts clones by name. Body and parts come from different models, so cloning per model
        // or per renderer could give a name the count 2 and fail the comparison.
        std::map<std::string, size_t> perName;
        for (const auto& m : result.ownedMaterials) ++perName[m->name()];
        EXPECT_EQ(perName, (std::map<std::string, size_t>{{"Morble_Detail", 1}, {"Morble_Skin", 1}}));

        // Every slot, not only the first, draws with one of them.
        const std::set<std::shared_ptr<engine::Material>> owned(result.ownedMaterials.begin(),
                                                                result.ownedMaterials.end());
        size_t slots = 0;
        for (engine::Renderer* r : Renderers(*root))
            for (const auto& m : r->sharedMaterials()) {
                ++slots;
                EXPECT_EQ(owned.count(m), 1u) << r->gameObject().name();
            }
        // More slots than clones proves that clones are shared: with two clones, at least three
        // slots must draw with them.
        EXPECT_GT(slots, owned.size());
        if (merged) {
            for (const char* name : {"MorbleMergedRenderer_0", "MorbleMergedRenderer_Excluded"}) {
                const GameObject* object = root->find(name);
                ASSERT_NE(object, nullptr) << name;
                // The character has two materials, so a merged renderer with more than two slots
                // would be repeating one of them.
                EXPECT_LE(object->get<engine::Renderer>()->sharedMaterials().size(), 2u) << name;
            }
        }
    }
}

TEST_F(FactoryTest, AMissingBodyBuildsNothingAndLeavesNoObjectBehind) {
    // Each case damages the catalogue in one way through edit, which is handed to Factory, and
    // names the error that the build must log.
    struct Case {
        const char* what;
        std::function<void(MorbleCatalog&)> edit;
        const char* error;
    };
    const Case cases[] = {
        {"no entry",
         [](MorbleCatalog& c) {
             // Removes the Sumo entry itself, so the lookup by body type fails before a template
             // is considered.
             std::erase_if(c._bodies, [](const MorbleBodyEntry& b) { return b.type == MorbleBodyType::Sumo; });
         },
         "[MorbleFactory] Cannot find body Sumo."},
        {"no template",
         [](MorbleCatalog& c) {
             // The entry stays but its template reference is emptied, which is reported
             // differently from a missing entry.
             for (auto& b : c._bodies)
                 if (b.type == MorbleBodyType::Sumo) b.data->prefab = {};
         },
         "[MorbleFactory] Body prefab for Sumo is missing."},
        {"template not in its model",
         [](MorbleCatalog& c) {
             // The model path remains valid and only the node name is wrong. The error is the same
             // as for an empty reference.
             for (auto& b : c._bodies)
                 if (b.type == MorbleBodyType::Sumo) b.data->prefab.node = "Nowhere";
         },
         "[MorbleFactory] Body prefab for Sumo is missing."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto factory = Factory(c.edit);
        // Counted before the build and compared afterwards, so a root created before the failure
        // and then left in the scene would be noticed.
        const size_t before = SceneRoots();
        LogCapture log;
        const auto result = factory->Build(Beast(MorbleBodyType::Sumo), nullptr);
        EXPECT_FALSE(result.root);
        EXPECT_TRUE(result.ownedMaterials.empty());
        EXPECT_TRUE(result.outlineExcludedParts.empty());
        EXPECT_TRUE(log.contains(LogLevel::Error, c.error));
        EXPECT_EQ(SceneRoots(), before);
        // FromGenes takes no factory argument, so the one with the damaged catalogue has to be
        // made the default before the call below.
        MorbleFactory::SetDefault(factory);
        // The failure must also reach callers of the character class, as a null character instead
        // of one without a body.
        EXPECT_EQ(MorbleCharacter3D::FromGenes(Beast(MorbleBodyType::Sumo).ToGenes()), nullptr);
    }
}

TEST_F(FactoryTest, PartsThatCannotBePlacedAreSkippedAndTheRestIsBuilt) {
    // A body without joints: no rig finds its attach point.
    auto jointless = Factory([](MorbleCatalog& c) {
        // Gives the Normal body the template of a back part, a valid model with none of the joints
        // that the rigs look for. Beast() uses Normal unless told otherwise.
        for (auto& b : c._bodies)
            if (b.type == MorbleBodyType::Normal) b.data->prefab = {"Models/Morbles/Parts/Beast", "Beast00_Back_M"};
    });
    MorbleDescriptor d = Beast();
    // A seventh part with no asset: skin 3, variant 7, level 2. It is dropped with a warning
    // before any rig is looked at, so it adds nothing to the error count below.
    d.parts.push_back({MorblePartType::Horn, 3, "Nope", 7, 2});
    LogCapture log;
    const auto result = jointless->Build(d, nullptr);
    ASSERT_TRUE(result.root);
    EXPECT_TRUE(log.contains(LogLevel::Warning, "[MorbleFactory] No asset for Nope07 Horn (skin=3, level=2). Part skipped."));
    EXPECT_TRUE(log.contains(LogLevel::Error, "[MorbleFactory] Cannot find attach point for Eye_L."));
    EXPECT_TRUE(log.contains(LogLevel::Error, "[MorbleFactory] Cannot find attach point for Tail_M."));
    // Two eyes, two ears, and one rig each for mouth, horn, back and tail make eight.
    EXPECT_EQ(log.count(LogLevel::Error), 8u);  // every rig of the six parts
    // The one renderer left belongs to the body, as none of the parts found a place.
    EXPECT_EQ(Renderers(*result.root.lock()).size(), 1u);
    EXPECT_FALSE(result.rightWeaponAttachPoint);
    // Eyes and mouth are what gets excluded, and neither was placed.
    EXPECT_TRUE(result.outlineExcludedParts.empty());
}

TEST_F(FactoryTest, LayerOverridesMoveAPartsModelsButNotItsAddOns) {
    // Registers an add-on for the left eye of Beast at level 1, with no materials and Sparkle as
    // its one model.
    auto factory = Factory([](MorbleCatalog& c) {
        c._addons.push_back({MorblePartKeys::AddonKey("Beast", MorbleRigType::Eye_L, 0, 0, 1), {}, {Sparkle}});
    });
    MorbleInstantiationParams options = Options(false);
    // The override goes by part type, so this one entry has to reach both eye rigs.
    options.partLayerOverrides.push_back({MorblePartType::Eye, 5});
    const auto result = factory->Build(Beast(), &options);
    GameObject* root = result.root.lock();
    ASSERT_NE(root, nullptr);
    // The whole subtree is checked, since the layer must reach the nodes below the instance too.
    for (const char* eye : {"S00_Beast00_L1_Eye_Eye_L", "S00_Beast00_L1_Eye_Eye_R"})
        ForEach(*root->findDeep(eye), [](GameObject& o) { EXPECT_EQ(o.layer(), 5) << o.name(); });
    EXPECT_EQ(root->findDeep("S00_Beast00_L1_Mouth_Mouth_M")->layer(), 0);
    GameObject* sparkle = root->findDeep("Addon_Sparkle");
    ASSERT_NE(sparkle, nullptr);
    // The add-on hangs from the joint beside the eye model, not beneath it, so it is outside the
    // subtree whose layer was changed.
    EXPECT_EQ(sparkle->parent()->name(), "Root_Eye_L_JNT");
    ForEach(*sparkle, [](GameObject& o) { EXPECT_EQ(o.layer(), 0); });
    EXPECT_EQ(root->layer(), 0);
}

TEST_F(FactoryTest, AddOnsPickTheirMaterialAndPlaceTheirModelsOncePerRig) {
    // Both materials use the same shader and differ as objects, so the comparison below can tell
    // which one was picked.
    auto gold = std::make_shared<engine::Material>("Gold", "Morble/Shiny");
    auto chrome = std::make_shared<engine::Material>("Chrome", "Morble/Shiny");
    struct Case {
        const char* what;
        std::vector<MorbleAddonMaterial> materials;
        std::shared_ptr<engine::Material> expected;  // none: the model's own material stays
    };
    // A lone material applies whatever its name. Among several, the one named after the rig's
    // template node wins, here Beast00_Eye_L. If that one is null or no name fits, the model keeps
    // its material.
    const Case cases[] = {
        {"the only one", {{"anything", gold}}, gold},
        {"named like the template", {{"Beast00_Eye_R", chrome}, {"Beast00_Eye_L", gold}}, gold},
        {"named like the template but unset", {{"Beast00_Eye_L", nullptr}, {"Other", chrome}}, nullptr},
        {"none named like it", {{"Other", gold}, {"Else", chrome}}, nullptr},
        {"no materials", {}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto factory = Factory([&](MorbleCatalog& catalog) {
            for (auto& p : catalog._parts)
                if (p.name == "S00_Beast00_L1_Eye") p.rigs->push_back(p.rigs->front());  // a second Eye_L rig
            // The second template reference is empty. The build has to get past it and still place
            // Sparkle.
            catalog._addons.push_back(
                {MorblePartKeys::AddonKey("Beast", MorbleRigType::Eye_L, 0, 0, 1), c.materials, {Sparkle, {}}});
        });
        const MorbleInstantiationParams separate = Options(false);
        const auto result = factory->Build(Beast(), &separate);
        GameObject* root = result.root.lock();
        ASSERT_NE(root, nullptr);
        GameObject* joint = root->findDeep("Root_Eye_L_JNT");
        // Two rigs now share the joint, so the eye model appears twice, while the add-on's model
        // must appear once.
        int eyes = 0, sparkles = 0;
        for (const auto& child : joint->children()) {
            if (child->name() == "Addon_Sparkle") ++sparkles;
            if (child->name() != "S00_Beast00_L1_Eye_Eye_L") continue;
            ++eyes;
            const auto material = child->getInChildren<engine::Renderer>()->sharedMaterial();
            // Beast() has no colour entry, so no recoloured clone replaces the material and the
            // very pointer from the catalogue can be expected.
            if (c.expected) {
                EXPECT_EQ(material, c.expected);
            } else {
                EXPECT_EQ(material->name(), "Morble_Detail");
            }
        }
        EXPECT_EQ(eyes, 2);
        EXPECT_EQ(sparkles, 1);
        // The add-on key names Eye_L, so the right eye must keep its own material.
        EXPECT_EQ(root->findDeep("S00_Beast00_L1_Eye_Eye_R")->getInChildren<engine::Renderer>()->sharedMaterial()->name(),
                  "Morble_Detail");
    }
}

TEST_F(FactoryTest, CallerOptionsAloneDecideWhetherMeshesAreMerged) {
    struct Case {
        const char* what;
        std::optional<bool> callerCombines;  // none: no caller options
        bool defaultCombine;
        bool catalogueCombine;
        bool merged;
    };
    // The first two rows set the catalogue against DefaultCombineMeshes, and the result follows
    // the latter. In the last two the caller disagrees with both, and the caller wins.
    const Case cases[] = {{"no options, default on", std::nullopt, true, false, true},
                          {"no options, default off", std::nullopt, false, true, false},
                          {"options off, default on", false, true, true, false},
                          {"options on, default off", true, false, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto factory = Factory([&](MorbleCatalog& catalog) { catalog._defaultInstantiationParams = Options(c.catalogueCombine); });
        // This is a static setting that outlives the factory, so each case sets it again instead
        // of inheriting the previous value.
        MorbleCharacter3D::DefaultCombineMeshes = c.defaultCombine;
        // The fallback only fills the variable: without caller options a null pointer is passed
        // below and this value goes unused.
        const MorbleInstantiationParams options = Options(c.callerCombines.value_or(false));
        const auto result = factory->Build(Beast(), c.callerCombines ? &options : nullptr);
        GameObject* root = result.root.lock();
        ASSERT_NE(root, nullptr);
        EXPECT_EQ(root->find("MorbleMergedRenderer_0") != nullptr, c.merged);
        // A merged Beast has two meshes, one for its eyes and mouth and one for everything else.
        EXPECT_EQ(result.ownedMeshes.size(), c.merged ? 2u : 0u);
    }
}

TEST_F(FactoryTest, AMergedBuildKeepsItsPartsAndExcludesTheMergedEyesAndMouth) {
    auto factory = Factory();
    const MorbleInstantiationParams merge = Options(true);
    const auto result = factory->Build(MorbleDescriptor::FromGenes(FrostyGenes), &merge);
    GameObject* root = result.root.lock();
    ASSERT_NE(root, nullptr);
    Flush();
    ASSERT_EQ(root->childCount(), 4u);  // the top joint, the body mesh node, and the two merged renderers
    GameObject* merged = root->find("MorbleMergedRenderer_0");
    GameObject* excluded = root->find("MorbleMergedRenderer_Excluded");
    ASSERT_NE(merged, nullptr);
    ASSERT_NE(excluded, nullptr);
    // The eyes hang from the head, which comes before the body mesh in the hierarchy: their
    // group is met first, and the merged renderers follow that order.
    EXPECT_EQ(excluded->siblingIndex(), 2);
    // The two original children keep indices 0 and 1, and the merged objects are appended after
    // them.
    EXPECT_EQ(merged->siblingIndex(), 3);
    const auto renderers = root->getAllInChildren<engine::SkinnedMeshRenderer>(true);
    ASSERT_EQ(renderers.size(), 2u);
    EXPECT_NE(root->findDeep("S00_Beast00_L1_Eye_Eye_L"), nullptr);  // the part objects stay
    // A separate build lists three objects here, two eyes and a mouth. After merging, the one
    // renderer that holds them stands for all three.
    ASSERT_EQ(result.outlineExcludedParts.size(), 1u);
    EXPECT_EQ(result.outlineExcludedParts[0].lock(), excluded);
    ASSERT_EQ(result.ownedMeshes.size(), 2u);
    // Owned meshes are listed in the order in which their groups were met, so the excluded one
    // comes first.
    EXPECT_EQ(result.ownedMeshes[0], excluded->get<engine::SkinnedMeshRenderer>()->sharedMesh());
    EXPECT_EQ(result.ownedMeshes[1], merged->get<engine::SkinnedMeshRenderer>()->sharedMesh());
    // Every recoloured clone ends up in a merged mesh.
    std::set<std::shared_ptr<engine::Material>> drawn;
    for (const auto* r : renderers) drawn.insert(r->sharedMaterials().begin(), r->sharedMaterials().end());
    for (const auto& m : result.ownedMaterials) EXPECT_EQ(drawn.count(m), 1u) << m->name();
}

TEST_F(FactoryTest, EveryPartOfRandomGenesFindsAModel) {
    auto factory = Factory();
    const MorbleInstantiationParams separate = Options(false);
    // The fixed seed and the engine's standardised output give the same genes on every run. Taking
    // rng() % 16 avoids the standard distributions, whose results may differ between libraries.
    std::mt19937_64 rng(20240611);
    const char* const hex = "0123456789abcdef";
    std::set<std::string> classes;
    std::set<int32_t> variants;
    size_t parts = 0;
    for (int round = 0; round < 2500; ++round) {
        std::string genes = "0x";
        // 128 hex digits make a gene string of 512 bits.
        for (int digit = 0; digit < 128; ++digit) genes.push_back(hex[rng() % 16]);
        // Puts the genes into any failure message, so that a failing Morble can be built again by
        // itself.
        SCOPED_TRACE(genes);
        const MorbleDescriptor d = MorbleDescriptor::FromGenes(genes);
        LogCapture log;
        const auto result = factory->Build(d, &separate);
        GameObject* root = result.root.lock();
        ASSERT_NE(root, nullptr);
        EXPECT_EQ(log.count(LogLevel::Warning) + log.count(LogLevel::Error), 0u);

        // Part instances are named "<part key>_<rig>"; each part has at least one, with a mesh.
        std::vector<std::pair<std::string, const GameObject*>> instances;
        ForEach(*root, [&](GameObject& o) {
            // Part keys start with S, which leaves out joints such as Root_Eye_L_JNT and bodies
            // such as Body_Frosty. The stored pointers are valid until the root is destroyed at
            // the end of the round.
            if (!o.name().empty() && o.name()[0] == 'S') instances.emplace_back(o.name(), &o);
        });
        for (const MorblePartDescriptor& part : d.parts) {
            // Variant 7 of a Beast eye gives ^S\d\d_Beast07_L[1-8]_Eye_. Skin and level stay open,
            // so a model of another skin or level also counts, but class, variant and type must
            // match.
            const std::regex key("^S\\d\\d_" + part.className + (part.variant < 10 ? "0" : "") +
                                 std::to_string(part.variant) + "_L[1-8]_" + std::string(ToString(part.type)) + "_");
            bool found = false;
            for (const auto& [name, object] : instances)
                if (std::regex_search(name, key)) {
                    const auto* renderer = object->getInChildren<engine::SkinnedMeshRenderer>();
                    found = renderer && renderer->sharedMesh() && renderer->sharedMesh()->vertexCount() > 0;
                    // A matching instance without a usable mesh does not end the search, as
                    // another rig of the same part may still have one.
                    if (found) break;
                }
            EXPECT_TRUE(found) << part.className << part.variant << " " << ToString(part.type);
            classes.insert(part.className);
            variants.insert(part.variant);
            ++parts;
        }
        // Removes the Morble within the round, so that 2500 of them do not pile up in the scene.
        root->destroyImmediate();
    }
    EXPECT_EQ(parts, 2500u * 6u);
    EXPECT_EQ(classes.size(), 10u);  // the nine names and the class numbers without one
    // Every value from 0 to 255 has to turn up among the 15000 parts, so no variant goes untested.
    EXPECT_EQ(variants.size(), 256u);
}
