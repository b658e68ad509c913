/*
 * Plays the board inside the full shell and checks what the player sees. Each test starts the game
 * with the shell's interface and hub windows registered, taps real objects found by their path
 * under the main canvas, lets the screen settle, and compares labels with the player's data.
 * Pictures are saved along the way as artifacts and are not compared with anything. The last test
 * replaces the sandbox start with an online sign-in against a loopback backend, to hold the board
 * in its waiting state.
 */
#include <gtest/gtest.h>

#include <string>

#include "account/auth/DrevikonAuth.h"
#include "account/auth/PlayerSessionData.h"
#include "account/auth/SupabaseSettings.h"
#include "account/state/GameStateSaveManager.h"
#include "board/hud/HudComponent.h"
#include "board/processors/IFieldNotificationService.h"
#include "board/windows/UiStyle.h"
#include "board/windows/UserProgress/UserInfoPresenter.h"
#include "board/windows/UserProgress/UserInfoWindow.h"
#include "core/config/elements/ElementConfig.h"
#include "core/config/GameConfig.h"
#include "core/services/IConfigsService.h"
#include "shell/hub/HubWindows.h"
#include "shell/hub/SettingsModalWindow.h"
#include "shell/hud/DrevikonHudController.h"
#include "shell/interface/CloudStartCurtain.h"
#include "shell/interface/ShellInterface.h"
#include "shell/notifications/VeldaraBroadcastTicker.h"
#include "shell/windows/BaseModalWindow.h"
#include "shell/windows/ConfirmationModalWindow.h"
#include "tests/account/signin/SignInFixture.h"
#include "tests/board/e2e/BoardPlayRig.h"
#include "tests/game_support/OnlineSignIn.h"
#include "tests/support/LoopbackBackend.h"

namespace {

using Blendora::Core::Configs::Elements::ElementConfigPtr;
using Blendora::Game::Services::IFieldNotificationService;
using Drevikon::UI::DrevikonHudController;
using Drevikon::UI::ShellInterface;
using Drevikon::UI::Windows::ConfirmationModalWindow;
using e2e_tests::DiContainer;
using e2e_tests::GridPoint;
using engine::ui::Label;

class ShellScreen : public e2e_tests::BoardPlay {
protected:
    // The shell has to be registered before startGame(), which each test calls itself after adding
    // its own preparations. The sandbox session mode is what gives the fixed Tarnel balance read
    // in the first test.
    void SetUp() override {
        BoardPlay::SetUp();
        Drevikon::Auth::PlayerSessionData::Instance().SetSessionMode(Drevikon::Auth::TarnelSessionMode::DevCheatSandbox);
        ShellInterface::Register();
        Drevikon::UI::HubWindows::Register();
    }
    // The assertions here leave only this helper: a failed picture marks the test as failed, but
    // its remaining steps still run.
    void save(const std::string& name) {
        const engine::Image shot = render();
        ASSERT_FALSE(shot.empty());
        ASSERT_TRUE(shot.savePng((render_tests::artifactsDir() / (name + ".png")).string()));
    }
    // Paths are relative to the main canvas, so they begin at SafeAreaRoot and not at the canvas
    // name.
    static engine::GameObject& object(const std::string& path) {
        auto* canvas = engine::SceneManager::findObject("MainCanvas");
        engine::GameObject* found = canvas ? canvas->find(path) : nullptr;
        EXPECT_NE(found, nullptr) << path;
        return *found;
    }
    // An object without a label gives a marker text, so the comparison fails with a readable
    // message.
    static std::string textAt(const std::string& path) {
        auto* label = object(path).get<Label>();
        return label ? label->text() : std::string("<no label>");
    }
    // A kind whose sale asks the player first.
    static ElementConfigPtr pricySellable() {
        // Picks from the loaded configs a regular element that sells for 30 or more, and returns
        // null if there is none, which callers must check.
        auto* configs = DiContainer::Get<Blendora::Core::Services::IConfigsService>();
        auto kinds = configs->GetConfigs([](const Blendora::Core::Configs::Elements::ElementConfig& kind) {
            return kind.Type == Blendora::Core::Configs::Types::ElementType::Regular && kind.CommonSettings.SellCostSettings.Amount >= 30;
        });
        return kinds.empty() ? nullptr : kinds.front();
    }
};

TEST_F(ShellScreen, TheTopBarOnTheBoardWithAToastAndTheSaleConfirmation) {
    startGame();
    step(120);  // the profile is bound and its values are drawn

    // One HUD: the board's counters ride on the bar's, the board's own top panel is not built.
    EXPECT_EQ(engine::SceneManager::findObjectsOfType<Blendora::Game::HUD::HudComponent>(true).size(), 1u);
    EXPECT_EQ(engine::SceneManager::findObject("TopPanel"), nullptr);
    auto* hud = DrevikonHudController::Instance();
    ASSERT_NE(hud, nullptr);
    ASSERT_TRUE(hud->IsInitialized());
    const std::string bar = std::string("SafeAreaRoot/") + ShellInterface::HudName + "/MasterRow/";
    // The expected text comes from the HUD's own formatter, so this checks that the right value
    // reaches the label, not how it is written.
    EXPECT_EQ(textAt(bar + "CurrenciesColumn/GoldRow/Text"),
              DrevikonHudController::FormatCurrency(user->SoftCurrency().Value(), true));
    EXPECT_EQ(textAt(bar + "ProfileCard/HeaderRow/LevelBadge/Level"), "Lv. " + std::to_string(user->Level().Value()));
    EXPECT_EQ(textAt(bar + "CurrenciesColumn/TarnelRow/Text"), "25.0");  // the sandbox
    // The panel shows the current value and the cap, such as "80/100". The cap is taken from the
    // config so that a change of balance does not break the test.
    const auto cap = DiContainer::Get<Blendora::Core::Services::IConfigsService>()->GameConfig()->EnergyCap;
    EXPECT_EQ(textAt(std::string("SafeAreaRoot/MainViewContainer/") + ShellInterface::BoardStripName + "/EnergyPanel/Value"),
              std::to_string(user->Energy().Value()) + "/" + std::to_string(cap));
    save("shell_hud_on_board");

    DiContainer::Get<IFieldNotificationService>()->ShowToast("Board is full! Free up a space first.");
    step(10);
    auto& toast = *engine::SceneManager::findObject(ShellInterface::ToastName);
    // Being shown needs the parents active too, hence activeInHierarchy; for the end of the toast,
    // activeSelf proves that the toast itself was switched off.
    EXPECT_TRUE(toast.activeInHierarchy());
    save("shell_toast");
    // The toast must go away by itself within this time.
    runFor(2.6);
    EXPECT_FALSE(toast.activeSelf());

    // The sale of a pricy item asks first: declined, nothing is sold; confirmed, it is.
    const auto kind = pricySellable();
    ASSERT_NE(kind, nullptr) << "the shipped content has no kind worth confirming a sale of";
    // Gold is read after placing the item and before the first tap, so it serves as the baseline
    // for both the declined and the confirmed sale.
    const GridPoint where = place(kind);
    const int goldBefore = user->SoftCurrency().Value();
    tap(where);
    settle();
    // The button acts on the selected item, so the tap on the cell has to come first.
    tap(object("SafeAreaRoot/InfoPanel/Actions/Sell/Button"));
    settle();
    auto* dialog = ConfirmationModalWindow::Instance();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(dialog->IsOpen());
    EXPECT_EQ(dialog->TitleText()->text(), "Sell Item?");
    EXPECT_EQ(dialog->ConfirmButtonText()->text(), "Sell");
    save("shell_sale_confirmation");
    tap(dialog->CancelButton()->gameObject());
    settle();
    EXPECT_FALSE(dialog->IsOpen());
    // The cell must still hold the element the model has for it; the next check rules out that the
    // two agree only because both are null.
    EXPECT_EQ(at(where), board->FieldElements.at(where));
    EXPECT_NE(at(where), nullptr);
    EXPECT_EQ(user->SoftCurrency().Value(), goldBefore);

    // Still selected: the sale is asked for again.
    tap(object("SafeAreaRoot/InfoPanel/Actions/Sell/Button"));
    settle();
    // The dialog fetched for the first request is used again here, so this also relies on the same
    // window being reopened.
    ASSERT_TRUE(dialog->IsOpen());
    tap(dialog->ConfirmButton()->gameObject());
    settle();
    EXPECT_EQ(at(where), nullptr);
    // The exact price is added, once: 100 gold and a price of 30 must give 130.
    EXPECT_EQ(user->SoftCurrency().Value(), goldBefore + kind->CommonSettings.SellCostSettings.Amount);
    // The model has already changed; the steps give the bar time to draw the new amount before its
    // text is read.
    step(2);
    EXPECT_EQ(textAt(bar + "CurrenciesColumn/GoldRow/Text"),
              DrevikonHudController::FormatCurrency(user->SoftCurrency().Value(), true));
}

TEST_F(ShellScreen, TheSettingsButtonOpensTheSettingsCardWhoseLanguagePickerRewritesTheScreenInSpanish) {
    startGame();
    // Fixes the English starting text, so the Spanish one below can only come from the switch.
    EXPECT_EQ(textAt("SafeAreaRoot/InfoPanel/CommonLabel"), "Tap an item to see what it is");
    tap(object(std::string("SafeAreaRoot/") + ShellInterface::HudName + "/MasterRow/ActionsContainer/SettingsButton"));
    settle();
    auto* card = engine::SceneManager::findObject(Drevikon::UI::SettingsModalWindow::WindowName);
    ASSERT_NE(card, nullptr);
    auto* window = card->get<Drevikon::UI::BaseModalWindow>();
    ASSERT_TRUE(window && window->IsOpen());
    // The button is looked up under the card, so the path starts at the card's own panel.
    tap(*card->find("Panel/Content/Languages/SpanishButton"));
    settle();
    // These labels were built while the language was English, so they show that existing text is
    // rewritten and not just text made later.
    EXPECT_EQ(textAt("SafeAreaRoot/InfoPanel/CommonLabel"), "Toca un objeto para ver qué es");
    EXPECT_EQ(textAt("SafeAreaRoot/InventoryPanel/OpenButton/Caption"), "Almacén");
    EXPECT_EQ(card->find("Panel/Content/LanguageTitle/Text")->get<Label>()->text(), "Idioma");
    // The news line reads its demonstration messages in the chosen language.
    runFor(4.5);
    EXPECT_EQ(textAt(std::string("SafeAreaRoot/") + ShellInterface::TickerName + "/Message"),
              "¡La tienda diaria se ha reabastecido!");
    save("shell_language_picker_es");
    // The card is closed before the next tap, which is meant for the top bar and not for the
    // modal.
    EXPECT_TRUE(Drevikon::UI::BaseModalWindow::CloseTopmostModal());
    EXPECT_FALSE(window->IsOpen());

    // The board's own windows, made after the switch, are in Spanish too.
    tap(object(std::string("SafeAreaRoot/") + ShellInterface::HudName + "/MasterRow/ProfileCard/HeaderRow/LevelBadge"));
    // The presenter is found through the window system and the view through the scene. The first
    // shows that the window was opened, the second gives access to its labels.
    auto levelUp = openedWindow<Blendora::Game::Windows::UserProgress::UserInfoPresenter>(
        Blendora::Core::WindowSystem::SortingLayers::Main);
    ASSERT_NE(levelUp, nullptr) << "the level badge opens the level-up window";
    auto* view = engine::SceneManager::findObjectOfType<Blendora::Game::Windows::UserProgress::UserInfoWindow>();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->gameObject().find("Panel/LevelUpButton/Caption")->get<Label>()->text(), "¡Subiste de nivel!");
    EXPECT_EQ(view->gameObject().find("Panel/PrizesTitle")->get<Label>()->text(), "Recompensas del siguiente nivel");
}

}  // namespace

namespace {

TEST_F(ShellScreen, WhileTheCloudStartRunsTheBoardWaitsBehindACurtainThatSaysSo) {
    using Drevikon::Auth::DrevikonAuth;
    using Drevikon::Auth::PlayerSessionData;
    using Fault = testing_support::LoopbackBackend::Fault;
    // An online player whose cloud load hangs until the client gives up.
    testing_support::LoopbackBackend backend;
    // One store serves both the sign-in and the save manager, so the manager works with what the
    // sign-in left there.
    auto store = std::make_shared<signin_tests::MemoryStore>();
    Drevikon::Auth::SupabaseSettings settings;
    ASSERT_TRUE(await(testing_support::signInWithIdToken(backend, settings, store,
                                                         {std::chrono::milliseconds(1000), std::chrono::milliseconds(8000)},
                                                         "g-ana", "ana@example.com", "nonce-curtain-0123456789")));
    auto& session = PlayerSessionData::Instance();
    // Set after the sign-in has succeeded and before the manager is active, so it is the snapshot
    // load that hangs.
    backend.injectFault("rpc/load_pellucine_snapshot", {Fault::Kind::Hang, 0, 0, 1});
    auto& keeper = engine::GameObject::create("GameStateSaveManager");
    // The manager's object stays inactive until its fields and store are set; otherwise it could
    // start without a session. Automatic saving is turned off to keep the run down to the load
    // under test.
    keeper.setActive(false);
    auto& manager = keeper.add<Drevikon::Core::Saves::GameStateSaveManager>();
    manager.autoSaveEnabled = false;
    manager.playerSessionData = &session;
    manager.SetProtectedStore(store);
    keeper.setActive(true);

    // The rig must know the backend address before the game starts.
    onlineBackend = backend.url();
    startGame();
    auto* curtain = engine::SceneManager::findObjectOfType<Drevikon::UI::CloudStartCurtain>();
    ASSERT_NE(curtain, nullptr);
    // Everything up to the wait below makes sense only while the load is still pending, so the
    // test stops here if it has already ended.
    ASSERT_TRUE(manager.CloudStartPending());
    step();
    EXPECT_TRUE(curtain->Showing());
    save("shell_cloud_start_curtain");
    // A move asked for meanwhile does nothing: the board waits.
    const auto kind = pricySellable();
    ASSERT_NE(kind, nullptr);
    const GridPoint where = place(kind);
    // Asked for after the item is placed, so the free cell cannot be the item's own. place() sets
    // the item down directly, while drag() goes the player's way and is what the waiting board
    // must refuse.
    const auto free = DiContainer::Get<Blendora::Core::Services::IGameFieldService>()->GetFreeCell();
    ASSERT_TRUE(free);
    drag(where, *free);
    settle();
    EXPECT_NE(at(where), nullptr) << "the board took a move while the cloud start ran";
    EXPECT_EQ(at(*free), nullptr);

    // The load gives up, the local copy is used, the curtain goes and the board plays.
    ASSERT_TRUE(stepUntil([&] { return !manager.CloudStartPending(); }, std::chrono::seconds(20)));
    step(2);
    EXPECT_FALSE(curtain->Showing());
    // The same drag between the same cells now works, which proves that the earlier refusal came
    // from the wait and not from an illegal move.
    drag(where, *free);
    settle();
    EXPECT_EQ(at(where), nullptr);
    EXPECT_NE(at(*free), nullptr);
    // The manager is removed while the backend and the store it was given are still alive in this
    // test, and the step lets the removal finish.
    keeper.destroy();
    step();
}

}  // namespace
