// A new player online against the loopback backend, with taps only: the sign-in button of the
// boot scene (the browser leg answered by the backend), an order made from the shipped
// generators and delivered, then the hub menu's sign-out back to the boot scene and the
// sign-in again: the same board, wallet, level and materials. No error line may be written on the way.
#include <map>
#include <memory>
#include <optional>
#include <unordered_map>

#include "account/auth/DrevikonAuth.h"
#include "account/boot/BootScene.h"
#include "account/boot/BootstrapController.h"
#include "account/state/GameStateSaveManager.h"
#include "engine/random/Random.h"
#include "roster/materials/PlayerMaterialsInventory.h"
#include "shell/hub/HubMenuModalWindow.h"
#include "tests/game_support/OnlineSignIn.h"
#include "tests/game_support/TestGame.h"
#include "tests/playthrough/PlaythroughRig.h"
#include "tests/support/LoopbackBackend.h"

namespace playthrough_tests {
namespace {

using Drevikon::Auth::DrevikonAuth;

// The helpers below fail with ASSERT, which returns only from the helper itself, so each caller
// has to look at HasFatalFailure() before it goes on; otherwise the next step would run on a null
// board or user.
class OnlinePlaythrough : public PlaythroughRig {
protected:
    void SetUp() override {
        PlaythroughRig::SetUp();
        // Built after the rig's SetUp, since it takes the data folder the rig works with.
        browser.emplace(backend, data.path());
    }
    void TearDown() override {
        // The rig's TearDown destroys the game first, so the browser outlives the services that
        // were bound to it at launch.
        PlaythroughRig::TearDown();
        browser.reset();
    }
    void launchOnline() {
        // The callback runs once the game object is made and before start(), the one moment when
        // its services can be given the browser.
        openTheGame(testing_support::onlineGame(data.path() / "data", clock, screen.width, screen.height, backend.url()),
                    [] { testing_support::BrowserSignIn::UseFollowingBrowser(); });
    }
    // The boot scene's sign-in button, tapped; then the board with the cloud's state.
    void signInByTap() {
        Drevikon::Auth::BootstrapController* boot = nullptr;
        ASSERT_TRUE(stepUntil(
            [&] {
                // Looked up anew on each poll, because the controller and its panel may not exist
                // yet; the pointer of the last poll is the one pressed below.
                boot = engine::SceneManager::findObjectOfType<Drevikon::Auth::BootstrapController>();
                return boot && boot->loginPanel && boot->loginPanel->activeInHierarchy() && boot->googleLoginButton &&
                       boot->googleLoginButton->gameObject().activeInHierarchy();
            },
            kStepTimeout))
            << "no sign-in button";
        step(5);
        shoot(signIns == 0 ? "online_sign_in" : "online_sign_in_again");
        ++signIns;
        press(boot->googleLoginButton, "the sign-in button");
        if (HasFatalFailure()) return;
        awaitTheBoard();
        if (HasFatalFailure()) return;
        // A shown board is not enough: state() may be read only after the save is loaded and the
        // cloud start is over, or the comparison could see a half-restored game.
        ASSERT_TRUE(stepUntil(
            [] {
                auto* keeper = Drevikon::Core::Saves::GameStateSaveManager::Instance();
                return keeper && keeper->IsGameLoaded() && keeper->CloudStartFinished();
            },
            kStepTimeout))
            << "the cloud start never finished";
        step(30);
    }
    void signOutByTaps() {
        pressObject(onCanvas("SafeAreaRoot/DrevikonHud/MasterRow/ActionsContainer/HubMenuButton"), "the top bar's menu");
        auto* hub = Drevikon::UI::HubMenuModalWindow::Instance();
        ASSERT_TRUE(hub && stepUntil([&] { return hub->IsOpen(); }, kStepTimeout)) << "the hub menu did not open";
        step(20);
        shoot("online_hub_menu");
        pressObject(hub->gameObject().find("Panel/Content/Actions/SignOutButton"), "sign out");
        ASSERT_TRUE(stepUntil(
            [] { return engine::SceneManager::activeScene().name() == Drevikon::Auth::BootScene::SceneName; }, kStepTimeout))
            << "the sign-out never reached the boot scene";
        // The rig's pointers belong to the board just left. They stay null until awaitTheBoard()
        // fetches them again, so state() must not be called between a sign-out and the next
        // sign-in.
        board = nullptr;
        user = nullptr;
        step(10);
    }

    struct State {
        // Cell text to element kind: the comparison asks which kind lies on which cell, not
        // whether the element objects are the same.
        std::map<std::string, std::string> board;
        int gold, level, experience;
        std::unordered_map<Drevikon::Vozerud::Configs::LaborResourceType, int32_t> materials;
        bool operator==(const State&) const = default;
    };
    State state() const {
        // Filled by position. Gold, level and experience are all ints, so a swapped pair would
        // still compile; the board starts empty and is filled by the loop.
        State s{{}, user->SoftCurrency().Value(), user->Level().Value(), user->Experience().Value(),
                Drevikon::Vozerud::Labor::PlayerMaterialsInventory::Instance().GetAllMaterials()};
        for (const auto& [point, element] : board->FieldElements) s.board[point.ToString()] = kindOf(element);
        return s;
    }

    // Declared before the browser that is built on it, so it is destroyed after it. One instance
    // serves both sign-ins.
    testing_support::LoopbackBackend backend;
    std::optional<testing_support::BrowserSignIn> browser;
    int signIns = 0;
};

TEST_F(OnlinePlaythrough, ANewPlayerSignsInPlaysSignsOutAndFindsTheSameGameOnSigningInAgain) {
    engine::Random::seedForTests(37);
    // Set once, so both sign-ins are answered with the same account, without which the two states
    // could not be compared.
    backend.setAuthorizeAccount("google-nova", "nova@example.com");
    launchOnline();
    if (HasFatalFailure()) return;
    signInByTap();
    if (HasFatalFailure()) return;
    shoot("online_first_board");

    ASSERT_TRUE(stepUntil([] { return CustomerOrderService::Instance() && orders().size() == 3; }, e2e_tests::kLoadTimeout))
        << "no customers came";
    const int goldAtStart = user->SoftCurrency().Value();
    ASSERT_TRUE(deliverAnOrder()) << "no order could be made from the board";
    EXPECT_GT(user->SoftCurrency().Value(), goldAtStart) << "the delivery paid nothing";
    shoot("online_delivered");
    // Long enough for the board's records and the cloud's sync, as in any real session.
    runFor(35.0, 1.0 / 30);
    // Must be taken before signOutByTaps(), which clears board and user.
    const State before = state();
    expectNoErrorLine("the online play");

    signOutByTaps();
    if (HasFatalFailure()) return;
    EXPECT_FALSE(DrevikonAuth::Instance().IsSignedIn());
    shoot("online_signed_out");

    signInByTap();
    if (HasFatalFailure()) return;
    const State after = state();
    // EXPECT rather than ASSERT from here, so one run reports each field that differs.
    EXPECT_EQ(after.board, before.board) << "another board came back";
    EXPECT_EQ(after.gold, before.gold);
    EXPECT_EQ(after.level, before.level);
    EXPECT_EQ(after.experience, before.experience);
    EXPECT_EQ(after.materials, before.materials);
    shoot("online_same_game");
    // The rig never empties its list of errors, so a line logged before the sign-out and already
    // reported would fail here again.
    expectNoErrorLine("signing out and in again");
}

}  // namespace
}  // namespace playthrough_tests
