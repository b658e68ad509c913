#pragma once
// Shared by the factory and character tests: the engine on a stepped clock, the shipped
// resources, and the mixer's statics (installed factory, outline and merge defaults) back to
// their start before and after every test.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "engine/resources/Resources.h"
#include "engine/scene/SceneManager.h"
#include "mixer/factory/MorbleCharacter3D.h"
#include "mixer/factory/MorbleFactory.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/TempDir.h"

namespace mixer_tests {

using namespace Halvane::MorbleMixer3D;

// The Frosty body (colour 48) with six level-1 Beast parts of variant 0.
inline const std::string FrostyGenes = "0x" + std::string(16, '0') + "8" + std::string(111, '0');

class MixerFixture : public testing_support::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        engine::Resources::setRoot(testing_support::resourcesDir());
        ResetStatics();
    }
    void TearDown() override {
        ResetStatics();
        EngineFixture::TearDown();
    }
    static void ResetStatics() {
        MorbleFactory::SetDefault(nullptr);
        MorbleCharacter3D::DefaultOutlineLayer = -1;
        MorbleCharacter3D::DefaultOutlineBaseLayer = 0;
        MorbleCharacter3D::DefaultCombineMeshes = true;
    }

    // The shipped catalogue, changed by `edit` before its lookups are built.
    static std::shared_ptr<MorbleFactory> Factory(const std::function<void(MorbleCatalog&)>& edit = {}) {
        auto catalog = MorbleCatalog::Load();
        EXPECT_TRUE(catalog);
        if (!catalog) return nullptr;
        if (edit) edit(*catalog);
        return MorbleFactory::Create(std::move(*catalog));
    }
    static std::shared_ptr<MorbleFactory> InstallShipped() {
        auto factory = Factory();
        MorbleFactory::SetDefault(factory);
        return factory;
    }
    static MorbleInstantiationParams Options(bool combine) {
        MorbleInstantiationParams p;
        p.combineMeshes = combine;
        return p;
    }
    static size_t SceneRoots() { return engine::SceneManager::activeScene().roots().size(); }
    static void Flush() { engine::SceneManager::flushDestroyed(); }

    // Every object of the subtree, the root too.
    static void ForEach(engine::GameObject& object, const std::function<void(engine::GameObject&)>& visit) {
        visit(object);
        for (const auto& child : object.children()) ForEach(*child, visit);
    }
};

}  // namespace mixer_tests
