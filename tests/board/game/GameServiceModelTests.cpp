/*
 * Checks two lookups the board services rely on: finding the main canvas in the scene by its tag,
 * and loading templates, texts and JSON by path. The loader picks the source from the requested
 * type, so the same path can succeed for one type and give null for another. Failed lookups return
 * null, and several are also expected to leave a log entry.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "board/services/game/GameServiceModel.h"
#include "board/services/game/ResourcesLoaderService.h"
#include "board/services/game/TemplateAsset.h"
#include "engine/log/Log.h"
#include "engine/resources/Resources.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UIBuild.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/TempDir.h"

namespace {

using Blendora::Game::Services::GameServiceModel;
using Blendora::Game::Services::ResourcesLoaderService;
using Blendora::Game::Services::TemplateAsset;

// The plain engine fixture under its own suite name.
class SceneModel : public testing_support::EngineFixture {};

TEST_F(SceneModel, TheMainCanvasIsTheTaggedOneAndIsLookedUpAgainOnceItIsGone) {
    GameServiceModel model;
    engine::LogCapture log;
    // With no canvas in the scene the answer is null plus an error, and the failure is not
    // remembered: the later call finds the canvas.
    EXPECT_EQ(model.MainCanvas(), nullptr);
    EXPECT_TRUE(log.contains(engine::LogLevel::Error, "[GameServiceModel] "));

    // This canvas comes first and has no tag, so taking the first canvas found would fail the
    // test.
    engine::ui::createCanvas("Other");
    auto& tagged = engine::ui::createCanvas("Main");
    tagged.setTag("MainCanvas");
    auto* canvas = tagged.get<engine::ui::Canvas>();
    EXPECT_EQ(model.MainCanvas(), canvas);

    tagged.destroy();
    // Destruction completes at the end of the frame, so a step is needed before the old canvas is
    // really gone.
    step();
    auto& replacement = engine::ui::createCanvas("Main again");
    replacement.setTag("MainCanvas");
    EXPECT_EQ(model.MainCanvas(), replacement.get<engine::ui::Canvas>());
}

// Points the engine's resource root at a temporary folder with one text and one JSON file.
class ResourcesLoader : public testing_support::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        engine::Resources::setRoot(assets.path());
        // The unnamed stream is destroyed at the end of the statement, which writes and closes the
        // file before a test reads it.
        std::ofstream(assets.path() / "note.txt") << "hello";
        std::ofstream(assets.path() / "table.json") << R"({"rows":3})";
    }
    void TearDown() override {
        // The root is a global setting, so it is put back for the tests that follow.
        engine::Resources::setRoot(testing_support::resourcesDir());
        EngineFixture::TearDown();
    }
    testing_support::TempDir assets;
    ResourcesLoaderService loader;
};

TEST_F(ResourcesLoader, AnswersTemplatesTextsAndJsonByPath) {
    engine::Templates::registerTemplate("Prefabs/Field/FieldCellOdd", [](engine::GameObject& root) { root.setTag("Cell"); });
    auto asset = loader.GetObject<TemplateAsset>("Prefabs/Field/FieldCellOdd");
    ASSERT_NE(asset, nullptr);
    engine::GameObject* cell = asset->Instantiate();
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->tag(), "Cell");

    auto text = loader.GetObject<std::string>("note");
    // Paths are given without an extension: note finds note.txt, and table below finds table.json.
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(*text, "hello");
    auto json = loader.GetObject<nlohmann::json>("table");
    ASSERT_NE(json, nullptr);
    EXPECT_EQ((*json)["rows"], 3);
}

TEST_F(ResourcesLoader, AnswersNothingForAMissingPathOrAnUnknownType) {
    engine::LogCapture log;
    // No template is registered under this path in this test, and the loader must not return an
    // asset that could not be instantiated.
    EXPECT_EQ(loader.GetObject<TemplateAsset>("Prefabs/Field/FieldContainer"), nullptr);
    EXPECT_EQ(loader.GetObject<std::string>("missing"), nullptr);
    EXPECT_EQ(loader.GetObject<nlohmann::json>("note"), nullptr);  // not JSON
    // The file exists, but int is not a type the loader can produce, which gives null and a
    // warning that names the type.
    EXPECT_EQ(loader.GetObject<int>("note"), nullptr);
    EXPECT_TRUE(log.contains(engine::LogLevel::Warning, "[ResourcesLoaderService] No template at Prefabs/Field/FieldContainer."));
    EXPECT_TRUE(log.contains(engine::LogLevel::Warning, "[ResourcesLoaderService] Cannot load a int from note."));
}

}  // namespace
