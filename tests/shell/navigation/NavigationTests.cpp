// The tab bar: what a switch does and in which order, the 3D world decision with and without
// the sheet and the roster, tab names and numbers, the bar's phone and rail geometry; and the
// back key's four roads.
#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/di/DiContainer.h"
#include "core/services/IInventoryService.h"
#include "engine/log/Log.h"
#include "engine/platform/InputEvents.h"
#include "engine/platform/KeyInput.h"
#include "engine/render3d/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Layers.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/UI.h"
#include "shell/layout/ScreenLayoutManager.h"
#include "shell/layout/UniversalTooltipTrigger.h"
#include "shell/navigation/AndroidBackNavigationHandler.h"
#include "shell/navigation/NavigationTabManager.h"
#include "shell/navigation/RenderLayers.h"
#include "shell/navigation/ShellFeedback.h"
#include "shell/windows/BaseModalWindow.h"
#include "tests/support/EngineFixture.h"

namespace {

using namespace Drevikon::UI;
using Navigation::AndroidBackNavigationHandler;
using engine::ui::Button;

class Tabs : public testing_support::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        RenderLayers::Define();
        engine::Log::setConsoleEnabled(false);
        // The sink captures this and writes into the fixture's log under the mutex that lines()
        // also takes, so a message and a copy of the list cannot overlap.
        sink = engine::Log::addSink([this](const engine::LogEntry& e) {
            std::lock_guard lock(mutex);
            log.push_back(e.text);
        });
        canvas = &engine::ui::createCanvas("Canvas");
        background = &engine::ui::createChild(*canvas, "background");
        auto& cameraObject = engine::GameObject::create("Camera3DBase");
        camera = &cameraObject.add<engine::Camera>();
        world = &engine::GameObject::create("World3D");
        bar = &engine::ui::createChild(*canvas, "BottomNavPanel");
        auto& row = engine::ui::createChild(*bar, NavigationTabManager::TabsRowName);
        row.add<engine::ui::HorizontalLayoutGroup>().setChildControlSize(false, false);
        const char* names[] = {"TabBoard", "TabMall", "TabVozerud", "TabOrders", "TabShop"};
        // One index ties a button to its panel throughout the tests: 0 board, 1 mall, 2 Vozerud, 3
        // orders, 4 shop. Literals such as buttons[3] or panels[0] depend on this order.
        for (int i = 0; i < 5; ++i) {
            auto& object = engine::ui::createChild(row, names[i]);
            object.add<engine::ui::Image>();
            buttons[i] = &object.add<Button>();
            // Each tab carries a tooltip trigger because the geometry test reads back the offset
            // the bar gives it in each layout.
            object.add<UniversalTooltipTrigger>(names[i], "tip");
            panels[i] = &engine::ui::createChild(*canvas, std::string(names[i]) + "Panel");
        }
        auto& toggleObject = engine::ui::createChild(*canvas, "Toggle");
        toggleObject.add<engine::ui::Image>();
        toggle = &toggleObject.add<Button>();
        toggleText = &engine::ui::createChild(toggleObject, "Text").add<engine::ui::Label>("");
        // The bar is inactive while its component is added and its references are filled in, so
        // they are all set by the time it becomes active and the first frame runs.
        bar->setActive(false);
        tabs = &bar->add<NavigationTabManager>();
        tabs->camera3DBase = camera->handleAs<engine::Camera>();
        tabs->world3D = world->handle();
        tabs->boardViewPanel = panels[0]->handle();
        tabs->mall3DFloatingPanel = panels[1]->handle();
        tabs->vozerudViewPanel = panels[2]->handle();
        tabs->ordersViewPanel = panels[3]->handle();
        tabs->shopViewPanel = panels[4]->handle();
        tabs->tabBoardButton = buttons[0]->handleAs<Button>();
        tabs->tabMallButton = buttons[1]->handleAs<Button>();
        tabs->tabVozerudButton = buttons[2]->handleAs<Button>();
        tabs->tabOrdersButton = buttons[3]->handleAs<Button>();
        tabs->tabShopButton = buttons[4]->handleAs<Button>();
        tabs->toggleWorldBoardButton = toggle->handleAs<Button>();
        tabs->toggleWorldBoardText = toggleText->handleAs<engine::ui::Label>();
        tabs->bottomNavPanelRect = bar->get<engine::ui::RectTransform>()->handleAs<engine::ui::RectTransform>();
        bar->setActive(true);
        step();  // starts on the board
        // Drops whatever the start-up logged, so a test that compares the whole list sees just the
        // lines its own actions cause.
        log.clear();
    }
    void TearDown() override {
        // The sink holds a pointer to this fixture, so it has to go before the fixture's log and
        // mutex are destroyed.
        engine::Log::removeSink(sink);
        engine::Log::setConsoleEnabled(true);
        EngineFixture::TearDown();
    }
    // A sheet in the scene, in the given state.
    ScreenLayoutManager& addSheet(LayoutState state) {
        auto& object = engine::GameObject::create("Sheet");
        // Same order as for the bar: inactive, camera reference set, then active. The requested
        // state is applied last, on a sheet that already has its camera.
        object.setActive(false);
        auto& sheet = object.add<ScreenLayoutManager>();
        sheet.camera3DBase = camera->handleAs<engine::Camera>();
        object.setActive(true);
        sheet.SetLayoutState(state, false);
        return sheet;
    }
    // Both halves must agree: a camera with an empty mask or an inactive world object counts as
    // not drawn.
    bool worldDrawn() const { return camera->cullingMask != 0u && world->activeSelf(); }
    // A selected tab is recognised by its enlarged button. The comparison is strict, so a button
    // at its normal scale of 1 is unlit.
    bool lit(int i) const { return buttons[i]->transform().localScale().x > 1.0f; }
    // Returns a copy made under the lock, so callers can walk the lines while logging goes on.
    std::vector<std::string> lines() {
        std::lock_guard lock(mutex);
        return log;
    }

    engine::GameObject *canvas = nullptr, *background = nullptr, *world = nullptr, *bar = nullptr;
    engine::Camera* camera = nullptr;
    Button* buttons[5] = {};
    engine::GameObject* panels[5] = {};
    Button* toggle = nullptr;
    engine::ui::Label* toggleText = nullptr;
    NavigationTabManager* tabs = nullptr;
    int sink = 0;
    std::mutex mutex;
    std::vector<std::string> log;
};

TEST_F(Tabs, StartsOnTheBoardWithTheWorldDrawn) {
    EXPECT_EQ(tabs->CurrentTab(), NavigationTabType::Board);
    EXPECT_TRUE(panels[0]->activeSelf());
    EXPECT_FALSE(panels[1]->activeSelf());
    EXPECT_TRUE(lit(0));
    EXPECT_TRUE(worldDrawn()) << "no sheet: the board draws the world";
    EXPECT_EQ(camera->cullingMask, NavigationTabManager::WorldCullingMask());
    // The mask must leave out these four layers as well as equal the bar's own constant, which
    // catches a wrong constant that the line above would accept.
    for (const char* name : {"UI", "CustomerQueue", "MorbleRoster", "MorblePaperDoll"})
        EXPECT_FALSE(camera->sees(engine::Layers::nameToLayer(name))) << name;
}

TEST_F(Tabs, ASwitchDecidesTheWorldShowsThePanelAndLightsTheButtonBeforeItsEventAndLogsLast) {
    struct Seen {
        bool ordersPanel, boardPanel, ordersLit, cameraOff, logged;
    } seen{};
    // The listener takes a snapshot in the middle of the switch. Checking after press() returns
    // would show the end state but not the order. The struct starts all false, so if the listener
    // did not run, the checks for true fail.
    tabs->OnTabChanged().addListener([&](NavigationTabType tab) {
        EXPECT_EQ(tab, NavigationTabType::Orders);
        seen = {panels[3]->activeSelf(), panels[0]->activeSelf(), lit(3), camera->cullingMask == 0u, !lines().empty()};
    });
    buttons[3]->press();
    EXPECT_TRUE(seen.ordersPanel);
    EXPECT_FALSE(seen.boardPanel);
    EXPECT_TRUE(seen.ordersLit);
    EXPECT_TRUE(seen.cameraOff);
    EXPECT_FALSE(seen.logged) << "listeners run before the log line";
    // Compares the complete list, so a second line from the same switch would fail here too.
    EXPECT_EQ(lines(), std::vector<std::string>{"[NavigationTabManager] Switched to tab: Orders"});
}

TEST_F(Tabs, TheTabSoundPlaysFirstBeforeTheWorldAndThePanelsChange) {
    struct Seen {
        bool played, worldStillDrawn, boardPanelStillShown;
    } seen{};
    // The test starts on the board, where the world is drawn and panel 0 is shown. Finding both
    // unchanged inside the sound callback proves the sound comes before those steps; the empty
    // mask checked at the end proves the switch then went on.
    ShellFeedback::BindTabSwitch([&] { seen = {true, camera->cullingMask != 0u, panels[0]->activeSelf()}; });
    tabs->SwitchTab(NavigationTabType::Shop);
    // The bound lambda refers to a local variable, so it must be unbound before the test returns.
    ShellFeedback::UnbindTabSwitch();
    EXPECT_TRUE(seen.played);
    EXPECT_TRUE(seen.worldStillDrawn);
    EXPECT_TRUE(seen.boardPanelStillShown);
    EXPECT_EQ(camera->cullingMask, 0u);
}

TEST_F(Tabs, SwitchingToTheCurrentTabRunsTheWholeSwitchAgain) {
    int raised = 0, played = 0;
    tabs->OnTabChanged().addListener([&](NavigationTabType) { ++raised; });
    ShellFeedback::BindTabSwitch([&] { ++played; });
    // The board is already current, so its panel is hidden by hand. It can only be visible again
    // if the switch really reapplied the panels instead of returning early.
    panels[0]->setActive(false);
    tabs->SwitchTab(NavigationTabType::Board);
    ShellFeedback::UnbindTabSwitch();
    EXPECT_EQ(raised, 1);
    EXPECT_EQ(played, 1) << "the sound plays again too";
    EXPECT_TRUE(panels[0]->activeSelf());
}

TEST_F(Tabs, ScreensWithoutTheWorldKeepTheCameraOnWithAnEmptyMask) {
    for (NavigationTabType tab : {NavigationTabType::Orders, NavigationTabType::Vozerud, NavigationTabType::Shop}) {
        tabs->SwitchTab(tab);
        // Turning the world off means a mask of 0 and an inactive world object, not a disabled
        // camera. The background stays active behind these screens.
        EXPECT_TRUE(camera->enabled());
        EXPECT_EQ(camera->cullingMask, 0u);
        EXPECT_FALSE(world->activeSelf());
        EXPECT_TRUE(background->activeSelf());
    }
}

// One row of the world decision. The state is applied only when sheet is true; in a row without a
// sheet it merely appears in the failure message.
struct WorldCase {
    NavigationTabType tab;
    bool sheet;
    LayoutState state;
    bool roster;
    bool drawn;
    // Separate from drawn: the board rows expect the background whether or not the world is drawn,
    // while the mall rows expect it hidden.
    bool backgroundShown;
};

TEST_F(Tabs, TheWorldIsDrawnOnTheMallAndOnTheBoardUnlessTheSheetCoversItOrTheRosterIsOpen) {
    const WorldCase cases[] = {
        {NavigationTabType::Board, true, LayoutState::FullBoard90, false, false, true},
        {NavigationTabType::Board, true, LayoutState::SplitView55_45, false, true, true},
        {NavigationTabType::Mall3D, true, LayoutState::SplitView55_45, false, true, false},
        // The sheet covers the world on the board tab only.
        {NavigationTabType::Mall3D, true, LayoutState::FullBoard90, false, true, false},
        {NavigationTabType::Mall3D, true, LayoutState::MallTycoon100, false, true, false},
        {NavigationTabType::Board, true, LayoutState::SplitView55_45, true, false, true},
        {NavigationTabType::Mall3D, false, LayoutState::FullBoard90, false, true, false},
    };
    // Sheet state and roster flag are set before SwitchTab, so the decision is made with both in
    // place. For example, the board with SplitView55_45 draws the world, but the same row with the
    // roster open does not, and FullBoard90 hides it even with the roster closed.
    for (const WorldCase& c : cases) {
        ScreenLayoutManager* sheet = c.sheet ? &addSheet(c.state) : nullptr;
        tabs->SetRosterOpen(c.roster);
        tabs->SwitchTab(c.tab);
        EXPECT_EQ(worldDrawn(), c.drawn) << NavigationTabTypeName(c.tab) << " " << LayoutStateName(c.state);
        EXPECT_EQ(background->activeSelf(), c.backgroundShown) << NavigationTabTypeName(c.tab);
        // Undoes the row's setup. The roster flag lives in the shared bar, and a sheet left in the
        // scene would still count in the last row, which needs none; it is destroyed immediately
        // because no frame is stepped inside the loop.
        tabs->SetRosterOpen(false);
        if (sheet) sheet->gameObject().destroyImmediate();
    }
}

TEST_F(Tabs, TheSheetsMovesAreDecidedByTheTabBar) {
    ScreenLayoutManager& sheet = addSheet(LayoutState::SplitView55_45);
    tabs->SwitchTab(NavigationTabType::Orders);
    // The sheet holds the same camera handle as the bar and moves to the mall's state here. A mask
    // still at 0 shows that the current tab has the last word.
    sheet.SetLayoutState(LayoutState::MallTycoon100, false);
    EXPECT_EQ(camera->cullingMask, 0u) << "not on the orders tab, whatever the sheet";
}

TEST_F(Tabs, TabNamesParseInAnyCaseAndOtherTextIsIgnored) {
    tabs->SwitchTabString("vOzErUd");
    EXPECT_EQ(tabs->CurrentTab(), NavigationTabType::Vozerud);
    tabs->SwitchTabString("mall3d");
    EXPECT_EQ(tabs->CurrentTab(), NavigationTabType::Mall3D);
    // A completed switch ends with a log line, so an empty list after the unknown names shows that
    // no switch ran, not even one back to the same tab. Starting from the mall also exposes a
    // fallback to the board.
    log.clear();
    tabs->SwitchTabString("Inventory");
    tabs->SwitchTabString("");
    EXPECT_EQ(tabs->CurrentTab(), NavigationTabType::Mall3D);
    EXPECT_TRUE(lines().empty());
}

TEST_F(Tabs, ANumberOutsideTheTabsHidesEveryPanelAndStillRaisesTheEvent) {
    int raised = 0;
    tabs->OnTabChanged().addListener([&](NavigationTabType) { ++raised; });
    // Unlike an unknown name, a number with no tab is not rejected: the switch runs through,
    // matches no panel or button, and still notifies its listeners. The world goes off and the
    // flip button offers the mall.
    tabs->SwitchTabInt(7);
    EXPECT_EQ(raised, 1);
    for (int i = 0; i < 5; ++i) {
        EXPECT_FALSE(panels[i]->activeSelf()) << i;
        EXPECT_FALSE(lit(i)) << i;
    }
    EXPECT_EQ(toggleText->text(), "Mall");
    EXPECT_FALSE(worldDrawn());
}

TEST_F(Tabs, TheFlipButtonGoesBetweenBoardAndMall) {
    // The label names where the next press leads, not where the player is: "Board" while on the
    // mall, "Mall" while on the board.
    toggle->press();
    EXPECT_EQ(tabs->CurrentTab(), NavigationTabType::Mall3D);
    EXPECT_EQ(toggleText->text(), "Board");
    toggle->press();
    EXPECT_EQ(tabs->CurrentTab(), NavigationTabType::Board);
    EXPECT_EQ(toggleText->text(), "Mall");
    EXPECT_GT(toggle->transform().localScale().x, 1.0f);
    tabs->SwitchTab(NavigationTabType::Shop);
    EXPECT_FLOAT_EQ(toggle->transform().localScale().x, 1.0f);
    // From a tab that is neither of the two, the flip goes to the mall.
    tabs->ToggleWorldBoard();
    EXPECT_EQ(tabs->CurrentTab(), NavigationTabType::Mall3D);
}

TEST_F(Tabs, TheTabletRailStacksTheButtonsAt96UnitsWithTooltipsToTheLeft) {
    // No frame is stepped between the mode change and the checks, so SetLayoutMode has to write
    // the geometry during the call.
    tabs->SetLayoutMode(true);
    auto* barRect = bar->get<engine::ui::RectTransform>();
    EXPECT_EQ(barRect->anchorMin(), glm::vec2(1, 0.5f));
    EXPECT_EQ(barRect->sizeDelta(), glm::vec2(110, 500));
    EXPECT_EQ(barRect->anchoredPosition(), glm::vec2(-12, 0));
    // Centres follow (2 - i) * 96, so the first button sits at 192 and the last at -192. With
    // 86-unit buttons the stack runs from 235 to -235, which is 470 units and fits the bar's 500.
    const float ys[] = {192, 96, 0, -96, -192};
    for (int i = 0; i < 5; ++i) {
        auto* rect = buttons[i]->gameObject().get<engine::ui::RectTransform>();
        EXPECT_EQ(rect->anchoredPosition(), glm::vec2(0, ys[i])) << i;
        EXPECT_EQ(rect->sizeDelta(), glm::vec2(86, 86));
        EXPECT_EQ(buttons[i]->gameObject().get<UniversalTooltipTrigger>()->Offset(), glm::vec2(-90, 0));
    }
    // The buttons have explicit positions on the rail, so the row's layout group is off there; it
    // must be on again for the phone bar.
    EXPECT_FALSE(bar->find("TabsRow")->get<engine::ui::HorizontalLayoutGroup>()->enabled());
    // Going back must undo the rail completely, so anchors, size, layout group, button size and
    // tooltip offset are checked again with the phone values.
    tabs->SetLayoutMode(false);
    EXPECT_EQ(barRect->anchorMin(), glm::vec2(0, 0));
    EXPECT_EQ(barRect->sizeDelta(), glm::vec2(0, 150));
    EXPECT_TRUE(bar->find("TabsRow")->get<engine::ui::HorizontalLayoutGroup>()->enabled());
    EXPECT_EQ(buttons[2]->gameObject().get<engine::ui::RectTransform>()->sizeDelta(),
              glm::vec2(NavigationTabManager::PhoneTabWidth, 114));
    EXPECT_EQ(buttons[2]->gameObject().get<UniversalTooltipTrigger>()->Offset(), glm::vec2(0, 90));
}

// A window of the game's own kind, as the settings window is.
class SettingsWindow final : public BaseModalWindow {};

// Adds the back key handler to the tab bar scene, steps a frame so it is running, and clears the
// log once more.
class BackKey : public Tabs {
protected:
    void SetUp() override {
        Tabs::SetUp();
        AndroidBackNavigationHandler::EnsureInstance();
        step();
        log.clear();
    }
    // Sends a fresh Escape press, the key the handler treats as back, and steps a frame before the
    // caller looks at the result. Each call counts as a separate press.
    void back() {
        engine::ui::EventSystem::current().handle(engine::InputEvent::keyDown(engine::KeyCode::Escape));
        step();
    }
};

// Sets up all the roads at once, an open window, the shop tab and a full board sheet, so the order
// of the presses shows their priority: each back undoes one thing and leaves the rest. The fourth
// finds nothing left to undo and changes no state.
TEST_F(BackKey, ClosesTheWindowThenGoesToTheBoardThenRestoresTheSplitThenOnlyLogs) {
    ScreenLayoutManager& sheet = addSheet(LayoutState::FullBoard90);
    auto& windowObject = engine::ui::createChild(*canvas, "SettingsWindow");
    auto& window = windowObject.add<SettingsWindow>();
    tabs->SwitchTab(NavigationTabType::Shop);
    window.Open();
    log.clear();

    back();
    EXPECT_FALSE(window.IsOpen());
    EXPECT_EQ(tabs->CurrentTab(), NavigationTabType::Shop) << "the first back only closes the window";
    back();
    EXPECT_EQ(tabs->CurrentTab(), NavigationTabType::Board);
    back();
    EXPECT_EQ(sheet.CurrentState(), LayoutState::SplitView55_45);
    back();
    EXPECT_EQ(sheet.CurrentState(), LayoutState::SplitView55_45);
    std::vector<std::string> backLines;
    // Tab switches log lines of their own, so only those starting with the handler's tag are kept.
    // A result of 0 from rfind with start 0 means the line begins with the tag.
    for (const std::string& line : lines())
        if (line.rfind("[AndroidBackNavigationHandler]", 0) == 0) backLines.push_back(line);
    // The extra parentheses keep the commas inside the braces from being read as separate macro
    // arguments. The texts are compared exactly, so a change of wording in the handler must be
    // made here too.
    EXPECT_EQ(backLines, (std::vector<std::string>{
                             "[AndroidBackNavigationHandler] Modal superior cerrado mediante tecla Atrás.",
                             "[AndroidBackNavigationHandler] Regresando a la pestaña principal Board.",
                             "[AndroidBackNavigationHandler] Restaurando layout equilibrado SplitView55_45.",
                             "[AndroidBackNavigationHandler] Tecla Atrás interceptada en pantalla principal.",
                         }));
}

TEST_F(BackKey, WithoutATabBarOrASheetTheKeyIsSwallowed) {
    // From here tabs points into a destroyed object, so the rest of this test must not use it. No
    // sheet was added either, which leaves the handler nothing to act on.
    bar->destroyImmediate();
    back();
    EXPECT_EQ(lines(), std::vector<std::string>{
                           "[AndroidBackNavigationHandler] Tecla Atrás interceptada en pantalla principal."});
}

TEST_F(BackKey, AMallSheetComesBackToTheSplitToo) {
    // The board is already current and no window is open, so a single back reaches the sheet.
    ScreenLayoutManager& sheet = addSheet(LayoutState::MallTycoon100);
    back();
    EXPECT_EQ(sheet.CurrentState(), LayoutState::SplitView55_45);
}

TEST_F(BackKey, TheHandlerOutlivesSceneLoadsAndASecondOneDestroysItself) {
    auto* first = AndroidBackNavigationHandler::Instance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->gameObject().name(), "[AndroidBackNavigationHandler]");
    // Survival is checked through the owner scene: an object in the persistent scene is not tied
    // to the scene being replaced.
    EXPECT_EQ(first->gameObject().scene(), &engine::SceneManager::persistentScene());
    AndroidBackNavigationHandler::EnsureInstance();
    auto& placed = engine::GameObject::create("PlacedInAScene");
    placed.add<AndroidBackNavigationHandler>();
    // A handle is kept instead of the reference, because it can still be asked whether the object
    // is alive after the duplicate has destroyed it.
    const engine::Handle<engine::GameObject> second = placed.handle();
    step();
    EXPECT_EQ(AndroidBackNavigationHandler::Instance(), first);
    EXPECT_FALSE(second.alive());
}

TEST_F(BackKey, AKeyHeldDownDoesNotRepeatTheBack) {
    tabs->SwitchTab(NavigationTabType::Orders);
    engine::InputEvent press = engine::InputEvent::keyDown(engine::KeyCode::Escape);
    engine::ui::EventSystem::current().handle(press);
    step();
    // The first press has already led back to the board. Orders is selected again so that a repeat
    // wrongly taken as a new press would show up as another change to the board.
    tabs->SwitchTab(NavigationTabType::Orders);
    press.repeat = true;
    engine::ui::EventSystem::current().handle(press);
    step();
    EXPECT_EQ(tabs->CurrentTab(), NavigationTabType::Orders);
}

}  // namespace

namespace {

// An inventory that counts the windows it was asked to open.
class CountingInventory final : public Blendora::Core::Services::IInventoryService {
public:
    void CreateInventory() override {}
    void SetupInventory(const Blendora::Core::Inventory::IInventoryData&) override {}
    // This inventory holds nothing: there is no data to return and removal fails. The bar's test
    // relies on OpenWindow alone.
    std::shared_ptr<Blendora::Core::Inventory::IInventoryData> GetData() override { return nullptr; }
    void Add(const Blendora::Core::FieldElements::FieldElementPtr&) override {}
    bool Remove(const Blendora::Core::FieldElements::FieldElementPtr&) override { return false; }
    void OpenWindow() override { ++opened; }
    int opened = 0;
};

using namespace Drevikon::UI;
using engine::ui::Button;

// The streamlined bar: the flip button, storage, Vozerud, shop and rewards.
class StreamlinedBar : public testing_support::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // Registered before the bar exists, so the service is there when storage is pressed. The
        // test reads the count from this same member object.
        Blendora::SimpleDI::DiContainer::RegisterInstance<Blendora::Core::Services::IInventoryService>(inventory);
        engine::Log::setConsoleEnabled(false);
        auto& canvas = engine::ui::createCanvas("Canvas");
        auto& barObject = engine::ui::createChild(canvas, "Bar");
        // Walks the addresses of the four pointer members, so each new button is stored straight
        // into its own field.
        for (Button** b : {&storage, &vozerud, &shop, &rewards}) {
            auto& object = engine::ui::createChild(barObject, "Button");
            object.add<engine::ui::Image>();
            *b = &object.add<Button>();
        }
        barObject.setActive(false);
        tabs = &barObject.add<NavigationTabManager>();
        // Just these four buttons are connected. Panels, camera and world stay unset, so these
        // tests also require a tab switch to work without them.
        tabs->storageButton = storage->handleAs<Button>();
        tabs->vozerudNavButton = vozerud->handleAs<Button>();
        tabs->shopNavButton = shop->handleAs<Button>();
        tabs->rewardsNavButton = rewards->handleAs<Button>();
        barObject.setActive(true);
        step();
    }
    void TearDown() override {
        EngineFixture::TearDown();
        engine::Log::setConsoleEnabled(true);
    }
    CountingInventory inventory;
    Button *storage = nullptr, *vozerud = nullptr, *shop = nullptr, *rewards = nullptr;
    NavigationTabManager* tabs = nullptr;
};

// Vozerud and shop each act as a toggle: the first press opens the tab and the second returns to
// the board. Storage and rewards are not tabs, and the last check shows that neither moved the bar
// off the board.
TEST_F(StreamlinedBar, VozerudAndShopToggleWithTheBoardAndStorageOpensTheInventory) {
    vozerud->press();
    EXPECT_EQ(tabs->CurrentTab(), NavigationTabType::Vozerud);
    EXPECT_GT(vozerud->transform().localScale().x, 1.0f);
    vozerud->press();
    EXPECT_EQ(tabs->CurrentTab(), NavigationTabType::Board);
    shop->press();
    EXPECT_EQ(tabs->CurrentTab(), NavigationTabType::Shop);
    shop->press();
    EXPECT_EQ(tabs->CurrentTab(), NavigationTabType::Board);
    storage->press();
    EXPECT_EQ(inventory.opened, 1);
    EXPECT_FLOAT_EQ(storage->transform().localScale().x, 1.0f) << "storage is never lit";
    rewards->press();
    EXPECT_EQ(tabs->CurrentTab(), NavigationTabType::Board) << "rewards only says it is coming";
}

TEST_F(StreamlinedBar, ShopAndRewardsCarryTheSoonBadge) {
    // The fixture builds plain buttons without children of this name, so a badge found here was
    // added by the bar itself.
    EXPECT_NE(shop->gameObject().find("Badge_SOON"), nullptr);
    EXPECT_NE(rewards->gameObject().find("Badge_SOON"), nullptr);
    EXPECT_EQ(storage->gameObject().find("Badge_SOON"), nullptr);
}

}  // namespace
