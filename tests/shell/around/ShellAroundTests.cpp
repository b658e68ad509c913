// The shell around the board, played through the game's root offscreen at a phone's and a
// desktop's size: a merge's burst and punch, a busy generator's tooltip and its paid skip, the
// storage button taking a dropped item, the warehouse, and the top bar's buttons.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "board/messages/GeneratorBusyMessage.h"
#include "board/messages/RemoveElementMessage.h"
#include "board/panels/InventoryPanel/InventoryPanelComponent.h"
#include "board/services/inventory/InventoryServiceModel.h"
#include "core/field/IGeneratorParameters.h"
#include "engine/ui/widgets/Label.h"
#include "roster/materials/PlayerMaterialsInventory.h"
#include "shell/board/BoardJuiceFeedbackManager.h"
#include "shell/board/BoardShellWidgets.h"
#include "shell/board/GeneratorCooldownTooltipUI.h"
#include "shell/hub/HubMenuModalWindow.h"
#include "shell/hub/MaterialsInventoryModalWindow.h"
#include "shell/hub/SettingsModalWindow.h"
#include "shell/hud/DrevikonHudController.h"
#include "shell/interface/ShellInterface.h"
#include "shell/navigation/NavigationTabManager.h"
#include "shell/notifications/FeatureSoonBadge.h"
#include "shell/windows/BaseModalWindow.h"
#include "shell/windows/ShellOverlay.h"
#include "tests/board/e2e/BoardPlayRig.h"

namespace {

using Drevikon::Board::Feedback::BoardJuiceFeedbackManager;
using Drevikon::UI::BoardShellWidgets;
using Drevikon::UI::GeneratorCooldownTooltipUI;
using e2e_tests::DiContainer;
using e2e_tests::GridPoint;
using engine::ui::Label;
using Material = Drevikon::Vozerud::Configs::LaborResourceType;

// Drives the whole game at each size in kSizes and checks what the player would see against the
// models behind it. Every test begins with start(), which launches the game, resizes it, waits for
// the start cover to go and fills the wallet. From there a test finds objects by their path under
// a canvas, taps or drags them, and lets frames pass with step, settle or runFor before it reads
// labels, rectangles and services. The log sink set in SetUp collects messages for the whole test,
// so some tests can also demand that no error was logged. Screenshots are saved along the way
// under names that carry the size.
struct Size {
    int width, height;
    const char* name;
};
// One portrait and one landscape window. The name goes only into screenshot files, as in
// around_warehouse_phone_540x960.png.
const Size kSizes[] = {{540, 960, "phone_540x960"}, {1280, 720, "desktop_1280x720"}};

class ShellAround : public e2e_tests::BoardPlay, public ::testing::WithParamInterface<Size> {
protected:
    void SetUp() override {
        BoardPlay::SetUp();
        withShell = true;
        // The callback holds this fixture's pointer, so the sink must be removed before the
        // fixture goes. An error lands in both lists, since lines takes entries of every level.
        sink = engine::Log::addSink([this](const engine::LogEntry& entry) {
            if (entry.level == engine::LogLevel::Error) errors.push_back(entry.text);
            lines.push_back(entry.text);
        });
    }
    void TearDown() override {
        // The base tears down first, so what is logged meanwhile still reaches the sink while both
        // lists exist.
        BoardPlay::TearDown();
        engine::Log::removeSink(sink);
    }
    void start() {
        startGame();
        // A fatal assertion inside startGame() leaves only that function. Without this check the
        // lines below would go on with a game that may not have started.
        if (HasFatalFailure()) return;
        game->resize(GetParam().width, GetParam().height);
        // The board's layout follows the window; the start cover lifts.
        ASSERT_TRUE(stepUntil([] { return !engine::SceneManager::findObject("StartCover"); }, e2e_tests::kLoadTimeout));
        settle();
        // Fixed amounts, set once the start has settled, so the tests do not hang on what a new
        // player happens to own.
        user->Energy().SetValue(100);
        user->SoftCurrency().SetValue(50'000);
        user->HardCurrency().SetValue(5'000);
        step(2);
    }
    void shoot(const std::string& what) {
        const engine::Image shot = render();
        ASSERT_FALSE(shot.empty());
        ASSERT_TRUE(shot.savePng((render_tests::artifactsDir() / ("around_" + what + "_" + GetParam().name + ".png")).string()));
    }
    static engine::GameObject& object(const std::string& path) {
        auto* canvas = engine::SceneManager::findObject("MainCanvas");
        engine::GameObject* found = canvas ? canvas->find(path) : nullptr;
        EXPECT_NE(found, nullptr) << path;
        return *found;
    }
    static std::string bar(const std::string& rest) { return std::string("SafeAreaRoot/") + Drevikon::UI::ShellInterface::HudName + "/MasterRow/" + rest; }
    // The line the toast shows now; empty while it is hidden.
    static std::string toastText() {
        engine::GameObject* toast = Drevikon::UI::ShellOverlay::Canvas().find(Drevikon::UI::ShellInterface::ToastName);
        // An inactive toast, switched off itself or through a parent, may still hold its last
        // text; that must not pass for a line on screen.
        if (!toast || !toast->activeInHierarchy()) return "";
        return toast->find("Text")->get<Label>()->text();
    }
    static glm::vec2 centreOfObject(engine::GameObject& object) {
        // Rectangles are only as fresh as the last layout, so it is brought up to date before one
        // is read. A rectangle at x 100 with width 40 gives a centre of 120.
        engine::ui::UISystem::ensureLayout();
        const engine::RectF r = object.get<engine::ui::RectTransform>()->screenRect();
        return {r.x + r.width / 2, r.y + r.height / 2};
    }
    // A regular element on the board with an equal one beside it, both free to merge.
    std::optional<std::pair<GridPoint, GridPoint>> mergeablePair() {
        // Empty cells, generators and blocked elements are passed over. The first element with an
        // equal partner wins, and the pair gives the drag's start and its target.
        for (const auto& [point, element] : board->FieldElements) {
            if (!element || element->GeneratorParameters() || element->InfoParameters()->IsBlocked()) continue;
            if (auto other = equalTo(point)) return std::make_pair(point, *other);
        }
        return std::nullopt;
    }
    // An open, unblocked generator.
    std::optional<GridPoint> openGenerator() const {
        // A generator that still carries GeneratorOpenParameters counts as not yet open and is
        // skipped.
        for (const auto& [point, element] : board->FieldElements)
            if (element->GeneratorParameters() && !element->GeneratorOpenParameters() && !element->InfoParameters()->IsBlocked())
                return point;
        return std::nullopt;
    }

    // A free cell for the next drop: a plain item leaves the board when there is none.
    void keepACellFree() {
        if (DiContainer::Get<Blendora::Core::Services::IGameFieldService>()->GetFreeCell()) return;
        for (const auto& [point, element] : board->FieldElements)
            if (element && !element->GeneratorParameters() && !element->InfoParameters()->IsBlocked()) {
                // The item is taken off through the message bus, and two steps let the removal
                // take effect. The return matters: the removal may have changed the map this loop
                // walks, so the walk must not go on.
                Blendora::Game::Messages::RemoveElementMessage remove;
                remove.RemoveAtPoint = point;
                DiContainer::Get<Blendora::Core::Messages::IMessageBus>()->Fire(remove);
                step(2);
                return;
            }
    }
    // Taps the generator until its charge is spent, with room for every drop.
    void exhaust(GridPoint where) {
        auto generator = at(where);
        // The limit of 120 taps keeps a generator that never runs dry from hanging the test. The
        // loop may therefore end with charge left, which is why the callers check
        // AvailableToDrop() themselves.
        for (int taps = 0; taps < 120 && generator->GeneratorParameters()->AvailableToDrop() > 0; ++taps) {
            keepACellFree();
            tap(where);
            step(8);
        }
        // The last drop may have filled the board. With a cell free again, the next tap meets a
        // spent generator and not a lack of room.
        keepACellFree();
    }

    // The handle from addSink, needed to remove the same sink in TearDown.
    int sink = 0;
    std::vector<std::string> errors, lines;
};

TEST_P(ShellAround, AMergeShowsABurstAndPunchesTheNewElement) {
    start();
    auto* juice = BoardJuiceFeedbackManager::Instance();
    ASSERT_NE(juice, nullptr);
    // A merge made before the manager has subscribed would pass it by and show no burst.
    ASSERT_TRUE(stepUntil([&] { return juice->IsSubscribed(); }));
    const int idle = juice->IdleBursts();
    EXPECT_EQ(idle, BoardJuiceFeedbackManager::DefaultPoolSize);
    auto pair = mergeablePair();
    ASSERT_TRUE(pair) << "the starting board has no two equal items";
    drag(pair->first, pair->second);
    // Few enough steps that the burst is still out of the pool when it is counted.
    step(3);
    EXPECT_EQ(juice->IdleBursts(), idle - 1) << "the merge took a burst from the pool";
    auto& pool = *Drevikon::UI::ShellOverlay::Canvas().find(BoardShellWidgets::JuiceName);
    int shown = 0;
    // Pooled bursts stay children of the pool object and differ only in being active, so one merge
    // must leave exactly one active child.
    for (const auto& burst : pool.children()) shown += burst->activeSelf() ? 1 : 0;
    EXPECT_EQ(shown, 1);
    shoot("merge_burst");
    // The new element punches and comes back to its size; the burst goes back to the pool.
    runFor(1.4);
    EXPECT_EQ(juice->IdleBursts(), idle);
    // The merged element stands where the drag ended, so its view is looked up at the second point
    // of the pair.
    auto presenter = cell(pair->second).FieldElementPresenter();
    ASSERT_TRUE(presenter && presenter->Transform());
    EXPECT_FLOAT_EQ(presenter->Transform()->localScale().x, 1.0f);
    // The streamed text is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_P(ShellAround, APunchCutShortByTheManagerGoingPutsTheViewBackAtItsSize) {
    start();
    auto* juice = BoardJuiceFeedbackManager::Instance();
    ASSERT_TRUE(juice && stepUntil([&] { return juice->IsSubscribed(); }));
    auto pair = mergeablePair();
    ASSERT_TRUE(pair);
    drag(pair->first, pair->second);
    step(3);  // mid-punch
    auto presenter = cell(pair->second).FieldElementPresenter();
    ASSERT_TRUE(presenter && presenter->Transform());
    // Shows that the punch is really under way; otherwise the scale of 1 checked at the end would
    // prove nothing.
    EXPECT_NE(presenter->Transform()->localScale().x, 1.0f) << "no punch under way";
    // The element's view outlives the destroyed object, so the scale has to be put back by the
    // teardown instead of staying at its value in mid-punch.
    Drevikon::UI::ShellOverlay::Canvas().find(BoardShellWidgets::JuiceName)->destroy();
    step(3);
    EXPECT_FLOAT_EQ(presenter->Transform()->localScale().x, 1.0f);
    EXPECT_FLOAT_EQ(presenter->Transform()->localScale().y, 1.0f);
}

TEST_P(ShellAround, ABusyGeneratorsTooltipCountsDownAndAPaidSkipChargesIt) {
    start();
    const auto where = openGenerator();
    ASSERT_TRUE(where) << "no open generator on the starting board";
    auto generator = at(*where);
    // Tapped until its charge is spent; the next tap finds it busy.
    exhaust(*where);
    ASSERT_EQ(generator->GeneratorParameters()->AvailableToDrop(), 0)
        << "the generator never ran out: " << generator->GeneratorParameters()->AvailableToDrop() << " left, energy "
        << user->Energy().Value() << ", free cell " << DiContainer::Get<Blendora::Core::Services::IGameFieldService>()->GetFreeCell().has_value();
    settle();
    tap(*where);
    step(3);
    auto* tooltip = GeneratorCooldownTooltipUI::Instance();
    ASSERT_NE(tooltip, nullptr);
    // The failure text tells the possible causes apart: a tooltip that is not bound, a charge time
    // already at zero, or a tap that never produced the "Generator charging" line.
    ASSERT_TRUE(tooltip->Showing()) << "a tap on the busy generator shows no tooltip; bound " << tooltip->IsBound()
                                    << ", charge time " << generator->GeneratorParameters()->MinDropChargeTime().Value()
                                    << ", busy line " << std::count_if(lines.begin(), lines.end(), [](const std::string& l) {
                                           return l.find("Generator charging") != std::string::npos;
                                       });
    auto& box = *engine::SceneManager::findObject(BoardShellWidgets::TooltipName)->find("Box");
    const std::string first = box.find("Timer")->get<Label>()->text();
    // Label and charge time are read with no step in between, so the countdown cannot move on
    // between the two.
    EXPECT_EQ(first, GeneratorCooldownTooltipUI::FormatCountdown(generator->GeneratorParameters()->MinDropChargeTime().Value()));
    EXPECT_EQ(box.find("Title")->get<Label>()->text().rfind("Recargando: ", 0), 0u);
    // Longer than one second, so that a countdown in whole seconds has to show another value.
    runFor(1.5);
    EXPECT_NE(box.find("Timer")->get<Label>()->text(), first) << "the countdown stands still";
    // The box stays on screen.
    engine::ui::UISystem::ensureLayout();
    // Half a pixel of slack absorbs rounding: at a width of 540 the right edge may reach 540.5.
    const engine::RectF r = box.get<engine::ui::RectTransform>()->screenRect();
    EXPECT_GE(r.x, -0.5f);
    EXPECT_LE(r.right(), GetParam().width + 0.5f);
    EXPECT_GE(r.y, -0.5f);
    shoot("generator_tooltip");

    const auto price = generator->ConfigParameters()->ElementConfig()->GeneratorSettings.SkipChargeCostSettings;
    // With a price of zero the wallet check at the end would hold even if nothing had been
    // charged.
    ASSERT_GE(price.Amount, 1) << "the generator's kind prices no skip";
    auto* speedUp = box.find("SpeedUpButton");
    ASSERT_TRUE(speedUp && speedUp->activeSelf());
    EXPECT_EQ(speedUp->find("Cost")->get<Label>()->text(), std::to_string(price.Amount));
    // Both balances are taken before the tap and compared as a sum, so the test need not know
    // which currency the price is in. For a price of 5, the 55,000 held at the start must come
    // down to 54,995.
    const int gold = user->SoftCurrency().Value(), hard = user->HardCurrency().Value();
    tap(*speedUp);
    step(3);
    EXPECT_FALSE(tooltip->Showing());
    EXPECT_GT(generator->GeneratorParameters()->AvailableToDrop(), 0) << "the paid skip did not refill the generator";
    EXPECT_EQ(gold + hard - user->SoftCurrency().Value() - user->HardCurrency().Value(), price.Amount);
}

TEST_P(ShellAround, ASkipThePlayerCannotPayIsRefusedWithAToast) {
    start();
    const auto where = openGenerator();
    ASSERT_TRUE(where);
    auto generator = at(*where);
    exhaust(*where);
    ASSERT_EQ(generator->GeneratorParameters()->AvailableToDrop(), 0);
    settle();
    // Emptied only after the generator is spent, and in both currencies, so the skip cannot be
    // paid whichever one it asks for.
    user->SoftCurrency().SetValue(0);
    user->HardCurrency().SetValue(0);
    tap(*where);
    step(3);
    auto* tooltip = GeneratorCooldownTooltipUI::Instance();
    ASSERT_TRUE(tooltip && tooltip->Showing());
    tap(*engine::SceneManager::findObject(BoardShellWidgets::TooltipName)->find("Box/SpeedUpButton"));
    step(3);
    EXPECT_FALSE(tooltip->Showing());
    // Still zero: the refusal must not refill the generator.
    EXPECT_EQ(generator->GeneratorParameters()->AvailableToDrop(), 0);
    EXPECT_EQ(toastText(), GeneratorCooldownTooltipUI::RefusedSkipText);
}

TEST_P(ShellAround, AnItemDroppedOnTheStorageButtonIsStoredAndSaved) {
    start();
    auto& button = object(std::string("SafeAreaRoot/MainViewContainer/") + Drevikon::UI::ShellInterface::BoardStripName + "/" +
                          BoardShellWidgets::StorageButtonName);
    auto pair = mergeablePair();
    ASSERT_TRUE(pair);
    // Kept from before the drag, so that the storage can be checked for this very element and not
    // merely for one more entry.
    const auto element = at(pair->first);
    auto* storage = DiContainer::Get<Blendora::Game::Services::InventoryServiceModel>();
    // Storage may already hold something at the start, so the checks count from here.
    const size_t before = storage->InventoryElements().size();
    drag(pair->first, centreOfObject(button));
    settle();
    EXPECT_EQ(at(pair->first), nullptr) << "the item stayed on the board";
    ASSERT_EQ(storage->InventoryElements().size(), before + 1);
    EXPECT_EQ(storage->InventoryElements().back(), element);
    // Only the beginning is compared, as the rest of the line is not fixed here.
    EXPECT_EQ(toastText().rfind("Stored ", 0), 0u) << toastText();
    // The board's storage strip lists it at once, not at the next start.
    auto* strip = engine::SceneManager::findObjectOfType<Blendora::Game::UI::InventoryPanel::InventoryPanelComponent>();
    ASSERT_NE(strip, nullptr);
    // An entry alone is not enough: its component must be alive too, so the strip really has a
    // widget for the item.
    EXPECT_TRUE(std::any_of(strip->Items().begin(), strip->Items().end(),
                            [&element](const auto& item) { return item.Element == element && item.Component.alive(); }))
        << "the strip does not list the stored item";
    shoot("storage_drop");
    // Saved: the next start finds it in storage, not on the board.
    quitGame();
    startGame();
    // Fetched again because the pointer from before belongs to the game that was quit.
    storage = DiContainer::Get<Blendora::Game::Services::InventoryServiceModel>();
    EXPECT_EQ(storage->InventoryElements().size(), before + 1);
    EXPECT_EQ(at(pair->first), nullptr);
}

TEST_P(ShellAround, TheWarehouseShowsTheMaterialsAShiftEarned) {
    start();
    // What a claimed shift pays into the materials inventory.
    auto& materials = Drevikon::Vozerud::Labor::PlayerMaterialsInventory::Instance();
    // The inventory is one shared instance, so it is emptied here for exact amounts and again at
    // the end so that nothing is left for a later test.
    materials.ResetToZero();
    materials.AddMaterial(Material::WoodPine, 1'250);
    materials.AddMaterial(Material::OreIron, 7);
    tap(object(bar("ActionsContainer/MaterialsButton")));
    settle();
    auto* window = engine::SceneManager::findObjectOfType<Drevikon::UI::MaterialsInventoryModalWindow>();
    ASSERT_TRUE(window && window->IsOpen()) << "the Materials button opens no warehouse";
    auto& panel = *window->gameObject().find("Panel/Content");
    EXPECT_EQ(panel.find("Pager/FamilyTitle")->get<Label>()->text(), "Silvicultural & Agriculture");
    EXPECT_EQ(panel.find("Pager/Pagination")->get<Label>()->text(), "1 / 5");
    EXPECT_EQ(panel.find("Cards/Card0/Amount")->get<Label>()->text(), "1,250");
    EXPECT_EQ(panel.find("Counters/Wood/Amount")->get<Label>()->text(), "1,250");
    // The iron counter shows its 7 while the first page is open, with wood on the first card: the
    // counters do not follow the page.
    EXPECT_EQ(panel.find("Counters/Iron/Amount")->get<Label>()->text(), "7");
    shoot("warehouse");
    // A change while open shows at once; the previous page of the first is the fifth.
    materials.AddMaterial(Material::WoodPine, 50);
    // No step lies between the change and this read, so the window has to update within the call
    // itself: 1,250 and 50 make 1,300.
    EXPECT_EQ(panel.find("Cards/Card0/Amount")->get<Label>()->text(), "1,300");
    tap(*panel.find("Pager/PreviousFamilyButton"));
    step(2);
    EXPECT_EQ(panel.find("Pager/Pagination")->get<Label>()->text(), "5 / 5");
    EXPECT_EQ(panel.find("Pager/FamilyTitle")->get<Label>()->text(), "Arcane & Telluric");
    // Cards count from zero, so Card3 is the fourth.
    EXPECT_FALSE(panel.find("Cards/Card3")->activeSelf()) << "a family of three shows a fourth card";
    materials.ResetToZero();
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_P(ShellAround, EveryTopBarButtonOpensItsWindowOrSaysSoon) {
    start();
    tap(object(bar("ActionsContainer/HubMenuButton")));
    settle();
    auto* hub = Drevikon::UI::HubMenuModalWindow::Instance();
    ASSERT_TRUE(hub && hub->IsOpen());
    auto& content = *hub->gameObject().find("Panel/Content");
    EXPECT_EQ(content.find("AccountCard/Account")->get<Label>()->text(), "Dev Cheat Mode");
    // The expected level comes from the user model, so the check holds for whatever level the
    // player starts at.
    EXPECT_EQ(content.find("Header/LevelBadge/Level")->get<Label>()->text(), "Lv. " + std::to_string(user->Level().Value()));
    shoot("hub_menu");
    // Closed before the next tap, so the hub's window is not in the way of the top bar.
    hub->Close();
    tap(object(bar("ActionsContainer/SettingsButton")));
    settle();
    auto* settings = engine::SceneManager::findObjectOfType<Drevikon::UI::SettingsModalWindow>();
    ASSERT_TRUE(settings && settings->IsOpen());
    shoot("settings");
    settings->Close();
    for (const char* name : {"NotificationsButton", "AdCenterButton"}) {
        SCOPED_TRACE(name);
        auto& button = object(bar(std::string("ActionsContainer/") + name));
        // These two open no window: the badge marks them beforehand and the tap answers with a
        // toast.
        EXPECT_NE(button.find(Drevikon::UI::FeatureSoonBadge::BadgeName), nullptr);
        tap(button);
        step(3);
        EXPECT_FALSE(toastText().empty());
    }
    // The market is the shop: no badge, and it opens the Shop tab.
    auto& market = object(bar("ActionsContainer/MarketButton"));
    EXPECT_EQ(market.find(Drevikon::UI::FeatureSoonBadge::BadgeName), nullptr);
    tap(market);
    step(3);
    ASSERT_NE(Drevikon::UI::NavigationTabManager::Instance(), nullptr);
    EXPECT_EQ(Drevikon::UI::NavigationTabManager::Instance()->CurrentTab(), Drevikon::UI::NavigationTabType::Shop);
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_P(ShellAround, AToastNeverLiesOverAnOpenWindowsTitle) {
    start();
    auto* hud = Drevikon::UI::DrevikonHudController::Instance();
    ASSERT_NE(hud, nullptr);
    // The topmost window's title and close button stay clear of a toast shown over it.
    const auto expectToastClearOfTheTopWindow = [&](const std::string& shot) {
        // The list ends with the topmost window, which is why back() is the one measured below.
        const auto open = Drevikon::UI::BaseModalWindow::OpenModals();
        ASSERT_FALSE(open.empty());
        hud->ShowToast("A line over the window");
        step(2);
        engine::ui::UISystem::ensureLayout();
        engine::GameObject* toast = Drevikon::UI::ShellOverlay::Canvas().find(Drevikon::UI::ShellInterface::ToastName);
        ASSERT_TRUE(toast && toast->activeInHierarchy());
        const engine::RectF line = toast->get<engine::ui::RectTransform>()->screenRect();
        engine::GameObject* panel = open.back()->gameObject().find("Panel");
        ASSERT_NE(panel, nullptr);
        for (const char* part : {"Title", "CloseButton"}) {
            engine::GameObject* piece = panel->find(part);
            ASSERT_NE(piece, nullptr) << part;
            const engine::RectF r = piece->get<engine::ui::RectTransform>()->screenRect();
            // Two rectangles overlap only when they do so on both axes, and edges that merely
            // touch count as clear. A toast from y 10 to 40 above a title from 40 to 70 passes,
            // since 40 is not less than 40.
            EXPECT_FALSE(line.x < r.right() && r.x < line.right() && line.y < r.bottom() && r.y < line.bottom())
                << "the toast " << line.y << ".." << line.bottom() << " lies over the " << part << " " << r.y << ".."
                << r.bottom();
        }
        // The toast must also stay inside the window, so pushing it off the screen is no way to
        // keep clear of the title.
        EXPECT_GE(line.y, -0.5f);
        EXPECT_LE(line.bottom(), static_cast<float>(GetParam().height) + 0.5f);
        shoot("toast_over_" + shot);
    };
    for (const char* name : {"SettingsButton", "MaterialsButton", "HubMenuButton"}) {
        SCOPED_TRACE(name);
        tap(object(bar(std::string("ActionsContainer/") + name)));
        settle();
        expectToastClearOfTheTopWindow(name);
        Drevikon::UI::BaseModalWindow::CloseTopmostModal();
        // Leaves time for the closed window and the old toast to go before the next button is
        // tapped.
        runFor(3.0);
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, ShellAround, ::testing::ValuesIn(kSizes),
                         [](const ::testing::TestParamInfo<Size>& info) {
                             // Gives test names such as W540x960. GoogleTest accepts only letters,
                             // digits and underscores here, and each name must be unique in the
                             // suite.
                             return "W" + std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

}  // namespace
