// The generated creature models (tools/mixer): one material set shared by name, the skin
// leading every mesh, and so every skin surface of a built creature takes the gene's colours.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <vector>

#include "engine/gltf/GltfLoader.h"
#include "engine/render3d/Renderer.h"
#include "mixer/catalog/MorbleColorParser.h"
#include "mixer/factory/MorbleShaders.h"
#include "tests/mixer/factory/MixerFixture.h"

using namespace mixer_tests;

namespace {

// These names go into the part descriptors as the class, so they must match what the factory's
// catalogue knows.
const char* const Classes[] = {"Beast", "Bug", "Bird", "Plant", "Aquatic", "Reptile", "Mech", "Dawn", "Dusk"};
// The order a model file must list its materials in. A file may lack one of the two, but it may
// not swap them or add a third.
const char* const SetOrder[] = {"Morble_Skin", "Morble_Detail"};

// Every generated model, as the resource path the game loads it by.
std::vector<std::string> GeneratedModels() {
    // The resource path is taken relative to this root, without its extension and with forward
    // slashes on every platform.
    const std::filesystem::path root = testing_support::resourcesDir();
    std::vector<std::string> out;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root / "Models" / "Morbles"))
        if (entry.path().extension() == ".gltf")
            out.push_back(std::filesystem::relative(entry.path(), root).replace_extension().generic_string());
    // Directory iteration has no guaranteed order. Sorting fixes which file comes first, and so
    // which file's materials the others are compared with.
    std::sort(out.begin(), out.end());
    return out;
}

// The name is not compared, because the caller has already paired the two materials by name.
bool SameMaterial(const engine::Material& a, const engine::Material& b) {
    return a.shaderName() == b.shaderName() && a.colors() == b.colors() && a.floats() == b.floats() &&
           a.textures() == b.textures();
}

// Gives each gene part type the same class and variant, so one build covers a whole class's parts
// on the Normal body.
MorbleDescriptor AllOfClass(const char* cls, int32_t variant, int32_t colour) {
    MorbleDescriptor d;
    d.body = MorbleBodyType::Normal;
    d.colorVariant = colour;
    for (MorblePartType type : MorbleDescriptor::GenesMorblePartTypes) d.parts.push_back({type, 0, cls, variant, 1});
    return d;
}

class ModelsTest : public MixerFixture {};

}  // namespace

TEST_F(ModelsTest, EveryFileDrawsWithTheSameMaterialSetAndEveryMeshLeadsWithItsSkin) {
    const std::vector<std::string> models = GeneratedModels();
    ASSERT_GE(models.size(), 19u);  // eight bodies, nine part classes, the add-ons and the rig
    // Holds each material as first met, by name. The shared pointer keeps it alive after its model
    // goes out of scope at the end of the pass.
    std::map<std::string, std::shared_ptr<const engine::Material>, std::less<>> first;
    size_t meshes = 0;
    for (const std::string& path : models) {
        SCOPED_TRACE(path);
        const auto model = engine::GltfLoader::loadResource(path);
        ASSERT_TRUE(model);

        // Same names, same values, same order in every file.
        std::vector<std::string> names;
        for (const auto& m : model->materials) {
            ASSERT_TRUE(m);
            names.push_back(m->name());
            // try_emplace leaves an existing entry alone, so the iterator leads to the material of
            // the first file that had this name.
            const auto [it, added] = first.try_emplace(m->name(), m);
            if (!added) {
                EXPECT_TRUE(SameMaterial(*it->second, *m)) << m->name() << " differs from its first file";
            }
        }
        // Filters the set order down to the names this file has. A file listing Morble_Detail
        // before Morble_Skin yields the expected list in the opposite order and fails; a repeated
        // or foreign name fails too, since the expected list then comes out shorter.
        std::vector<std::string> expected;
        for (const char* name : SetOrder)
            if (std::find(names.begin(), names.end(), name) != names.end()) expected.push_back(name);
        EXPECT_EQ(names, expected);

        // Only a renderer's first slot takes the gene's colours: a skin sub-mesh must be that one.
        for (const engine::GltfMesh& mesh : model->meshes) {
            ++meshes;
            // Slot 0 is left unchecked, so a mesh with no skin at all passes, as does one with a
            // single material.
            for (size_t slot = 1; slot < mesh.materials.size(); ++slot)
                EXPECT_NE(model->materials[static_cast<size_t>(mesh.materials[slot])]->name(), "Morble_Skin")
                    << mesh.name << " slot " << slot;
        }
    }
    // File lists can hold only names from the set order, so two entries mean that both materials
    // really occur.
    EXPECT_EQ(first.size(), 2u);
    EXPECT_GT(meshes, 150u);
}

TEST_F(ModelsTest, EverySkinSurfaceOfABuiltCreatureTakesTheGenesColours) {
    auto factory = Factory();
    ASSERT_TRUE(factory);
    const int32_t colour = 22;
    const MorbleColorVariant* variant = factory->Catalog().FindColor(colour);
    ASSERT_NE(variant, nullptr);
    // The expected colours come from the catalogue entry through the parser, so the test follows a
    // change of the catalogue's values.
    const glm::vec4 primary = MorbleColorParser::ParseCatalogColor(variant->primary1);
    const glm::vec4 secondary = MorbleColorParser::ParseCatalogColor(variant->primary2);

    // Two merge modes, nine classes and two variants make 36 builds.
    for (const bool merged : {false, true})
        for (const char* cls : Classes)
            for (int32_t v = 0; v < 2; ++v) {
                SCOPED_TRACE(std::string(cls) + std::to_string(v) + (merged ? " merged" : " separate"));
                const MorbleInstantiationParams options = Options(merged);
                const auto result = factory->Build(AllOfClass(cls, v, colour), &options);
                engine::GameObject* root = result.root.lock();
                ASSERT_NE(root, nullptr);
                size_t skins = 0;
                for (const engine::Renderer* r : root->getAllInChildren<engine::Renderer>(true))
                    for (const auto& m : r->sharedMaterials()) {
                        ASSERT_TRUE(m);
                        // Materials with other shaders do not carry the gene's colours. The
                        // counter keeps the test from passing on a creature where no toon material
                        // was found.
                        if (m->shaderName() != MorbleShaders::Toon) continue;
                        ++skins;
                        EXPECT_EQ(m->color("_PrimaryColor"), primary) << r->gameObject().name();
                        EXPECT_EQ(m->color("_SecondaryColor"), secondary) << r->gameObject().name();
                    }
                EXPECT_GT(skins, 0u);
                // Each creature is taken down before the next build, so the 36 do not pile up in
                // the scene.
                root->destroy();
                Flush();
            }
}
