// Building the shell into a board scene that lacks one of the board's panels: the missing
// name is logged as an error and the scene is left as it was, so the game goes on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/UI.h"
#include "shell/navigation/ShellScene.h"
#include "tests/support/EngineFixture.h"

namespace {

using Drevikon::UI::ShellScene;

class ShellSceneLookups : public testing_support::EngineFixture {};

TEST_F(ShellSceneLookups, AMissingBoardPanelIsLoggedAndNothingIsBuilt) {
    struct Case {
        std::vector<const char*> present;  // paths under the canvas, parents first
        const char* missing;
    };
    const Case cases[] = {
        {{}, "SafeAreaRoot"},
        {{"SafeAreaRoot"}, "MainViewContainer"},
        {{"SafeAreaRoot", "SafeAreaRoot/MainViewContainer"}, "BoardViewPanel"},
    };
    engine::Log::setConsoleEnabled(false);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.missing);
        auto& canvas = engine::ui::createCanvas("MainCanvas");
        for (const std::string path : c.present) {
            const size_t slash = path.rfind('/');
            engine::GameObject* parent = slash == std::string::npos ? &canvas : canvas.find(path.substr(0, slash));
            ASSERT_NE(parent, nullptr);
            engine::ui::createChild(*parent, path.substr(slash + 1));
        }
        const size_t childrenBefore = canvas.childCount();
        engine::LogCapture log;

        ShellScene::Build(canvas);

        EXPECT_TRUE(log.contains(engine::LogLevel::Error, "[ShellScene]"));
        EXPECT_TRUE(log.contains(engine::LogLevel::Error, std::string("\"") + c.missing + "\""));
        EXPECT_EQ(canvas.childCount(), childrenBefore) << "the shell was half built";
        EXPECT_EQ(engine::SceneManager::findObject(ShellScene::WorldName), nullptr);
        canvas.destroyImmediate();
    }
    engine::Log::setConsoleEnabled(true);
}

}  // namespace
