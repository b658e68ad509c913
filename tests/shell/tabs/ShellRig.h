#pragma once
// The game as the executable starts it (the board with the shell around it) on a fresh data
// folder, through the game's own composition root, drawn offscreen with its 3D world under
// the interface. Fingers tap interface
// objects; waits for the board's start-up have a wall-clock time-out. Error lines of the log
// are collected so a test can say none was written.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "app/game/PellucineGame.h"
#include "core/di/DiContainer.h"
#include "engine/io/DataDirectory.h"
#include "engine/log/Log.h"
#include "engine/loop/FrameLoop.h"
#include "engine/platform/Device.h"
#include "engine/platform/KeyInput.h"
#include "engine/platform/Screen.h"
#include "engine/render3d/Renderer3D.h"
#include "engine/resources/Resources.h"
#include "engine/scene/Layers.h"
#include "engine/scene/SceneManager.h"
#include "engine/tasks/TaskScheduler.h"
#include "engine/ui/UI.h"
#include "shell/interface/ShellInterface.h"
#include "shell/layout/ScreenLayoutManager.h"
#include "shell/navigation/NavigationTabManager.h"
#include "shell/navigation/ShellScene.h"
#include "tests/engine/render/VisualTest.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/TempDir.h"
#include "tests/game_support/TestGame.h"

namespace shell_tests {

inline constexpr std::chrono::milliseconds kLoadTimeout{60000};
inline constexpr std::chrono::milliseconds kStateTimeout{10000};

struct ScreenSize {
    int width;
    int height;
    const char* name;
};

// The window sizes the layout is checked at: a phone, a tablet and two desktop windows.
inline constexpr ScreenSize kEverySize[] = {{540, 960, "phone_540x960"},
                                            {768, 1024, "tablet_768x1024"},
                                            {1280, 720, "desktop_1280x720"},
                                            {1920, 1080, "desktop_1920x1080"}};
// A parameterised test's name for a size.
inline std::string sizeTestName(const ScreenSize& size) {
    return "W" + std::to_string(size.width) + "x" + std::to_string(size.height);
}
// A screen rectangle for a failure message.
inline std::string describe(const engine::RectF& r) {
    char text[96];
    std::snprintf(text, sizeof text, "(%.1f, %.1f, %.1f x %.1f)", r.x, r.y, r.width, r.height);
    return text;
}

class ShellRig : public testing_support::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        engine::Log::setConsoleEnabled(false);
        sink = engine::Log::addSink([this](const engine::LogEntry& entry) {
            std::lock_guard lock(logMutex);
            lines.push_back(entry.text);
            if (entry.level == engine::LogLevel::Error) errors.push_back(entry.text);
        });
    }
    void TearDown() override {
        // The game leaves no global behind; the fixture's clock and scheduler go after it.
        game.reset();
        engine::Log::removeSink(sink);
        EngineFixture::TearDown();
        engine::Log::setConsoleEnabled(true);
    }

    void resize(int width, int height) {
        size = {width, height};
        if (game) game->resize(width, height);
    }
    // The game as the executable makes it, in the sandbox on the fixture's clock, started
    // straight on the board: launched until its scene stands, then until the board shows.
    void launchGame(int width, int height) {
        size = {width, height};
        game = std::make_unique<Pellucine::PellucineGame>(
            testing_support::boardInTheSandbox(data.path(), clock, width, height));
        std::string failure;
        ASSERT_TRUE(game->start(&failure)) << failure;
        resize(width, height);
        ASSERT_TRUE(stepUntil([] { return engine::SceneManager::findObject("MainCanvas") != nullptr; }))
            << "the board scene never loaded";
    }
    void startGame(int width, int height) {
        launchGame(width, height);
        if (HasFatalFailure()) return;
        ASSERT_TRUE(stepUntil([] { return Pellucine::PellucineGame::boardShown(); }, kLoadTimeout))
            << "the board never showed";
        ASSERT_TRUE(stepUntil([] { return !engine::SceneManager::findObject(Drevikon::UI::ShellScene::StartCoverName); },
                              kLoadTimeout))
            << "the start cover never lifted";
        tabs = Drevikon::UI::NavigationTabManager::Instance();
        sheet = Drevikon::UI::ScreenLayoutManager::Instance();
        ASSERT_TRUE(tabs && sheet);
        step(30);
    }

    static void send(const engine::InputEvent& event) { engine::ui::EventSystem::current().handle(event); }
    void tapAt(glm::vec2 p) {
        send(engine::InputEvent::pointerDown(0, p.x, p.y));
        step(3);
        send(engine::InputEvent::pointerUp(0, p.x, p.y));
        step();
    }
    static glm::vec2 centreOf(engine::GameObject& object) {
        engine::ui::UISystem::ensureLayout();
        const engine::RectF r = object.get<engine::ui::RectTransform>()->screenRect();
        return {r.x + r.width / 2, r.y + r.height / 2};
    }
    void tap(engine::GameObject& object) { tapAt(centreOf(object)); }
    void pressBack() {
        send(engine::InputEvent::keyDown(engine::KeyCode::Escape));
        step();
        send(engine::InputEvent::keyUp(engine::KeyCode::Escape));
    }
    static engine::GameObject* find(const std::string& path) {
        engine::GameObject* canvas = engine::SceneManager::findObject("MainCanvas");
        engine::GameObject* found = canvas ? canvas->find(path) : nullptr;
        EXPECT_NE(found, nullptr) << path;
        return found;
    }
    static engine::GameObject* tabButton(int index) {
        static const char* names[] = {"TabBoard", "TabMall", "TabVozerud", "TabOrders", "TabShop"};
        return find(std::string("SafeAreaRoot/") + Drevikon::UI::ShellScene::TabBarName + "/TabsRow/" + names[index]);
    }

    engine::Image render() {
        if (!game) return {};
        game->draw();
        return game->readFrame();
    }
    void shoot(const std::string& name) {
        const engine::Image image = render();
        ASSERT_FALSE(image.empty());
        ASSERT_TRUE(image.savePng((render_tests::artifactsDir() / (name + ".png")).string()));
    }
    std::vector<std::string> errorLines() {
        std::lock_guard lock(logMutex);
        return errors;
    }
    std::vector<std::string> logLines() {
        std::lock_guard lock(logMutex);
        return lines;
    }

    testing_support::TempDir data;
    std::unique_ptr<Pellucine::PellucineGame> game;
    glm::ivec2 size{540, 960};
    Drevikon::UI::NavigationTabManager* tabs = nullptr;
    Drevikon::UI::ScreenLayoutManager* sheet = nullptr;
    int sink = 0;
    std::mutex logMutex;
    std::vector<std::string> lines;
    std::vector<std::string> errors;
};

}  // namespace shell_tests
