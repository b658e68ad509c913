// The game's windows fit the window they are shown in at a phone's, a tablet's and two
// desktop windows' sizes, and still after a live resize: the storage window and the item
// information window show their title and their close button on the screen. Drawn into
// $PELLUCINE_TEST_ARTIFACTS.
#include <gtest/gtest.h>

#include <algorithm>

#include <cstdio>
#include <memory>
#include <string>

#include "board/field/FieldLogicModel.h"
#include "core/field/IInfoParameters.h"
#include "board/view/FieldCellComponent.h"
#include "board/windows/ElementInfo/ElementInfoPresenter.h"
#include "board/windows/ElementInfo/ElementInfoWindow.h"
#include "board/windows/Inventory/InventoryPresenter.h"
#include "board/windows/Inventory/InventoryWindow.h"
#include "core/windows/SortingLayers.h"
#include "core/windows/WindowsSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/SortingLayers.h"
#include "shell/layout/UniversalTooltipSystem.h"
#include "shell/notifications/VeldaraBroadcastTicker.h"
#include "tests/shell/tabs/ShellRig.h"

namespace {

using namespace shell_tests;
using Blendora::SimpleDI::DiContainer;
using engine::RectF;

class WindowFit : public ShellRig, public ::testing::WithParamInterface<ScreenSize> {
protected:
    static Blendora::Core::WindowSystem::WindowsSystem& windows() {
        return *static_cast<Blendora::Core::WindowSystem::WindowsSystem*>(
            DiContainer::Get<Blendora::Core::WindowSystem::IWindowSystem>());
    }
    template <class P>
    std::shared_ptr<P> opened(const std::string& layer) {
        std::shared_ptr<P> presenter;
        stepUntil(
            [&] {
                auto list = windows().LayerWindows(layer);
                presenter = list.empty() ? nullptr : std::dynamic_pointer_cast<P>(list.back());
                return presenter && presenter->State() == Blendora::Core::WindowSystem::Windows::WindowState::Opened;
            },
            kStateTimeout);
        return presenter;
    }
    // The storage window, opened from the storage strip's button (under the sheet, or in the
    // board's column beside the mall); none when it did not open.
    std::shared_ptr<Blendora::Game::Windows::Inventory::InventoryPresenter> openStorage() {
        engine::GameObject* boardPanel = find("SafeAreaRoot/MainViewContainer/BoardViewPanel");
        engine::GameObject* strip = boardPanel ? boardPanel->findDeep("InventoryPanel") : nullptr;
        engine::GameObject* bag = strip ? strip->find("OpenButton") : nullptr;
        EXPECT_NE(bag, nullptr);
        if (!bag) return nullptr;
        tap(*bag);
        return opened<Blendora::Game::Windows::Inventory::InventoryPresenter>(Blendora::Core::WindowSystem::SortingLayers::Main);
    }
    // The panel, its title and its close button lie whole on the screen.
    void expectWhole(engine::GameObject& window, const char* what) {
        SCOPED_TRACE(what);
        step(5);
        engine::ui::UISystem::ensureLayout();
        const RectF screen{0, 0, static_cast<float>(size.x), static_cast<float>(size.y)};
        for (const char* part : {"Panel", "Panel/Title", "Panel/CloseButton"}) {
            engine::GameObject* object = window.find(part);
            ASSERT_NE(object, nullptr) << part;
            const RectF r = object->get<engine::ui::RectTransform>()->screenRect();
            EXPECT_TRUE(r.x >= -0.5f && r.y >= -0.5f && r.right() <= screen.right() + 0.5f &&
                        r.bottom() <= screen.bottom() + 0.5f)
                << part << " " << describe(r) << " leaves the " << size.x << " x " << size.y << " screen";
        }
    }
};

TEST_P(WindowFit, TheItemInfoAndStorageWindowsFitTheScreenAndStillDoAfterAResize) {
    startGame(GetParam().width, GetParam().height);
    // The item's information from the strip's "i".
    auto* board = DiContainer::Get<Blendora::Game::Field::FieldLogicModel>();
    for (const auto& [point, element] : board->FieldElements)
        if (element->InfoParameters()->IsBlocked()) continue;
        else if (auto* cell = dynamic_cast<Blendora::Game::Field::FieldCellComponent*>(board->CellComponents.at(point).lock())) {
            tap(cell->gameObject());
            break;
        }
    step(10);
    engine::GameObject* info = find("SafeAreaRoot/MainViewContainer/BoardViewPanel/BottomSheet/BoardStack/InfoPanel/InfoButton");
    ASSERT_TRUE(info && info->activeInHierarchy()) << "the strip offers no information";
    tap(*info);
    auto window = opened<Blendora::Game::Windows::ElementInfo::ElementInfoPresenter>(
        Blendora::Core::WindowSystem::SortingLayers::Popup);
    ASSERT_NE(window, nullptr) << "the item information did not open";
    expectWhole(window->View()->gameObject(), "item info");
    shoot(std::string("window_") + GetParam().name + "_item_info");
    tap(*window->View()->gameObject().find("Panel/CloseButton"));
    ASSERT_TRUE(stepUntil(
        [&] { return windows().LayerWindows(Blendora::Core::WindowSystem::SortingLayers::Popup).empty(); }, kStateTimeout))
        << "the item information did not close";
    step(60);  // its fade is over

    auto storage = openStorage();
    ASSERT_NE(storage, nullptr) << "the storage window did not open";
    expectWhole(storage->View()->gameObject(), "storage");
    shoot(std::string("window_") + GetParam().name + "_storage");
    // A resize to the other shape keeps it whole.
    const bool wide = GetParam().width > GetParam().height;
    resize(wide ? 540 : 1280, wide ? 960 : 720);
    step(10);
    expectWhole(storage->View()->gameObject(), "storage after a resize");
    shoot(std::string("window_") + GetParam().name + "_storage_resized");
    EXPECT_TRUE(errorLines().empty()) << errorLines().front();
}

// An open window's dimming covers the news line and any tooltip of the screen behind it: both
// draw on canvases that sort under the window's.
TEST_P(WindowFit, TheNewsLineAndTooltipsDrawUnderAnOpenWindowsDimming) {
    startGame(GetParam().width, GetParam().height);
    auto storage = openStorage();
    ASSERT_NE(storage, nullptr) << "the storage window did not open";
    auto* ticker = Drevikon::UI::VeldaraBroadcastTicker::Instance();
    ASSERT_NE(ticker, nullptr);
    ticker->BroadcastMessage("Daily Shop supplies have been refreshed!");
    auto* tooltip = Drevikon::UI::UniversalTooltipSystem::Instance();
    ASSERT_NE(tooltip, nullptr);
    engine::GameObject* level = find("SafeAreaRoot/DrevikonHud/MasterRow/ProfileCard/HeaderRow/LevelBadge");
    ASSERT_NE(level, nullptr);
    tooltip->Show("Level", "Merge and fill orders to earn experience and level up.", level->get<engine::ui::RectTransform>(),
                  {0, -60});
    step(20);
    const auto order = [](engine::GameObject& object) {
        // The canvas that sorts it: the nearest one with a sorting of its own, else the root one.
        auto* canvas = object.getInParent<engine::ui::Canvas>();
        while (canvas && !canvas->overrideSorting() && canvas->gameObject().parent() &&
               canvas->gameObject().parent()->getInParent<engine::ui::Canvas>())
            canvas = canvas->gameObject().parent()->getInParent<engine::ui::Canvas>();
        return canvas ? std::pair{engine::ui::SortingLayers::valueOf(canvas->sortingLayerName()), canvas->sortingOrder()}
                      : std::pair{-1, 0};
    };
    const auto window = order(storage->View()->gameObject());
    EXPECT_LT(order(ticker->gameObject()), window) << "the news line draws over the window's dimming";
    EXPECT_LT(order(tooltip->gameObject()), window) << "a tooltip draws over the window's dimming";
    shoot(std::string("window_") + GetParam().name + "_storage_with_news");
}

// A tooltip on a control inside a window draws over that window (after it), while one for a
// control of the screen behind still draws under the window.
TEST_P(WindowFit, ATooltipOnAControlInsideAWindowDrawsAboveThatWindow) {
    startGame(GetParam().width, GetParam().height);
    auto storage = openStorage();
    ASSERT_NE(storage, nullptr) << "the storage window did not open";
    engine::GameObject& window = storage->View()->gameObject();
    engine::GameObject* control = window.find("Panel/CloseButton");
    ASSERT_NE(control, nullptr);
    auto* tooltip = Drevikon::UI::UniversalTooltipSystem::Instance();
    ASSERT_NE(tooltip, nullptr);
    const auto drawIndex = [](const engine::GameObject& object) {
        const engine::ui::Canvas* canvas = &object.getInParent<engine::ui::Canvas>()->sortingCanvas();
        const auto order = engine::ui::UISystem::canvasesInDrawOrder();
        return static_cast<int>(std::find(order.begin(), order.end(), canvas) - order.begin());
    };
    tooltip->Show("Close", "Closes the storage.", control->get<engine::ui::RectTransform>(), {0, -60});
    step(3);
    ASSERT_TRUE(tooltip->IsShowingAnchor(control->get<engine::ui::RectTransform>()));
    const int windowIndex = drawIndex(window);
    EXPECT_GT(drawIndex(tooltip->gameObject()), windowIndex) << "the tooltip draws under the window of its control";
    shoot(std::string("window_") + GetParam().name + "_storage_tooltip");
    // The next tooltip, for a control behind the window, goes back under it.
    engine::GameObject* level = find("SafeAreaRoot/DrevikonHud/MasterRow/ProfileCard/HeaderRow/LevelBadge");
    ASSERT_NE(level, nullptr);
    tooltip->Show("Level", "Merge and fill orders to earn experience and level up.", level->get<engine::ui::RectTransform>(),
                  {0, -60});
    step(3);
    EXPECT_LT(drawIndex(tooltip->gameObject()), drawIndex(window)) << "a tooltip of the screen behind draws over the window";
    tooltip->Hide();
}

INSTANTIATE_TEST_SUITE_P(Sizes, WindowFit, ::testing::ValuesIn(kEverySize),
                         [](const ::testing::TestParamInfo<ScreenSize>& info) { return sizeTestName(info.param); });

}  // namespace
