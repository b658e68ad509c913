#pragma once
// The real board scene played through pointer events and drawn offscreen on the software
// renderer, on a fresh data folder: the game starts as the executable starts it, fingers tap
// and drag cells and interface objects, windows are awaited until they have opened, and the
// player quits and starts again on the same folder. Waits on the start-up's worker thread
// have a wall-clock time-out. A machine that cannot render offscreen fails here.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "app/game/PellucineGame.h"
#include "board/art/GameArt.h"
#include "board/effects/HudTargets.h"
#include "board/field/FieldLogicModel.h"
#include "board/hud/EnergyComponent.h"
#include "board/messages/CreateElementMessage.h"
#include "board/panels/InventoryPanel/InventoryPanelComponent.h"
#include "board/root/GameRoot.h"
#include "board/services/inventory/InventoryServiceModel.h"
#include "board/services/user/UserServiceModel.h"
#include "board/view/BoardScreen.h"
#include "board/view/FieldCellComponent.h"
#include "board/windows/ElementInfo/ElementInfoPresenter.h"
#include "board/windows/Inventory/InventoryPresenter.h"
#include "board/windows/Inventory/InventoryWindowItemComponent.h"
#include "board/windows/Inventory/InventoryWindowPaidCellComponent.h"
#include "core/config/elements/ElementConfig.h"
#include "core/di/DiContainer.h"
#include "core/field/IConfigParameters.h"
#include "core/field/IGeneratorParameters.h"
#include "core/field/IInfoParameters.h"
#include "core/services/IEvolutionsService.h"
#include "core/services/IGameFieldService.h"
#include "core/messages/IMessageBus.h"
#include "core/windows/SortingLayers.h"
#include "core/windows/WindowsSystem.h"
#include "engine/io/DataDirectory.h"
#include "engine/log/Log.h"
#include "engine/loop/FrameLoop.h"
#include "engine/resources/Resources.h"
#include "engine/scene/SceneManager.h"
#include "engine/tasks/TaskScheduler.h"
#include "engine/ui/UI.h"
#include "engine/ui/widgets/Button.h"
#include "engine/ui/widgets/Label.h"
#include "tests/board/e2e/GameDriver.h"
#include "tests/engine/render/VisualTest.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/TempDir.h"
#include "tests/game_support/TestGame.h"

namespace e2e_tests {

namespace Game = Blendora::Game;
using Blendora::Core::FieldElements::FieldElementPtr;
using Blendora::Core::FieldElements::GridPoint;
using Blendora::SimpleDI::DiContainer;

inline constexpr int kWidth = 540;
inline constexpr int kHeight = 960;
// Start-up runs on a worker thread; a loaded machine slows it by any number of frames.
inline constexpr std::chrono::milliseconds kLoadTimeout{60000};
inline constexpr std::chrono::milliseconds kWindowTimeout{20000};

class BoardPlay : public testing_support::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        engine::Log::setConsoleEnabled(false);
    }
    void TearDown() override {
        // The game leaves no global behind; the fixture's clock and scheduler go after it.
        game.reset();
        EngineFixture::TearDown();
        engine::Log::setConsoleEnabled(true);
    }

    // The game as the executable makes it, through its own composition root, on the board
    // screen alone (these tests check the board's own layout, not the shell's frame).
    void startGame() {
        Pellucine::GameOptions options = testing_support::boardInTheSandbox(data.path(), clock, kWidth, kHeight, withShell);
        options.soundDevice = withSoundDevice;
        if (onlineBackend) {
            options.sandbox = false;
            options.backendUrl = *onlineBackend;
        }
        game = std::make_unique<Pellucine::PellucineGame>(options);
        std::string failure;
        ASSERT_TRUE(game->start(&failure)) << failure;
        ASSERT_TRUE(stepUntil([] { return Pellucine::PellucineGame::boardShown(); }, kLoadTimeout))
            << "the board never showed";
        board = DiContainer::Get<Game::Field::FieldLogicModel>();
        user = DiContainer::Get<Game::Services::UserServiceModel>();
        ASSERT_TRUE(board && user);
        settle();
    }
    // Frames until flights and punches are over.
    void settle() { step(60); }
    // The player quits: the scene writes its records and ends, and nothing of the game is left.
    void quitGame() {
        game.reset();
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
    void tapAt(glm::vec2 p) {
        send(engine::InputEvent::pointerDown(0, p.x, p.y));
        step(3);  // a twentieth of a second: well within a tap
        send(engine::InputEvent::pointerUp(0, p.x, p.y));
    }
    void tap(GridPoint at) { tapAt(centreOf(at)); }
    // A finger on the middle of an interface object, after the layout is up to date.
    void tap(engine::GameObject& object) {
        engine::ui::UISystem::ensureLayout();
        auto* rect = object.get<engine::ui::RectTransform>();
        ASSERT_NE(rect, nullptr) << object.name();
        const engine::RectF r = rect->screenRect();
        tapAt({r.x + r.width / 2, r.y + r.height / 2});
    }
    void drag(GridPoint from, glm::vec2 b) { e2e_tests::drag(centreOf(from), b, 8, [this] { step(); }); }
    void drag(GridPoint from, GridPoint to) { drag(from, centreOf(to)); }

    static Blendora::Core::WindowSystem::WindowsSystem& windows() {
        return *static_cast<Blendora::Core::WindowSystem::WindowsSystem*>(
            DiContainer::Get<Blendora::Core::WindowSystem::IWindowSystem>());
    }
    // The newest window of the layer once it has finished opening; null when none opens in time.
    template <class P>
    std::shared_ptr<P> openedWindow(const std::string& layer) {
        std::shared_ptr<P> presenter;
        stepUntil(
            [&] {
                auto list = windows().LayerWindows(layer);
                presenter = list.empty() ? nullptr : std::dynamic_pointer_cast<P>(list.back());
                return presenter && presenter->State() == Blendora::Core::WindowSystem::Windows::WindowState::Opened;
            },
            kWindowTimeout);
        return presenter && presenter->State() == Blendora::Core::WindowSystem::Windows::WindowState::Opened ? presenter
                                                                                                           : nullptr;
    }

    // A plain element of the kind on a free cell of the board, as a drop puts it there.
    GridPoint place(const Blendora::Core::Configs::Elements::ElementConfigPtr& kind) {
        auto* field = DiContainer::Get<Blendora::Core::Services::IGameFieldService>();
        const auto free = field->GetFreeCell();
        EXPECT_TRUE(free) << "the board has no free cell";
        Game::Messages::CreateElementMessage create;
        create.NewElement = field->CreateNewElement(kind, *free, false);
        create.ToPoint = *free;
        DiContainer::Get<Blendora::Core::Messages::IMessageBus>()->Fire(create);
        settle();
        return *free;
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
        if (!game) return {};
        game->draw();
        return game->readFrame();
    }

    // Set before startGame: the shell's frame around the board, the machine's sound device.
    bool withShell = false;
    bool withSoundDevice = false;
    // Online against this backend (the test signs in itself); none: the developer sandbox.
    std::optional<std::string> onlineBackend;
    testing_support::TempDir data;
    std::unique_ptr<Pellucine::PellucineGame> game;
    Game::Field::FieldLogicModel* board = nullptr;
    Game::Services::UserServiceModel* user = nullptr;
};

}  // namespace e2e_tests
