// A player's first moves on the real board scene, offscreen on the software renderer: the
// game starts on a fresh data folder, a finger taps a generator, drags the dropped item onto
// an equal one, and the frame shows the merged tier with the HUD's energy lowered; after a
// restart on the same folder the merged tier is still there. The PNG goes to
// $PELLUCINE_TEST_ARTIFACTS. A machine that cannot render offscreen fails here.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "board/art/GameArt.h"
#include "board/effects/HudTargets.h"
#include "board/field/FieldLogicModel.h"
#include "board/hud/EnergyComponent.h"
#include "board/root/GameRoot.h"
#include "board/services/user/UserServiceModel.h"
#include "board/view/BoardScreen.h"
#include "board/view/FieldCellComponent.h"
#include "core/config/elements/ElementConfig.h"
#include "core/di/DiContainer.h"
#include "core/field/IConfigParameters.h"
#include "core/field/IGeneratorParameters.h"
#include "core/field/IInfoParameters.h"
#include "core/services/IEvolutionsService.h"
#include "engine/io/DataDirectory.h"
#include "engine/log/Log.h"
#include "engine/loop/FrameLoop.h"
#include "engine/resources/Resources.h"
#include "engine/scene/SceneManager.h"
#include "engine/tasks/TaskScheduler.h"
#include "engine/ui/UI.h"
#include "engine/ui/widgets/Label.h"
#include "tests/board/e2e/GameDriver.h"
#include "tests/engine/render/VisualTest.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/TempDir.h"

namespace {

namespace Game = Blendora::Game;
using Blendora::Core::FieldElements::FieldElementPtr;
using Blendora::Core::FieldElements::GridPoint;
using Blendora::SimpleDI::DiContainer;

constexpr int kWidth = 540;
constexpr int kHeight = 960;

class BoardPlay : public testing_support::EngineFixture {
protected:
    static void SetUpTestSuite() {
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
        setenv("EGL_PLATFORM", "surfaceless", 0);
        if (!context()) context() = engine::GlContext::createOffscreen(&reason());
    }
    void SetUp() override {
        ASSERT_NE(context(), nullptr) << "Offscreen OpenGL is not available: " << reason();
        ASSERT_TRUE(context()->makeCurrent());
        renderer = engine::createGlRenderer({.offscreenDefault = true});
        ASSERT_NE(renderer, nullptr) << "The GL renderer did not start on " << context()->description();
        EngineFixture::SetUp();
        engine::Resources::setRoot(testing_support::resourcesDir());
        engine::io::setDataDirectory(data.path());
        engine::Templates::clear();
        engine::ui::UISystem::reset();
        engine::ui::UISystem::setScreenSize({kWidth, kHeight});
        engine::ui::EventSystem::current().reset();
        Game::Helpers::HudTargets::Reset();
        engine::Log::setConsoleEnabled(false);
    }
    void TearDown() override {
        engine::ui::EventSystem::current().reset();
        EngineFixture::TearDown();
        e2e_tests::resetAfterTheGame();
        renderer.reset();
    }

    static std::unique_ptr<engine::GlContext>& context() {
        static std::unique_ptr<engine::GlContext> c;
        return c;
    }
    static std::string& reason() {
        static std::string r;
        return r;
    }

    // The game as the executable starts it: the board screen's templates, then the scene.
    void startGame() {
        ASSERT_TRUE(e2e_tests::loadTheGame());
        ASSERT_TRUE(stepUntil([] { return Game::Field::BoardScreen::Shown(); }, 3000)) << "the board never showed";
        board = DiContainer::Get<Game::Field::FieldLogicModel>();
        user = DiContainer::Get<Game::Services::UserServiceModel>();
        ASSERT_TRUE(board && user);
        settle();
    }
    // Frames until flights and punches are over.
    void settle() { step(60); }
    // The player quits: the scene writes its records and ends.
    void quitGame() {
        engine::FrameLoop::quit();
        engine::TaskScheduler::reset();
        engine::SceneManager::unloadAll();
        DiContainer::Clear();
        engine::ui::EventSystem::current().reset();
        board = nullptr;
        user = nullptr;
    }

    Game::Field::FieldCellComponent& cell(GridPoint at) {
        auto* live = dynamic_cast<Game::Field::FieldCellComponent*>(board->CellComponents.at(at).lock());
        EXPECT_NE(live, nullptr) << at.ToString();
        return *live;
    }
    glm::vec2 centreOf(GridPoint at) {
        const engine::RectF r = cell(at).RectTransform()->screenRect();
        return {r.x + r.width / 2, r.y + r.height / 2};
    }
    void send(const engine::InputEvent& event) { engine::ui::EventSystem::current().handle(event); }
    void tap(GridPoint at) {
        send(engine::InputEvent::pointerDown(0, centreOf(at).x, centreOf(at).y));
        step(3);  // a twentieth of a second: well within a tap
        send(engine::InputEvent::pointerUp(0, centreOf(at).x, centreOf(at).y));
    }
    void drag(GridPoint from, GridPoint to) {
        e2e_tests::drag(centreOf(from), centreOf(to), 8, [this] { step(); });
    }

    FieldElementPtr at(GridPoint point) const {
        auto it = board->FieldElements.find(point);
        return it == board->FieldElements.end() ? nullptr : it->second;
    }
    static std::string kindOf(const FieldElementPtr& element) {
        return element && element->ConfigParameters() && element->ConfigParameters()->ElementConfig()
                   ? element->ConfigParameters()->ElementConfig()->Id()
                   : std::string();
    }
    // An open generator with a drop ready.
    std::optional<GridPoint> chargedGenerator() const {
        for (const auto& [point, element] : board->FieldElements)
            if (element->GeneratorParameters() && !element->GeneratorOpenParameters() &&
                element->GeneratorParameters()->AvailableToDrop() > 0 && !element->InfoParameters()->IsBlocked())
                return point;
        return std::nullopt;
    }
    // Another unblocked element of the same kind as the one at point.
    std::optional<GridPoint> equalTo(GridPoint point) const {
        const FieldElementPtr mine = at(point);
        for (const auto& [other, element] : board->FieldElements)
            if (other != point && kindOf(element) == kindOf(mine) && !element->InfoParameters()->IsBlocked())
                return other;
        return std::nullopt;
    }

    engine::Image render() {
        engine::DrawList list = engine::ui::UISystem::buildDrawList({kWidth, kHeight});
        renderer->beginFrame(kWidth, kHeight, {24, 18, 38, 255});
        renderer->submit(list);
        renderer->endFrame();
        return renderer->readPixels();
    }

    testing_support::TempDir data;
    std::unique_ptr<engine::IRenderer> renderer;
    Game::Field::FieldLogicModel* board = nullptr;
    Game::Services::UserServiceModel* user = nullptr;
};

// How far the picture in a screen rectangle is from an icon, on the icon's opaque parts.
float distanceToIcon(const engine::Image& shot, const engine::RectF& area, const engine::Sprite& icon) {
    const engine::Image& atlas = icon.texture->image();
    constexpr int grid = 16;
    float sum = 0.0f;
    int counted = 0;
    for (int gy = 0; gy < grid; ++gy)
        for (int gx = 0; gx < grid; ++gx) {
            const engine::Rgba8 ip = atlas.pixel(icon.rect.x + (gx * 2 + 1) * icon.rect.width / (grid * 2),
                                                 icon.rect.y + (gy * 2 + 1) * icon.rect.height / (grid * 2));
            if (ip.a < 250) continue;
            const engine::Rgba8 sp = shot.pixel(static_cast<int>(area.x + (gx + 0.5f) * area.width / grid),
                                                static_cast<int>(area.y + (gy + 0.5f) * area.height / grid));
            sum += std::abs(ip.r - sp.r) + std::abs(ip.g - sp.g) + std::abs(ip.b - sp.b);
            ++counted;
        }
    return counted ? sum / static_cast<float>(counted * 3) : 255.0f;
}

TEST_F(BoardPlay, TapAGeneratorDragTheDropOntoItsTwinSeeTheMergedTierWithLessEnergyAndFindItAfterARestart) {
    startGame();
    const int energyAtStart = user->Energy().Value();
    ASSERT_GT(energyAtStart, 0);

    // Tap a generator until an item drops that has a twin on the board.
    std::optional<std::pair<GridPoint, GridPoint>> pair;
    for (int taps = 0; taps < 30 && !pair; ++taps) {
        const auto generator = chargedGenerator();
        ASSERT_TRUE(generator) << "no generator with a drop ready";
        const auto before = board->FieldElements;
        tap(*generator);
        settle();
        for (const auto& [point, element] : board->FieldElements)
            if (!before.contains(point) && !element->GeneratorParameters())
                if (auto twin = equalTo(point)) pair = std::make_pair(point, *twin);
    }
    ASSERT_TRUE(pair) << "no dropped item found a twin";
    const int energyBeforeMerge = user->Energy().Value();
    EXPECT_LT(energyBeforeMerge, energyAtStart);

    const auto [dropped, twin] = *pair;
    const auto kind = at(dropped)->ConfigParameters()->ElementConfig();
    const auto chain = at(dropped)->ConfigParameters()->EvolutionData();
    ASSERT_TRUE(chain);
    size_t tier = 0;
    while (tier < chain->Chain.size() && chain->Chain[tier] != kind) ++tier;
    ASSERT_LT(tier + 1, chain->Chain.size()) << "the twin pair is the last of its chain";
    const auto next = chain->Chain[tier + 1];

    drag(dropped, twin);
    settle();
    ASSERT_TRUE(at(twin));
    EXPECT_EQ(at(twin)->ConfigParameters()->ElementConfig(), next);
    EXPECT_FALSE(at(dropped));
    EXPECT_EQ(user->Energy().Value(), energyBeforeMerge);  // a merge costs nothing

    const engine::Image shot = render();
    ASSERT_FALSE(shot.empty());
    const auto path = render_tests::artifactsDir() / "board_tap_drop_merge.png";
    ASSERT_TRUE(shot.savePng(path.string())) << path;

    // The merged cell shows the next tier's icon, not the tier that went in.
    const auto view = cell(twin).FieldElementPresenter();
    ASSERT_TRUE(view);
    const engine::RectF area = view->RectTransform()->screenRect();
    const float toNext = distanceToIcon(shot, area, Game::Art::GameArt::ElementIcon(next->CommonSettings.Icon));
    const float toPrevious = distanceToIcon(shot, area, Game::Art::GameArt::ElementIcon(kind->CommonSettings.Icon));
    EXPECT_LT(toNext, 20.0f) << "the merged cell does not show " << next->CommonSettings.Name;
    EXPECT_LT(toNext, toPrevious);

    // The HUD's energy counter shows the spent energy.
    auto* energy = engine::SceneManager::findObjectOfType<Game::HUD::EnergyComponent>();
    ASSERT_NE(energy, nullptr) << "the scene has no energy panel";
    ASSERT_NE(energy->ValueLabel(), nullptr);
    EXPECT_EQ(energy->ValueLabel()->text(), std::to_string(user->Energy().Value()));
    EXPECT_LT(user->Energy().Value(), energyAtStart);

    // Quit and start again on the same data folder: the merged tier is still there.
    const int energyAtQuit = user->Energy().Value();
    quitGame();
    startGame();
    ASSERT_TRUE(at(twin));
    EXPECT_EQ(at(twin)->ConfigParameters()->ElementConfig()->Id(), next->Id());
    EXPECT_FALSE(at(dropped));
    EXPECT_LE(user->Energy().Value(), energyAtQuit + 1);  // at most a point restored meanwhile
    EXPECT_TRUE(cell(twin).FieldElementPresenter());
}

}  // namespace
