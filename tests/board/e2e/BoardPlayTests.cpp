// A player's first moves on the real board scene, offscreen on the software renderer: the
// game starts on a fresh data folder, a finger taps a generator, drags the dropped item onto
// an equal one, and the frame shows the merged tier with the HUD's energy lowered; after a
// restart on the same folder the merged tier is still there. The PNG goes to
// $PELLUCINE_TEST_ARTIFACTS. A machine that cannot render offscreen fails here.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "board/art/GameArt.h"
#include "board/effects/HudTargets.h"
#include "board/field/FieldLogicModel.h"
#include "board/hud/EnergyComponent.h"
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
#include "tests/board/screens_support/InventoryGrid.h"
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
// Start-up runs on a worker thread; a loaded machine slows it by any number of frames.
constexpr std::chrono::milliseconds kLoadTimeout{60000};
constexpr std::chrono::milliseconds kWindowTimeout{20000};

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
        engine::Templates::clear();
        engine::ui::UISystem::reset();
        engine::io::setDataDirectory({});
        engine::Log::setConsoleEnabled(true);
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
        Game::Field::BoardScreen::Register();
        Game::GameRoot::RegisterScene();
        ASSERT_TRUE(engine::SceneManager::loadSceneNow(Game::GameRoot::SceneName));
        ASSERT_TRUE(stepUntilWithin([] { return Game::Field::BoardScreen::Shown(); }, kLoadTimeout))
            << "the board never showed";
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
    void drag(GridPoint from, glm::vec2 b) {
        const glm::vec2 a = centreOf(from);
        send(engine::InputEvent::pointerDown(0, a.x, a.y));
        for (int i = 1; i <= 8; ++i) {
            step();
            const glm::vec2 p = a + (b - a) * (i / 8.0f);
            send(engine::InputEvent::pointerMove(0, p.x, p.y));
        }
        step();
        send(engine::InputEvent::pointerUp(0, b.x, b.y));
    }
    void drag(GridPoint from, GridPoint to) { drag(from, centreOf(to)); }

    static Blendora::Core::WindowSystem::WindowsSystem& windows() {
        return *static_cast<Blendora::Core::WindowSystem::WindowsSystem*>(
            DiContainer::Get<Blendora::Core::WindowSystem::IWindowSystem>());
    }
    // The newest window of the layer once it has finished opening; null when none opens in time.
    template <class P>
    std::shared_ptr<P> openedWindow(const std::string& layer) {
        std::shared_ptr<P> presenter;
        stepUntilWithin(
            [&] {
                auto list = windows().LayerWindows(layer);
                presenter = list.empty() ? nullptr : std::dynamic_pointer_cast<P>(list.back());
                return presenter && presenter->State() == Blendora::Core::WindowSystem::Windows::WindowState::Opened;
            },
            kWindowTimeout);
        return presenter && presenter->State() == Blendora::Core::WindowSystem::Windows::WindowState::Opened ? presenter
                                                                                                           : nullptr;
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

namespace {

using Game::Windows::Inventory::InventoryPresenter;
using Layers = Blendora::Core::WindowSystem::SortingLayers;

using screens_tests::inventoryGridOf;

TEST_F(BoardPlay, TheBagOpensTheInventoryWhereACellIsBoughtAndAStoredItemExplainedAndTakenOutAndBothLastARestart) {
    startGame();
    auto* inventory = DiContainer::Get<Game::Services::InventoryServiceModel>();
    auto* strip = engine::SceneManager::findObjectOfType<Game::UI::InventoryPanel::InventoryPanelComponent>();
    ASSERT_TRUE(inventory && strip);
    const auto capacity = static_cast<size_t>(inventory->InventorySize());
    ASSERT_GT(capacity, 1u);
    ASSERT_TRUE(inventory->InventoryElements().empty());

    // A finger drags a plain item from the board onto the strip.
    std::optional<GridPoint> from;
    for (const auto& [point, element] : board->FieldElements)
        if (!element->GeneratorParameters() && !element->InfoParameters()->IsBlocked()) from = point;
    ASSERT_TRUE(from) << "no plain item on the board";
    const auto stored = at(*from);
    engine::ui::UISystem::ensureLayout();
    const engine::RectF stripRect = strip->ItemsContent()->screenRect();
    drag(*from, glm::vec2(stripRect.x + stripRect.width / 2, stripRect.y + stripRect.height / 2));
    settle();
    ASSERT_EQ(inventory->InventoryElements().size(), 1u) << "the drop on the strip stored nothing";
    EXPECT_FALSE(at(*from));
    ASSERT_EQ(strip->Items().size(), 1u);

    // The Bag button opens the window over the board: the item, the free cells and one cell for sale.
    auto* bag = strip->gameObject().find("OpenButton");
    ASSERT_NE(bag, nullptr);
    tap(*bag);
    auto window = openedWindow<InventoryPresenter>(Layers::Main);
    ASSERT_NE(window, nullptr) << "the Bag button opened no inventory window";
    EXPECT_EQ(inventoryGridOf(*window), "I" + std::string(capacity - 1, 'E') + "P");
    ASSERT_NE(window->PaidCell(), nullptr);
    EXPECT_EQ(window->PaidCell()->PriceLabel()->text(), "50");

    // Buying a cell takes its price in gold and puts the new cell before the cell for sale.
    const int gold = user->SoftCurrency().Value();
    ASSERT_GE(gold, 50);
    tap(window->PaidCell()->gameObject());
    step();
    EXPECT_EQ(static_cast<size_t>(inventory->InventorySize()), capacity + 1);
    EXPECT_EQ(user->SoftCurrency().Value(), gold - 50);
    EXPECT_EQ(inventoryGridOf(*window), "I" + std::string(capacity, 'E') + "P");
    ASSERT_NE(window->PaidCell(), nullptr);
    EXPECT_EQ(window->PaidCell()->PriceLabel()->text(), "125");
    settle();
    const engine::Image withItem = render();
    ASSERT_TRUE(withItem.savePng((render_tests::artifactsDir() / "inventory_window.png").string()));

    // The item's info button explains its kind over the inventory, which stays open beneath.
    auto* item = window->ItemComponents().at(0).Component.lock();
    ASSERT_NE(item, nullptr);
    tap(item->InfoButton()->gameObject());
    auto info = openedWindow<Game::Windows::ElementInfo::ElementInfoPresenter>(Layers::Popup);
    ASSERT_NE(info, nullptr) << "the info button opened no element info window";
    const engine::Image withInfo = render();
    ASSERT_TRUE(withInfo.savePng((render_tests::artifactsDir() / "inventory_item_info.png").string()));
    tap(info->View()->CloseButton()->gameObject());
    ASSERT_TRUE(stepUntilWithin(
        [&] { return info->State() == Blendora::Core::WindowSystem::Windows::WindowState::Closed; }, kWindowTimeout));
    EXPECT_TRUE(windows().LayerWindows(Layers::Popup).empty());
    EXPECT_EQ(window->State(), Blendora::Core::WindowSystem::Windows::WindowState::Opened);

    // Tapping the item puts it back on a free cell of the board; an empty cell takes its place.
    tap(item->gameObject());
    step();
    EXPECT_TRUE(inventory->InventoryElements().empty());
    EXPECT_TRUE(strip->Items().empty());
    EXPECT_EQ(inventoryGridOf(*window), std::string(capacity + 1, 'E') + "P");
    std::optional<GridPoint> landed;
    for (const auto& [point, element] : board->FieldElements)
        if (element == stored) landed = point;
    ASSERT_TRUE(landed) << "the item taken out is not on the board";
    settle();
    EXPECT_TRUE(cell(*landed).FieldElementPresenter()) << "the item taken out is not drawn on its cell";
    const engine::Image takenOut = render();
    ASSERT_TRUE(takenOut.savePng((render_tests::artifactsDir() / "inventory_window_taken_out.png").string()));

    // After a restart the bought cell and the item's place on the board are still there.
    const int goldAtQuit = user->SoftCurrency().Value();
    const std::string kind = kindOf(stored);
    quitGame();
    startGame();
    inventory = DiContainer::Get<Game::Services::InventoryServiceModel>();
    EXPECT_EQ(static_cast<size_t>(inventory->InventorySize()), capacity + 1);
    EXPECT_TRUE(inventory->InventoryElements().empty());
    EXPECT_EQ(user->SoftCurrency().Value(), goldAtQuit);
    ASSERT_TRUE(at(*landed));
    EXPECT_EQ(kindOf(at(*landed)), kind);
}

}  // namespace
