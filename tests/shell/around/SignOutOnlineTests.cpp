// Sign-out and sign-in again, online against the loopback backend, through the game's root
// from the boot scene: the hub's sign-out saves, synchronises, signs out and returns to the
// boot scene (once, however often it is pressed); signing in again restores the same board and
// wallet; another account signed in next starts from its own state, not the first one's.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "account/auth/DrevikonAuth.h"
#include "account/boot/BootScene.h"
#include "account/boot/BootstrapController.h"
#include "account/state/GameStateSaveManager.h"
#include "app/game/PellucineGame.h"
#include "board/field/FieldLogicModel.h"
#include "board/messages/CreateElementMessage.h"
#include "core/messages/IMessageBus.h"
#include "core/services/IGameFieldService.h"
#include "board/services/user/UserServiceModel.h"
#include "core/config/elements/ElementConfig.h"
#include "core/di/DiContainer.h"
#include "core/field/IConfigParameters.h"
#include "engine/log/Log.h"
#include "engine/scene/SceneManager.h"
#include "engine/tasks/Tasks.h"
#include "engine/ui/widgets/Button.h"
#include "engine/ui/widgets/Label.h"
#include "roster/materials/PlayerMaterialsInventory.h"
#include "shell/hub/HubMenuModalWindow.h"
#include "shell/hud/DrevikonHudController.h"
#include "shell/navigation/ShellScene.h"
#include "tests/engine/render/VisualTest.h"
#include "tests/game_support/OnlineSignIn.h"
#include "tests/game_support/TestGame.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/LoopbackBackend.h"
#include "tests/support/TempDir.h"

namespace {

using Blendora::SimpleDI::DiContainer;
using Drevikon::Auth::DrevikonAuth;

constexpr std::chrono::milliseconds kTimeout{60000};

class SignOutOnline : public testing_support::EngineFixture, public ::testing::WithParamInterface<std::pair<int, int>> {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        engine::Log::setConsoleEnabled(false);
        sink = engine::Log::addSink([this](const engine::LogEntry& entry) { lines.push_back(entry.text); });
        browser.emplace(backend, data.path());
    }
    void TearDown() override {
        game.reset();
        engine::Log::removeSink(sink);
        browser.reset();
        EngineFixture::TearDown();
        engine::Log::setConsoleEnabled(true);
    }

    void launch() {
        game = std::make_unique<Pellucine::PellucineGame>(
            testing_support::onlineGame(data.path() / "data", clock, GetParam().first, GetParam().second, backend.url()));
        testing_support::BrowserSignIn::UseFollowingBrowser();
        std::string failure;
        ASSERT_TRUE(game->start(&failure)) << failure;
    }
    // From the boot scene's login panel into the board, the cloud start done.
    void signIn() {
        Drevikon::Auth::BootstrapController* boot = nullptr;
        ASSERT_TRUE(stepUntil(
            [&] {
                boot = engine::SceneManager::findObjectOfType<Drevikon::Auth::BootstrapController>();
                return boot && boot->loginPanel && boot->loginPanel->activeInHierarchy() && boot->googleLoginButton;
            },
            kTimeout))
            << "no login panel";
        boot->googleLoginButton->onClick().invoke();
        ASSERT_TRUE(stepUntil(
            [] {
                auto* keeper = Drevikon::Core::Saves::GameStateSaveManager::Instance();
                return Pellucine::PellucineGame::boardShown() && keeper && keeper->IsGameLoaded() && keeper->CloudStartFinished() &&
                       !engine::SceneManager::findObject(Drevikon::UI::ShellScene::StartCoverName);
            },
            kTimeout))
            << "the board never came back from the cloud";
        step(30);
    }
    // The sign-out of the hub menu, pressed twice in a row.
    void signOutFromTheHub() {
        auto* hud = Drevikon::UI::DrevikonHudController::Instance();
        ASSERT_NE(hud, nullptr);
        hud->OnHubMenuClicked();
        step(5);
        auto* hub = Drevikon::UI::HubMenuModalWindow::Instance();
        ASSERT_TRUE(hub && hub->IsOpen());
        auto* button = hub->gameObject().find("Panel/Content/Actions/SignOutButton")->get<engine::ui::Button>();
        button->onClick().invoke();
        button->onClick().invoke();
        ASSERT_TRUE(stepUntil(
            [] { return engine::SceneManager::activeScene().name() == Drevikon::Auth::BootScene::SceneName; }, kTimeout))
            << "the sign-out never reached the boot scene";
        step(10);
    }
    static std::map<std::string, std::string> boardKinds() {
        std::map<std::string, std::string> kinds;
        auto* board = DiContainer::Get<Blendora::Game::Field::FieldLogicModel>();
        for (const auto& [point, element] : board->FieldElements)
            if (element && element->ConfigParameters() && element->ConfigParameters()->ElementConfig())
                kinds[point.ToString()] = element->ConfigParameters()->ElementConfig()->Id();
        return kinds;
    }
    static int gold() { return DiContainer::Get<Blendora::Game::Services::UserServiceModel>()->SoftCurrency().Value(); }
    long count(const std::string& text) const {
        return std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(text) != std::string::npos; });
    }
    void shoot(const std::string& what) {
        game->draw();
        const engine::Image image = game->readFrame();
        ASSERT_FALSE(image.empty());
        ASSERT_TRUE(image.savePng((render_tests::artifactsDir() / ("signout_" + what + "_" + std::to_string(GetParam().first) + "x" +
                                                                   std::to_string(GetParam().second) + ".png"))
                                      .string()));
    }

    testing_support::LoopbackBackend backend;
    testing_support::TempDir data;
    std::optional<testing_support::BrowserSignIn> browser;
    std::unique_ptr<Pellucine::PellucineGame> game;
    int sink = 0;
    std::vector<std::string> lines;
};

TEST_P(SignOutOnline, SignOutReturnsToBootAndSigningInAgainRestoresTheSameBoardAndWallet) {
    backend.setAuthorizeAccount("google-ana", "ana@example.com");
    launch();
    signIn();
    if (HasFatalFailure()) return;
    // The player gets one more item and spends some gold; the state goes out with the sign-out.
    auto* board = DiContainer::Get<Blendora::Game::Field::FieldLogicModel>();
    {
        auto* field = DiContainer::Get<Blendora::Core::Services::IGameFieldService>();
        const auto free = field->GetFreeCell();
        ASSERT_TRUE(free);
        Blendora::Core::Configs::Elements::ElementConfigPtr kind;
        for (const auto& [point, element] : board->FieldElements)
            if (element && !element->GeneratorParameters() && element->ConfigParameters()) kind = element->ConfigParameters()->ElementConfig();
        ASSERT_NE(kind, nullptr);
        Blendora::Game::Messages::CreateElementMessage create;
        create.NewElement = field->CreateNewElement(kind, *free, false);
        create.ToPoint = *free;
        DiContainer::Get<Blendora::Core::Messages::IMessageBus>()->Fire(create);
        step(30);
    }
    auto* user = DiContainer::Get<Blendora::Game::Services::UserServiceModel>();
    ASSERT_GT(user->SoftCurrency().Value(), 500);
    user->SoftCurrency().SetValue(user->SoftCurrency().Value() - 321);
    Drevikon::Vozerud::Labor::PlayerMaterialsInventory::Instance().AddMaterial(
        Drevikon::Vozerud::Configs::LaborResourceType::WoodPine, 40);
    Drevikon::Core::Saves::GameStateSaveManager::Instance()->MarkDirty();
    step(5);
    const auto kinds = boardKinds();
    const int wallet = gold();
    ASSERT_FALSE(kinds.empty());
    (void)board;
    // Long enough for the board's own records to be written, as in any real session.
    runFor(35.0, 1.0 / 30);
    ASSERT_TRUE(std::filesystem::exists(data.path() / "data" / "Saves" / "field.dat")) << "the board wrote no record";
    // The account's profile row, as the backend keeps it.
    const std::string ana = backend.userIdForSubject("google-ana");
    backend.setProfile(ana, {{"id", ana}, {"display_name", "Ana Example"}, {"email", "ana@example.com"}});
    (void)await(DrevikonAuth::Instance().FetchUserProfileAsync());
    ASSERT_TRUE(DrevikonAuth::Instance().UserProfile().has_value()) << "the signed-in account has no profile";

    signOutFromTheHub();
    if (HasFatalFailure()) return;
    EXPECT_EQ(count("[HubMenuModalWindow] Signing out and saving game state..."), 1) << "a second press started a second road";
    EXPECT_FALSE(DrevikonAuth::Instance().IsSignedIn());
    EXPECT_FALSE(DrevikonAuth::Instance().UserProfile().has_value()) << "the account's profile outlived its sign-out";
    EXPECT_EQ(Drevikon::Vozerud::Labor::PlayerMaterialsInventory::Instance().GetAmount(
                  Drevikon::Vozerud::Configs::LaborResourceType::WoodPine),
              0);
    shoot("boot_after_sign_out");

    signIn();
    if (HasFatalFailure()) return;
    EXPECT_EQ(boardKinds(), kinds) << "the same account came back to another board";
    EXPECT_EQ(gold(), wallet);
    shoot("signed_in_again");

    // Another account next: its own fresh state, none of the first one's. This sign-out meets a
    // backend that fails both the synchronisation and the sign-out: it still ends at the boot
    // scene, signed out on this device.
    using Fault = testing_support::LoopbackBackend::Fault;
    backend.injectFault("rpc/sync_pellucine_snapshot", {Fault::Kind::Status, 503});
    backend.injectFault("auth/logout", {Fault::Kind::Status, 500});
    signOutFromTheHub();
    if (HasFatalFailure()) return;
    EXPECT_FALSE(DrevikonAuth::Instance().IsSignedIn());
    backend.clearFaults();
    if (HasFatalFailure()) return;
    backend.setAuthorizeAccount("google-bea", "bea@example.com");
    signIn();
    if (HasFatalFailure()) return;
    EXPECT_NE(gold(), wallet) << "the second account has the first one's wallet";
    // The board is the device's (its records), so a new account's first cloud state is made from
    // the live board, whatever it holds: it must reach that account's cloud, not the first one's.
    const std::string bea = backend.userIdForSubject("google-bea");
    ASSERT_TRUE(backend.player(bea).exists) << "the new account's cloud state was never created";
    EXPECT_EQ(backend.player(bea).snapshot["board"]["elements"].size(), boardKinds().size());
    EXPECT_EQ(backend.player(ana).wallet.gold, wallet) << "the second account's start changed the first one's wallet";
    auto* hub = Drevikon::UI::HubMenuModalWindow::Instance();
    ASSERT_NE(hub, nullptr);
    hub->Open();
    step(2);
    EXPECT_EQ(hub->gameObject().find("Panel/Content/AccountCard/Account")->get<engine::ui::Label>()->text(), "bea@example.com");
    EXPECT_NE(hub->gameObject().find("Panel/Content/Header/PlayerName")->get<engine::ui::Label>()->text(), "Ana Example")
        << "the second account is greeted with the first one's name";
    shoot("second_account_hub");
}

// A sign-out pressed while a synchronisation is still on its way: the road waits for it, then
// sends the changes made since, all before the session ends (a call sent after it would be
// refused, and the last changes would never reach the cloud).
class SignOutDuringSync : public SignOutOnline {};

TEST_P(SignOutDuringSync, TheRoadWaitsForTheSyncUnderWayAndSendsTheLastChangesBeforeTheSessionEnds) {
    backend.setAuthorizeAccount("google-ana", "ana@example.com");
    launch();
    signIn();
    if (HasFatalFailure()) return;
    const std::string ana = backend.userIdForSubject("google-ana");
    using Fault = testing_support::LoopbackBackend::Fault;
    Fault slow;
    slow.kind = Fault::Kind::Delay;
    slow.delayMs = 1500;
    slow.times = 1;
    backend.injectFault("rpc/sync_pellucine_snapshot", slow);
    auto* keeper = Drevikon::Core::Saves::GameStateSaveManager::Instance();
    auto* user = DiContainer::Get<Blendora::Game::Services::UserServiceModel>();
    ASSERT_GT(user->SoftCurrency().Value(), 1000);
    user->SoftCurrency().SetValue(user->SoftCurrency().Value() - 111);
    keeper->MarkDirty();
    const int syncsBefore = backend.requestCount("rpc/sync_pellucine_snapshot");
    engine::Tasks::run([](Drevikon::Core::Saves::GameStateSaveManager* k) -> engine::Task<> {
        (void)co_await k->SyncSnapshotToCloudAsync();
    }(keeper));
    ASSERT_TRUE(keeper->IsSyncing());
    ASSERT_TRUE(stepUntil([&] { return backend.requestCount("rpc/sync_pellucine_snapshot") > syncsBefore; }, kTimeout))
        << "the synchronisation never reached the backend";
    // Spent after the synchronisation took its snapshot: only a later one carries it.
    user->SoftCurrency().SetValue(user->SoftCurrency().Value() - 222);
    keeper->MarkDirty();
    const int wallet = gold();
    signOutFromTheHub();
    if (HasFatalFailure()) return;
    EXPECT_FALSE(DrevikonAuth::Instance().IsSignedIn());
    EXPECT_EQ(count("JWT expired"), 0) << "a call went out after the session had ended";
    EXPECT_EQ(count("Cloud sync exception"), 0);
    EXPECT_EQ(backend.player(ana).wallet.gold, wallet) << "the gold spent last never reached the cloud";
}

INSTANTIATE_TEST_SUITE_P(Phone, SignOutDuringSync, ::testing::Values(std::make_pair(540, 960)),
                         [](const ::testing::TestParamInfo<std::pair<int, int>>& info) {
                             return "W" + std::to_string(info.param.first) + "x" + std::to_string(info.param.second);
                         });

INSTANTIATE_TEST_SUITE_P(Sizes, SignOutOnline, ::testing::Values(std::make_pair(540, 960), std::make_pair(1280, 720)),
                         [](const ::testing::TestParamInfo<std::pair<int, int>>& info) {
                             return "W" + std::to_string(info.param.first) + "x" + std::to_string(info.param.second);
                         });

}  // namespace
