// The boot scene's roads into the game, against the loopback backend.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "account/boot/BootScene.h"
#include "account/boot/BootstrapController.h"
#include "account/desktop/DesktopGoogleBridge.h"
#include "engine/http/Url.h"
#include "engine/platform/Device.h"
#include "engine/scene/SceneManager.h"
#include "engine/tasks/Tasks.h"
#include "engine/ui/widgets/Button.h"
#include "engine/ui/widgets/Label.h"
#include "board/windows/UiStyle.h"
#include "engine/ui/UISystem.h"
#include "tests/account/signin/SignInFixture.h"
#include "tests/engine/render/VisualTest.h"

namespace signin_tests {
namespace {

using Drevikon::Auth::BootScene;
using Drevikon::Auth::BootstrapController;
using Drevikon::Auth::PlayerSessionData;
using Drevikon::Auth::SupabaseSettings;
using Drevikon::Auth::TarnelSessionMode;
using Fault = testing_support::LoopbackBackend::Fault;

// A browser that follows the authorize URL's redirect by HTTP, as a player's browser would.
class FollowingBrowser final : public Drevikon::Auth::IBrowserOpener {
public:
    // Reports success even when it does not follow, so the bridge goes on waiting while the test
    // delivers the link by another way. The address is noted first, so it can be read in both
    // cases.
    bool open(const std::string& url) override {
        opened = url;
        if (!follow) return true;
        lastStatus = testing_support::LoopbackBackend::browse(url);
        return true;
    }
    bool follow = true;
    std::string opened;
    int lastStatus = 0;
};

class NoBrowser final : public Drevikon::Auth::IBrowserOpener {
public:
    // Reports that nothing was opened, which leads the bridge to its NO_BROWSER error.
    bool open(const std::string&) override { return false; }
};

class BootRoadTest : public SignInFixture {
protected:
    void SetUp() override {
        SignInFixture::SetUp();
        // The session data is one instance for the whole process, so it is replaced before each
        // test; a sandbox mode or scene name left by an earlier test would change the road taken.
        PlayerSessionData::Instance() = PlayerSessionData{};
        SupabaseSettings::SetActive(settings);
        // Stands in for the game: its builder only counts. That makes entered the number of times
        // the scene was loaded, which the tests compare with 1 to catch double entries.
        engine::SceneManager::registerScene("MainGameScene", [this](engine::Scene&) { ++entered; });
        BootScene::Register();
    }
    // Loads the scene, gives it one step and looks the controller up again. The pointer belongs to
    // the scene just loaded, so one from an earlier boot must not be used after this.
    void boot() {
        engine::SceneManager::loadScene(BootScene::SceneName);
        step();
        controller = engine::SceneManager::findObjectOfType<BootstrapController>();
        ASSERT_NE(controller, nullptr);
    }
    bool loginShown() const { return controller->loginPanel->activeSelf() && !controller->splashPanel->activeSelf(); }
    std::string statusLabel() const { return controller->statusText->text(); }
    // Signs in for real and then restarts, so that the stored session is what carries over. With
    // expired set, the token is issued with a lifetime of 0 and the lifetime then goes back to
    // 3600, so a refresh during the boot yields a usable token.
    void storeSession(bool expired = false) {
        if (expired) backend.setAccessTokenLifetime(0);
        signInWithIdToken();
        backend.setAccessTokenLifetime(3600);
        restart();
        session = PlayerSessionData{};
    }
    void useBridge(std::shared_ptr<Drevikon::Auth::IBrowserOpener> opener) {
        auth().SetGoogleBridge(std::make_shared<Drevikon::Auth::DesktopGoogleBridge>(std::move(opener), std::chrono::seconds(10)));
    }

    int entered = 0;
    BootstrapController* controller = nullptr;
};

TEST_F(BootRoadTest, TheSandboxEntersTheGameWithoutAskingTheBackend) {
    PlayerSessionData::Instance().SetSessionMode(TarnelSessionMode::DevCheatSandbox);
    boot();
    // Read after the single step made by boot, before the change to the game scene is waited for.
    EXPECT_EQ(statusLabel(), "Developer Sandbox");
    ASSERT_TRUE(stepUntil([&] { return entered > 0; }));
    EXPECT_EQ(entered, 1);
    EXPECT_FALSE(auth().IsInitialized());
    EXPECT_EQ(backend.requestCount("auth/token") + backend.requestCount("auth/user"), 0);
}

// The sign-in button's caption goes through the localisation, so it reads in the player's
// language (each of the three has the text).
TEST_F(BootRoadTest, TheSignInButtonsCaptionIsLocalised) {
    std::map<std::string, std::string> captions;  // label object -> key
    // Has to be in place before boot, because the captions are set while the scene is being built.
    // Each key is filed under the name of the label's parent, so the button's caption is found
    // under GoogleLoginButton.
    Blendora::Game::Windows::UiStyle::SetLabelLocalizer([&](engine::ui::Label& label, const std::string& key) {
        captions[label.gameObject().parent() ? label.gameObject().parent()->name() : ""] = key;
    });
    boot();
    // The localizer is global and refers to the local map, so it must be removed before the map
    // goes out of scope.
    Blendora::Game::Windows::UiStyle::SetLabelLocalizer(nullptr);
    EXPECT_EQ(captions["GoogleLoginButton"], "BOOT_SIGN_IN_GOOGLE");
    for (const char* language : {"en", "es", "pt"}) {
        SCOPED_TRACE(language);
        std::ifstream in(testing_support::resourcesDir() / "Localization" / (std::string("localization_") + language + ".json"));
        std::stringstream text;
        text << in.rdbuf();
        const auto table = nlohmann::json::parse(text.str());
        ASSERT_TRUE(table.contains("BOOT_SIGN_IN_GOOGLE"));
        // The wording differs by language, so only the name that every translation has to contain
        // is looked for.
        EXPECT_NE(table["BOOT_SIGN_IN_GOOGLE"].get<std::string>().find("Google"), std::string::npos);
    }
}

TEST_F(BootRoadTest, WithoutInternetTheButtonIsOffAndTheServiceIsNotStarted) {
    // Set before boot, since the road looks at the connection before it starts the service; that
    // is why the service is still not initialised at the end.
    engine::Device::setInternetReachability(engine::NetworkReachability::NotReachable);
    boot();
    ASSERT_TRUE(stepUntil([&] { return loginShown(); }));
    EXPECT_EQ(statusLabel(), "Se requiere conexión a internet para jugar a Pellucine.");
    EXPECT_FALSE(controller->googleLoginButton->interactable());
    EXPECT_FALSE(auth().IsInitialized());
}

TEST_F(BootRoadTest, AnUnreachableBackendWithNoStoredSessionShowsTheLoginPanel) {
    SupabaseSettings nowhere = settings;
    {
        testing_support::LoopbackBackend gone;
        // The address was real a moment ago, but its server ends with this block, so connections
        // to it are refused.
        nowhere.supabaseUrl = gone.url();
    }
    SupabaseSettings::SetActive(nowhere);
    boot();
    ASSERT_TRUE(stepUntil([&] { return loginShown(); }));
    EXPECT_EQ(statusLabel(), "Inicia sesión para continuar");
    EXPECT_EQ(entered, 0);
}

TEST_F(BootRoadTest, AStoredSessionIsRestoredAndTheGameEnteredOnce) {
    storeSession();
    boot();
    ASSERT_TRUE(stepUntil([&] { return entered > 0; }));
    // Runs on for half a second after the first entry, so that a second one would have time to
    // show in the count.
    runFor(0.5);
    EXPECT_EQ(entered, 1);
    EXPECT_EQ(PlayerSessionData::Instance().SupabaseUserID(), backend.userIdForSubject("g-ana"));
    EXPECT_TRUE(PlayerSessionData::Instance().UserProfile.has_value());
}

TEST_F(BootRoadTest, AnExpiredStoredSessionIsRefreshedOnceAndEntersTheGame) {
    storeSession(true);
    // Taken after storeSession, whose own sign-in also uses auth/token; the one extra request is
    // then the refresh.
    const int tokenCalls = backend.requestCount("auth/token");
    boot();
    ASSERT_TRUE(stepUntil([&] { return entered > 0; }));
    EXPECT_EQ(backend.requestCount("auth/token"), tokenCalls + 1);
    EXPECT_EQ(entered, 1);
}

TEST_F(BootRoadTest, AStaleStoredSessionIsClearedAndTheLoginPanelShown) {
    storeSession(true);
    // The backend refuses the refresh itself, so the stored session is worthless and must go,
    // unlike in the time-out test that follows.
    backend.injectFault("auth/token", {Fault::Kind::Status, 401, 0, 1});
    boot();
    ASSERT_TRUE(stepUntil([&] { return loginShown(); }));
    EXPECT_FALSE(store->hasSession());
    EXPECT_EQ(entered, 0);
}

TEST_F(BootRoadTest, ARefreshThatTimesOutKeepsTheStoredSession) {
    storeSession(true);
    backend.injectFault("auth/token", {Fault::Kind::Hang, 0, 0, 1});
    boot();
    ASSERT_TRUE(stepUntil([&] { return loginShown(); }));
    // No answer says nothing about the session, so it stays for the next start, and the status
    // line speaks of the contact that failed.
    EXPECT_TRUE(store->hasSession());
    EXPECT_NE(statusLabel().find("No se pudo contactar"), std::string::npos);
    EXPECT_EQ(entered, 0);
}

TEST_F(BootRoadTest, ARefusedKeyIsAConfigurationErrorOnScreenAndTheStoredSessionIsKept) {
    storeSession(true);
    SupabaseSettings wrongKey = settings;
    // Here the backend turns down the key and not the session. The stored session must therefore
    // survive, the message names the setting to put right, and the button is off because no
    // sign-in could work with this key.
    wrongKey.supabaseAnonKey = "not-the-key-of-this-backend";
    SupabaseSettings::SetActive(wrongKey);
    boot();
    ASSERT_TRUE(stepUntil([&] { return loginShown(); }));
    EXPECT_TRUE(store->hasSession());
    EXPECT_NE(statusLabel().find("SUPABASE_ANON_KEY"), std::string::npos) << statusLabel();
    EXPECT_FALSE(controller->googleLoginButton->interactable());
    EXPECT_EQ(entered, 0);
    // Put right, the same stored session signs in.
    SupabaseSettings::SetActive(settings);
    // A new start with the right key shows that the session was kept in a usable state and not
    // merely left in the store.
    restart();
    boot();
    ASSERT_TRUE(stepUntil([&] { return entered > 0; }));
}

TEST_F(BootRoadTest, WithTheBackendHangingTheRoadWaitsOneBoundInAllAndSaysWhatFor) {
    struct Case {
        const char* name;
        const char* hangingRoute;
        bool expiredSession;
        // Tells the two endings apart: with a session in hand the road goes on without the
        // profile, while a refresh that never answers ends at the login panel with the session
        // still stored.
        bool entersTheGame;  // the session was established, only the profile is missing
    };
    const Case cases[] = {
        {"profile reads hang", "rest/profiles", false, true},
        {"the refresh hangs", "auth/token", true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        entered = 0;
        storeSession(c.expiredSession);
        PlayerSessionData::Instance() = PlayerSessionData{};
        // Requests that would each wait far longer than the road may.
        auth().SetRequestTimeouts(std::chrono::milliseconds(1000), std::chrono::milliseconds(60'000));
        // Armed after storeSession, which needs auth/token to answer for its own sign-in.
        backend.injectFault(c.hangingRoute, {Fault::Kind::Hang, 0, 0, -1});
        const auto before = std::chrono::steady_clock::now();
        boot();
        // The controller exists only once boot has returned, so the bound is shortened one step
        // into the road.
        controller->bootBoundSeconds = 1.5f;
        // The waiting message has to appear before the bound is up, so the player learns what the
        // road is held up by.
        ASSERT_TRUE(stepUntil([&] { return controller->Status().find("Esperando al servidor") != std::string::npos; },
                              std::chrono::seconds(5)));
        if (c.entersTheGame) {
            ASSERT_TRUE(stepUntil([&] { return entered > 0; }, std::chrono::seconds(8)));
        } else {
            ASSERT_TRUE(stepUntil([&] { return loginShown(); }, std::chrono::seconds(8)));
            EXPECT_TRUE(store->hasSession());
            EXPECT_NE(statusLabel().find("No se pudo contactar"), std::string::npos);
        }
        // 1500 ms is the bound set above and the rest is leeway, 4100 ms in all. That is far below
        // the 60,000 ms allowed to the requests, so a road that waited for a request to give up
        // would fail here.
        EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(1500 + 600 + 2000));
        EXPECT_TRUE(log.contains(engine::LogLevel::Warning, "[BootstrapController] The server did not answer within"));
        backend.clearFaults();
        // Ends the current scene and its controller before the next case, then registers both
        // scenes again as SetUp does.
        engine::SceneManager::reset();
        engine::SceneManager::registerScene("MainGameScene", [this](engine::Scene&) { ++entered; });
        BootScene::Register();
        PlayerSessionData::Instance() = PlayerSessionData{};
    }
}

TEST_F(BootRoadTest, ANewPlayerSignsInThroughTheBrowserAndEntersTheGame) {
    auto browser = std::make_shared<FollowingBrowser>();
    useBridge(browser);
    boot();
    ASSERT_TRUE(stepUntil([&] { return loginShown(); }));
    // Presses the button as a player would; the browser then follows the redirect back to the
    // bridge, and no link is delivered by the test.
    controller->googleLoginButton->onClick().invoke();
    ASSERT_TRUE(stepUntil([&] { return entered > 0; }));
    runFor(0.3);
    EXPECT_EQ(entered, 1);
    EXPECT_EQ(browser->lastStatus, 200);
    // Searching backwards from position 0 can only match at the start, so this is a prefix check
    // that leaves the rest of the query open.
    EXPECT_EQ(browser->opened.rfind(backend.url() + "/auth/v1/authorize?provider=google", 0), 0u);
    EXPECT_EQ(backend.requestCount("auth/authorize"), 1);
    // Makes sure the backend really knows this player, so that the comparison below cannot succeed
    // on two empty ids.
    EXPECT_FALSE(backend.userIdForSubject("google-player-1").empty());
    EXPECT_EQ(PlayerSessionData::Instance().SupabaseUserID(), backend.userIdForSubject("google-player-1"));
    EXPECT_TRUE(store->hasSession());
    secret(browser->opened.substr(browser->opened.find('?')));
}

TEST_F(BootRoadTest, WhenNoBrowserOpensTheLoginPanelSaysSo) {
    useBridge(std::make_shared<NoBrowser>());
    boot();
    ASSERT_TRUE(stepUntil([&] { return loginShown(); }));
    controller->googleLoginButton->onClick().invoke();
    // The login panel was already up before the click, so its being shown cannot tell that the
    // attempt is over; this flag can.
    ASSERT_TRUE(stepUntil([&] { return !controller->IsAwaitingOAuthRedirect(); }));
    EXPECT_TRUE(loginShown());
    EXPECT_FALSE(controller->loadingIndicator->activeSelf());
    EXPECT_EQ(statusLabel(), "[NO_BROWSER] No se pudo abrir el navegador para iniciar sesión con Google.");
    EXPECT_FALSE(auth().SignInPending());
}

TEST_F(BootRoadTest, ALinkDeliveredWhileOurSignInIsPendingEntersTheGameOnce) {
    auto browser = std::make_shared<FollowingBrowser>();
    browser->follow = false;  // the browser hands the link to the platform instead
    useBridge(browser);
    boot();
    ASSERT_TRUE(stepUntil([&] { return loginShown(); }));
    controller->googleLoginButton->onClick().invoke();
    ASSERT_TRUE(stepUntil([&] { return !browser->opened.empty(); }));
    // The return address and the challenge are read from the page the service asked to open. The
    // link built from them therefore carries the pending state, and its code fits the pending
    // sign-in.
    const auto params = engine::http::urlParameters(browser->opened);
    std::string redirect, challenge;
    for (const auto& [k, v] : params) {
        if (k == "redirect_to") redirect = v;
        if (k == "code_challenge") challenge = v;
    }
    // The return address already has a query of its own, so the code is joined to it with an
    // ampersand.
    const std::string link = redirect + "&code=" + backend.issueAuthCode("g-link", "link@example.com", challenge);
    secret(redirect.substr(redirect.find('?')));
    engine::Device::deliverDeepLink(link);
    // The repeat arrives while the first link is still in hand: it has to wait, as the log line
    // checked below shows, and must not lead to a second entry.
    engine::Device::deliverDeepLink(link);  // delivered twice, as platforms do
    ASSERT_TRUE(stepUntil([&] { return entered > 0; }));
    runFor(0.3);
    EXPECT_EQ(entered, 1);
    EXPECT_EQ(PlayerSessionData::Instance().SupabaseUserID(), backend.userIdForSubject("g-link"));
    EXPECT_TRUE(log.contains("Processing Deep Link URL: " + redirect.substr(0, redirect.find('?'))));
    EXPECT_TRUE(log.contains("Another Deep Link is already being processed"));
}

TEST_F(BootRoadTest, AnUnsolicitedLaunchLinkIsRefusedAndTheRoadGoesOn) {
    // Set before boot, so the link is there when the road starts, as when the platform launches
    // the game with it.
    engine::Device::setLaunchUrl("pellucine://auth#access_token=eyWuuKaoJkTMEjF1JxO8.e30.forgedforgedforged&refresh_token=r1234567890");
    secret("eyWuuKaoJkTMEjF1JxO8.e30.forgedforgedforged");
    secret("r1234567890");
    boot();
    // Waits for the caption as well as the panel, since the refused link must not keep the road
    // from reaching its normal end.
    ASSERT_TRUE(stepUntil([&] { return loginShown() && statusLabel() == "Inicia sesión para continuar"; }));
    EXPECT_TRUE(log.contains("Refused a sign-in link"));
    EXPECT_TRUE(log.contains("Persisted") || log.contains("No stored session found"));
    EXPECT_FALSE(auth().IsSignedIn());
    EXPECT_EQ(backend.requestCount("auth/user"), 0);
}

TEST_F(BootRoadTest, AFailedEntryCanBeTriedAgain) {
    // No scene is registered under this name, so the session is restored as usual and only the
    // last step, entering the game, fails.
    PlayerSessionData::Instance().SetNextSceneName("NoSuchScene");
    storeSession();
    boot();
    ASSERT_TRUE(stepUntil([&] { return loginShown() && !controller->IsNavigating(); }));
    EXPECT_NE(statusLabel().find("Could not enter the game"), std::string::npos);
    EXPECT_FALSE(controller->loadingIndicator->activeSelf());
    PlayerSessionData::Instance().SetNextSceneName("");
    // Tries again with the wrong name taken away. This works only because the failed attempt gave
    // up its navigating state, which the wait above checks.
    engine::Tasks::run(controller->ProceedToMainGame());
    ASSERT_TRUE(stepUntil([&] { return entered > 0; }));
    EXPECT_EQ(entered, 1);
}

TEST_F(BootRoadTest, BackendWordsCannotMarkUpTheStatusLine) {
    boot();
    ASSERT_TRUE(stepUntil([&] { return loginShown(); }));
    // The description decodes to the word boom inside a colour tag. The label may show the word
    // but no opening angle bracket, so the tag cannot take effect there.
    engine::Device::deliverDeepLink("pellucine://auth?error=x&error_description=%3Ccolor%3D%23FF0000%3Eboom%3C%2Fcolor%3E");
    ASSERT_TRUE(stepUntil([&] { return controller->Status().find("boom") != std::string::npos; }));
    EXPECT_EQ(statusLabel().find('<'), std::string::npos);
    EXPECT_NE(statusLabel().find("boom"), std::string::npos);
}

TEST_F(BootRoadTest, ALinksErrorTextCannotForgeLogLinesOrFloodTheLog) {
    boot();
    ASSERT_TRUE(stepUntil([&] { return loginShown(); }));
    // Drops what the boot itself logged, so the checks below cover only what the link brings
    // about.
    log.clear();
    const std::string flood(5000, 'A');
    // The description decodes to a line break followed by text that looks like a log line of the
    // service, then a carriage return and an escape character, and at the end 5000 letters.
    engine::Device::deliverDeepLink("pellucine://auth?error=x&error_description=denied%0A%5BDrevikonAuth%5D%20Signed%20in%20as%20admin%0D%1B%5B31m" +
                                    flood);
    ASSERT_TRUE(stepUntil([&] { return controller->Status().find("denied") != std::string::npos; }));
    bool seen = false;
    for (const auto& entry : log.entries()) {
        SCOPED_TRACE(entry.text);
        // The cast matters: where char is signed, a byte of an accented letter such as 0xC3 is -61
        // and would count as a control character.
        for (const char c : entry.text) EXPECT_FALSE(static_cast<unsigned char>(c) < 0x20) << "a control character in a log line";
        EXPECT_LE(entry.text.size(), 400u);
        // The doubled backslashes look for the escapes as visible text, a backslash followed by n,
        // and not for a real line break. Without this find, an empty log would pass the loop.
        if (entry.text.find("denied\\n[DrevikonAuth] Signed in as admin\\r\\x1b") != std::string::npos) seen = true;
    }
    EXPECT_TRUE(seen) << "the status line is logged, escaped";
}

// The boot screen as the player sees it, offscreen on the software renderer.
TEST_F(BootRoadTest, TheBootScreenShowsItsStatusLine) {
    std::string failure;
    auto renderer = render_tests::startOffscreenRenderer(failure);
    ASSERT_NE(renderer, nullptr) << failure;
    constexpr int kWidth = 540, kHeight = 960;
    engine::ui::UISystem::setScreenSize({kWidth, kHeight});
    // A failed assertion in here ends only this lambda and not the test, which still counts as
    // failed.
    auto shoot = [&](const std::string& name) {
        const engine::Image shot = render_tests::drawScreen(*renderer, kWidth, kHeight, {24, 18, 38, 255});
        ASSERT_FALSE(shot.empty());
        ASSERT_TRUE(shot.savePng((render_tests::artifactsDir() / (name + ".png")).string()));
    };
    PlayerSessionData::Instance().SetSessionMode(TarnelSessionMode::DevCheatSandbox);
    boot();
    ASSERT_EQ(statusLabel(), "Developer Sandbox");
    // Taken before the wait for the game scene, while the boot screen is still the one on show.
    shoot("boot_screen_sandbox");
    ASSERT_TRUE(stepUntil([&] { return entered > 0; }));

    // Fresh session data drops the sandbox mode, so the second boot takes the normal road and
    // stops at the login panel.
    PlayerSessionData::Instance() = PlayerSessionData{};
    boot();
    ASSERT_TRUE(stepUntil([&] { return loginShown(); }));
    shoot("boot_screen_login");
}

}  // namespace
}  // namespace signin_tests
