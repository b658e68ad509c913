/*
 * Starts the real board scene off screen, drives it with a hand-moved clock and checks the drawn
 * pictures. The fixture prepares engine, screen size, data directory, templates and scene, and
 * offers helpers to step frames, tap and draw. The test waits for the loaded message, draws the
 * board, taps the progress display to open the level-up window and draws again. Pictures are
 * compared by mean difference over a region, not with stored images, so small changes of artwork
 * do not fail it.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <thread>

#include "board/hud/EnergyComponent.h"
#include "board/hud/HudComponent.h"
#include "board/hud/ProgressComponent.h"
#include "board/messages/LoadedGameMessage.h"
#include "board/root/GameRoot.h"
#include "board/services/user/UserServiceModel.h"
#include "board/view/BoardViewTemplates.h"
#include "board/windows/UserProgress/UserInfoPresenter.h"
#include "core/di/DiContainer.h"
#include "core/messages/IMessageBus.h"
#include "core/windows/IWindowSystem.h"
#include "core/windows/SortingLayers.h"
#include "core/windows/WindowsSystem.h"
#include "engine/io/DataDirectory.h"
#include "engine/loop/FrameLoop.h"
#include "engine/resources/Resources.h"
#include "engine/scene/SceneManager.h"
#include "engine/tasks/TaskScheduler.h"
#include "engine/time/Clock.h"
#include "engine/time/Time.h"
#include "engine/ui/UI.h"
#include "tests/engine/render/VisualTest.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/TempDir.h"

namespace {

using Blendora::SimpleDI::DiContainer;
namespace Game = Blendora::Game;

// The UI layout and the drawn image both use this size, so a screen rectangle can be used directly
// as a pixel rectangle.
constexpr int kWidth = 540;
constexpr int kHeight = 960;

class BoardScreenshot : public render_tests::OffscreenGl {
protected:
    void SetUp() override {
        OffscreenGl::SetUp();
        // The clock has to exist before resetEngine takes it. The test keeps sharing it, and step
        // moves the engine on by passing it to stepFrame.
        clock = std::make_shared<engine::ManualClock>();
        testing_support::resetEngine(clock);
        engine::ui::UISystem::setScreenSize({kWidth, kHeight});
        engine::io::setDataDirectory(data.path());
        engine::Resources::setRoot(testing_support::resourcesDir());
        Game::Field::BoardViewTemplates::Register();
        Game::GameRoot::RegisterScene();
    }
    void TearDown() override {
        // Undoes SetUp in reverse: the engine's globals go first, then the base class ends the
        // off-screen drawing.
        testing_support::resetGlobals();
        OffscreenGl::TearDown();
    }
    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) testing_support::stepFrame(*clock);
    }
    void tap(engine::ui::RectTransform& rect) {
        // Brings the layout up to date first; otherwise the rectangle could still be the one from
        // before the latest change and the tap would miss.
        engine::ui::UISystem::ensureLayout();
        const engine::RectF r = rect.screenRect();
        engine::InputEvent down;
        down.type = engine::InputEventType::PointerDown;
        down.button = engine::PointerButton::Left;
        down.x = r.x + r.width / 2;
        down.y = r.y + r.height / 2;
        // The release copies the press, so both land on the same point and count as one tap. No
        // frame passes in here, so the caller steps afterwards to let the effects play out.
        engine::InputEvent up = down;
        up.type = engine::InputEventType::PointerUp;
        engine::ui::EventSystem::current().handle(down);
        engine::ui::EventSystem::current().handle(up);
    }
    engine::Image draw() {
        return render_tests::drawScreen(*renderer, kWidth, kHeight, {16, 12, 28, 255});
    }
    // Mean difference of two images over a screen rectangle, 0..255.
    static float difference(const engine::Image& a, const engine::Image& b, engine::RectF r) {
        // Adds up the red, green and blue differences and ignores alpha. One pixel that differs by
        // (30, 0, 0) gives 30 / 3 = 10. The rectangle must lie inside both images, since nothing
        // clips it here.
        double sum = 0;
        int n = 0;
        for (int y = static_cast<int>(r.y); y < static_cast<int>(r.bottom()); ++y)
            for (int x = static_cast<int>(r.x); x < static_cast<int>(r.right()); ++x) {
                const auto p = a.pixel(x, y);
                const auto q = b.pixel(x, y);
                sum += std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b);
                ++n;
            }
        // An empty rectangle has no pixels to divide by and counts as no difference.
        return n ? static_cast<float>(sum / (3.0 * n)) : 0.0f;
    }

    std::shared_ptr<engine::ManualClock> clock;
    testing_support::TempDir data;
};

TEST_F(BoardScreenshot, TheBoardWithItsHudAndTheLevelUpWindowOpen) {
    ASSERT_TRUE(engine::SceneManager::loadSceneNow(Game::GameRoot::SceneName));
    auto* bus = DiContainer::Get<Blendora::Core::Messages::IMessageBus>();
    ASSERT_NE(bus, nullptr);
    int loaded = 0;
    bus->AddListener<Game::Messages::LoadedGameMessage>([&loaded](const Game::Messages::LoadedGameMessage&) { ++loaded; });
    // The start-up reads the configs and records on a worker thread: wait for it, not for a
    // number of frames.
    ASSERT_TRUE(testing_support::stepFramesUntil([&loaded] { return loaded > 0; }, [this] { step(); }))
        << "the board never loaded";
    // The wait ends at the first message; this also rules out a second one sent in the same
    // frames.
    ASSERT_EQ(loaded, 1);
    step(90);  // the level bar fills and the board settles

    auto* hud = engine::SceneManager::findObjectOfType<Game::HUD::HudComponent>();
    ASSERT_NE(hud, nullptr);
    auto* user = DiContainer::Get<Game::Services::UserServiceModel>();
    // Compares with the model's current value rather than a fixed number, so the test does not
    // depend on the starting energy.
    EXPECT_EQ(hud->Energy()->ValueLabel()->text(), std::to_string(user->Energy().Value()));
    const engine::Image board = draw();

    tap(*hud->Progress()->gameObject().get<engine::ui::RectTransform>());
    // Gives the window time to finish opening; the state check below requires Opened, not a state
    // on the way there.
    step(40);
    // LayerWindows is called on the concrete class. The cast is unchecked and relies on
    // WindowsSystem being what is registered for the interface.
    auto* windows = static_cast<Blendora::Core::WindowSystem::WindowsSystem*>(
        DiContainer::Get<Blendora::Core::WindowSystem::IWindowSystem>());
    auto open = windows->LayerWindows(Blendora::Core::WindowSystem::SortingLayers::Main);
    ASSERT_EQ(open.size(), 1u);
    auto presenter = std::dynamic_pointer_cast<Game::Windows::UserProgress::UserInfoPresenter>(open.back());
    ASSERT_NE(presenter, nullptr);
    EXPECT_EQ(presenter->State(), Blendora::Core::WindowSystem::Windows::WindowState::Opened);
    const engine::Image withWindow = draw();
    // Saved before the picture comparisons, so both images are there to look at when one of those
    // fails.
    saveArtifact(withWindow, "board_hud_levelup_window");
    saveArtifact(board, "board_hud");

    // The board screen is drawn (the HUD band is not the clear colour) and the window covers
    // the middle of it.
    const engine::Image blank = [&] {
        // A frame with nothing drawn in it. Its clear colour must match the one in draw(), or the
        // background itself would count as a difference.
        renderer->beginFrame(kWidth, kHeight, {16, 12, 28, 255});
        renderer->endFrame();
        return renderer->readPixels();
    }();
    EXPECT_GT(difference(board, blank, {0, 0, kWidth, 110}), 10.0f);
    // Covers x from 100 to 439 and y from 350 to 599, around the screen's centre at (270, 480).
    EXPECT_GT(difference(board, withWindow, {100, 350, 340, 250}), 10.0f);
}

}  // namespace
