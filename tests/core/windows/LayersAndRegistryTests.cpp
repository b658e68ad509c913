/*
 * Tests the layers config, the window registry and the layer switch of windows and dimmer, without
 * the container that the window rig sets up. The config tests write their own asset, or none,
 * under a temporary folder, point the shared resources root at it while WindowsSystem initializes,
 * and put the root back before they check. The registry test works on static state, so a second
 * registration meets the first.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "core/windows/BlackoutComponent.h"
#include "core/windows/WindowsStorage.h"
#include "core/windows/WindowsSystem.h"
#include "core/windows/configs/LayersConfig.h"
#include "engine/log/Log.h"
#include "engine/resources/Resources.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Canvas.h"
#include "tests/core/windows/WindowRig.h"
#include "tests/support/TempDir.h"

using namespace window_tests;
using Blendora::Core::Configs::Windows::LayerParameters;
using Blendora::Core::Configs::Windows::LayersConfig;

TEST(LayersConfig, ReadsLayersLeniently) {
    engine::LogCapture log;
    auto config = LayersConfig::FromJson(nlohmann::json::parse(R"({"Layers": [
        {"Name": "Main", "Order": 0}, {"Name": "NoOrder"}, {"Order": 3}, 7,
        {"Name": "Huge", "Order": 1e12}, {"Name": "Low", "Order": -9999999999}, {"Name": "Half", "Order": 2.9}]})"));
    ASSERT_TRUE(config);
    // Seven entries give six layers, as the bare 7 is skipped. Absent members take "" or 0, and
    // orders are fitted to an int: 1e12 becomes the largest one and 2.9 is cut to 2.
    const std::vector<LayerParameters> expected = {{"Main", 0},
                                                   {"NoOrder", 0},
                                                   {"", 3},
                                                   {"Huge", std::numeric_limits<int>::max()},
                                                   {"Low", std::numeric_limits<int>::min()},
                                                   {"Half", 2}};
    EXPECT_EQ(config->Layers, expected);
    EXPECT_TRUE(log.contains(engine::LogLevel::Warning, "[LayersConfig] Skipped a layer entry that is not an object."));

    // The root must be an object whose "Layers" is an array; the last text fails on the case of
    // the key alone.
    for (const char* bad : {"[]", R"({"Layers": {}})", R"({"layers": []})"})
        EXPECT_FALSE(LayersConfig::FromJson(nlohmann::json::parse(bad))) << bad;
}

TEST(LayersConfig, WindowLayersFollowOrderKeepingTheAssetOrderOnTies) {
    testing_support::TempDir dir;
    // A file stream creates the file but not its folders, so these must exist first.
    std::filesystem::create_directories(dir.path() / "Configs/Windows");
    // The unnamed stream is closed at the end of the statement, so the text is on disk before
    // Initialize reads it.
    std::ofstream(dir.path() / "Configs/Windows/LayersConfig.json")
        << R"({"Layers": [{"Name": "Popup", "Order": 1}, {"Name": "Main", "Order": 0}, {"Name": "Toast", "Order": 1}]})";
    const auto previous = engine::Resources::root();
    engine::Resources::setRoot(dir.path());
    engine::LogCapture log;
    WindowsSystem system;  // outside the container: no bus, no factory
    system.Initialize();
    engine::Resources::setRoot(previous);
    // Main moves ahead with order 0, while Popup and Toast tie at 1 and keep their places, which
    // calls for a stable sort. The lack of a bus is logged but does not stop the layers from
    // loading.
    EXPECT_EQ(system.Layers(), (std::vector<std::string>{"Main", "Popup", "Toast"}));
    EXPECT_TRUE(log.contains(engine::LogLevel::Error, "[WindowsSystem] No message bus"));
}

TEST(LayersConfig, WithoutTheAssetNoLayerExists) {
    testing_support::TempDir dir;
    const auto previous = engine::Resources::root();
    engine::Resources::setRoot(dir.path());
    engine::LogCapture log;
    WindowsSystem system;
    system.Initialize();
    engine::Resources::setRoot(previous);
    EXPECT_TRUE(system.Layers().empty());
    EXPECT_TRUE(log.contains(engine::LogLevel::Error, "[WindowsSystem] No layers config at Configs/Windows/LayersConfig"));
}

TEST(WindowsStorage, RegistersTemplatePathsUnderTheBaseFolderAndReplacesEntries) {
    WindowsStorage::Register<APresenter, TestWindow>("Inventory/InventoryWindow", "Main");
    EXPECT_EQ(WindowsStorage::GetWindowInfo<APresenter>(),
              (WindowCreateInfo{"Main", "Prefabs/Windows/Inventory/InventoryWindow", typeid(TestWindow)}));
    WindowsStorage::Register<APresenter, TestWindow>("ElementInfo/ElementInfoWindow", "Popup");
    EXPECT_EQ(WindowsStorage::GetWindowInfo(typeid(APresenter)).PrefabPath, "Prefabs/Windows/ElementInfo/ElementInfoWindow");
    // Two registrations for one presenter type leave one entry.
    EXPECT_EQ(WindowsStorage::ControllersLayers().size(), 1u);
    // Exact types only: nothing for an unregistered one.
    EXPECT_EQ(WindowsStorage::GetWindowInfo<BPresenter>(), WindowCreateInfo{});
    EXPECT_EQ(WindowsStorage::CreatePresenter(typeid(BPresenter)), nullptr);
    EXPECT_TRUE(std::dynamic_pointer_cast<APresenter>(WindowsStorage::CreatePresenter(typeid(APresenter))));
}

TEST(WindowLayers, EmptyLayerNamesMeanDefault) {
    auto& window = engine::GameObject::create("Window");
    auto& windowCanvas = window.add<engine::ui::Canvas>();
    auto& view = window.add<TestWindow>();
    auto& dimmer = engine::GameObject::create("Blackout");
    auto& dimmerCanvas = dimmer.add<engine::ui::Canvas>();
    auto& blackout = dimmer.add<BlackoutComponent>();

    view.SetLayer("Popup");
    EXPECT_TRUE(windowCanvas.overrideSorting());
    EXPECT_EQ(windowCanvas.sortingLayerName(), "Popup");
    // For a window an empty name also switches its own sorting off, so the canvas no longer
    // overrides its parent's.
    view.SetLayer("");
    EXPECT_FALSE(windowCanvas.overrideSorting());
    EXPECT_EQ(windowCanvas.sortingLayerName(), "Default");

    // The dimmer differs here: with an empty name it goes to "Default" but keeps overriding the
    // sorting.
    blackout.SetLayer("");
    EXPECT_TRUE(dimmerCanvas.overrideSorting());
    EXPECT_EQ(dimmerCanvas.sortingLayerName(), "Default");
    blackout.SetActive(false);
    EXPECT_FALSE(dimmer.activeSelf());
}
