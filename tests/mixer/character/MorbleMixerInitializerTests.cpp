// Installing the catalogue from a scene, and taking it back out.
#include <gtest/gtest.h>

#include "engine/log/Log.h"
#include "mixer/character/MorbleMixerInitializer.h"
#include "tests/mixer/factory/MixerFixture.h"

using namespace mixer_tests;
using engine::GameObject;
using engine::LogCapture;
using engine::LogLevel;
using Mode = MorbleMixerInitializer::DefaultOutlineMode;

namespace {
class InitializerTest : public MixerFixture {};
}  // namespace

TEST_F(InitializerTest, InstallsItsCatalogueWithTheOutlineModeItIsGiven) {
    struct Case {
        Mode mode;
        int32_t expectedOutlineLayer;
    };
    // Only DrawObjects takes the given layer 9. The other two modes leave the outline layer at -1,
    // although their settings carry the same 9.
    for (const Case& c : {Case{Mode::DrawObjects, 9}, Case{Mode::None, -1}, Case{Mode::PostProcess, -1}}) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        // The base layer outlives the initializer, so a 2 left by the previous case could satisfy
        // the check below by itself.
        ResetStatics();
        auto catalog = Factory();
        GameObject& bootstrap = GameObject::create("Bootstrap");
        bootstrap.add<MorbleMixerInitializer>(MorbleMixerInitializer::Settings{
            .catalog = catalog, .defaultOutlineMode = c.mode, .outlineLayer = 9, .baseOutlineLayer = 2, .combineMeshes = false});
        EXPECT_EQ(MorbleFactory::Default(), catalog);
        EXPECT_EQ(MorbleCharacter3D::DefaultOutlineLayer, c.expectedOutlineLayer);
        EXPECT_EQ(MorbleCharacter3D::DefaultOutlineBaseLayer, 2);
        EXPECT_FALSE(MorbleCharacter3D::DefaultCombineMeshes);
        EXPECT_EQ(bootstrap.scene(), &engine::SceneManager::persistentScene());  // kept across loads

        bootstrap.destroy();
        // The teardown checks wait for Flush, which carries out the pending destroy.
        Flush();
        EXPECT_EQ(MorbleFactory::Default(), nullptr);
        EXPECT_EQ(MorbleCharacter3D::DefaultOutlineLayer, -1);
        EXPECT_TRUE(MorbleCharacter3D::DefaultCombineMeshes);
        EXPECT_EQ(MorbleCharacter3D::DefaultOutlineBaseLayer, 2);  // stays as it was
    }
}

TEST_F(InitializerTest, StaysInItsSceneWhenNestedOrAskedTo) {
    GameObject& parent = GameObject::create("Scene");
    GameObject& nested = GameObject::create("Nested", &parent);
    // persistAcrossScenes is left at its default here, so it is having a parent that keeps this
    // object in its scene. The parentless one below has to be told.
    nested.add<MorbleMixerInitializer>(MorbleMixerInitializer::Settings{.catalog = Factory()});
    EXPECT_EQ(nested.parent(), &parent);
    EXPECT_EQ(nested.scene(), &engine::SceneManager::activeScene());

    GameObject& local = GameObject::create("Local");
    local.add<MorbleMixerInitializer>(MorbleMixerInitializer::Settings{.catalog = Factory(), .persistAcrossScenes = false});
    EXPECT_EQ(local.scene(), &engine::SceneManager::activeScene());
}

TEST_F(InitializerTest, WithoutACatalogueOrWithAnotherOneInstalledItChangesNothing) {
    auto installed = InstallShipped();
    MorbleCharacter3D::DefaultOutlineLayer = 4;
    LogCapture log;
    GameObject& empty = GameObject::create("Empty");
    // Added without settings, so its catalogue is null: it logs the error with the object's name,
    // keeps the installed factory and does not move to the persistent scene.
    empty.add<MorbleMixerInitializer>();
    EXPECT_TRUE(log.contains(LogLevel::Error,
                             "[MorbleMixerInitializer] MorbleMixerInitializer on 'Empty' has no catalog assigned."));
    EXPECT_EQ(MorbleFactory::Default(), installed);
    EXPECT_EQ(empty.scene(), &engine::SceneManager::activeScene());

    // An initializer whose catalogue was replaced since leaves the newer one in place.
    GameObject& older = GameObject::create("Older");
    older.add<MorbleMixerInitializer>(MorbleMixerInitializer::Settings{.catalog = Factory()});
    // Older installed its own catalogue a line ago. Putting the first one back means that Older no
    // longer owns the default when it is destroyed.
    MorbleFactory::SetDefault(installed);
    // Set after Older was added, so 4 is the value in force at its teardown. A teardown that reset
    // the layer regardless of ownership would leave -1.
    MorbleCharacter3D::DefaultOutlineLayer = 4;
    older.destroy();
    empty.destroy();
    Flush();
    EXPECT_EQ(MorbleFactory::Default(), installed);
    EXPECT_EQ(MorbleCharacter3D::DefaultOutlineLayer, 4);
}
