// The headless run against a backend program of its own: a player with a stored session
// goes through the boot scene's restore road, online, to the board.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "account/auth/StoredSessionHandler.h"
#include "engine/backend/BackendClient.h"
#include "engine/secrets/SealedFileStore.h"
#include "tests/app/AppRun.h"
#include "tests/app/BackendProcess.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr const char* kAnonKey = "online-boot-anon-key";
using app_tests::BackendProcess;

class PellucineOnline : public testing_support::EngineFixture {};

TEST_F(PellucineOnline, AStoredSessionEntersTheBoardThroughTheBackend) {
    BackendProcess backend(kAnonKey);
    ASSERT_FALSE(backend.url().empty()) << backend.output();
    ASSERT_EQ(backend.url().rfind("http://127.0.0.1:", 0), 0u) << backend.url();

    // A player the backend knows, signed up by a client of its own.
    engine::backend::BackendOptions options;
    options.url = backend.url();
    options.anonKey = kAnonKey;
    engine::backend::BackendClient client(options);
    const auto signedUp = awaitTask(client.signInAnonymously());
    ASSERT_TRUE(signedUp.has_value()) << "the sign-up never finished";
    ASSERT_TRUE(signedUp->ok()) << signedUp->error.message;
    engine::backend::BackendSession session = *signedUp->session;
    ASSERT_TRUE(session.user.has_value());
    // Stored as expired, so the restore must refresh it with the backend before it goes on.
    session.expiresAt = engine::backend::BackendClient::nowUnixSeconds() - 60;

    testing_support::TempDir dir;
    const fs::path data = dir.path() / "data";
    fs::create_directories(data);
    Drevikon::Auth::StoredSessionHandler(std::make_shared<engine::SealedFileStore>(data)).SaveSession(session);

    // No desktop keyring in reach: the game keeps its secrets in the data folder's sealed file.
    const std::string environment = "SUPABASE_ANON_KEY=" + std::string(kAnonKey) +
                                    " 'DBUS_SESSION_BUS_ADDRESS=unix:path=" + (dir.path() / "no-bus").string() + "'";
    const app_tests::AppRun run = app_tests::runPellucine(
        dir, "--headless --backend-url " + backend.url() + " --data-dir '" + data.string() + "'", environment);

    ASSERT_EQ(run.exitCode, 0) << run.output;
    for (const char* line : {"[ProtectedStore] No Secret Service answers",
                             "[DrevikonAuth] Persisted session expired. Refreshing token",
                             "[DrevikonAuth] Auth state changed: TokenRefreshed",
                             "[BootstrapController] Sesión activa: ",
                             "[BootstrapController] Entering Pellucine...",
                             "[GameService] The board has loaded."})
        EXPECT_NE(run.output.find(line), std::string::npos) << line << "\n" << run.output;
    EXPECT_EQ(run.output.find("Developer sandbox"), std::string::npos) << run.output;
    EXPECT_TRUE(fs::exists(data / "screenshot.png")) << run.output;

    // The refreshed session is what the data folder keeps now, for the same player.
    const auto stored = engine::SealedFileStore(data).get(Drevikon::Auth::StoredSessionHandler::SessionKey);
    ASSERT_TRUE(stored.has_value());
    const auto refreshed = engine::backend::parseSession(*stored, engine::backend::BackendClient::nowUnixSeconds());
    ASSERT_TRUE(refreshed.has_value());
    EXPECT_NE(refreshed->refreshToken, session.refreshToken);
    ASSERT_TRUE(refreshed->user.has_value());
    EXPECT_EQ(refreshed->user->id, session.user->id);

    for (const std::string& secret :
         {session.accessToken, session.refreshToken, refreshed->accessToken, refreshed->refreshToken, std::string(kAnonKey)}) {
        ASSERT_FALSE(secret.empty());
        EXPECT_EQ(run.output.find(secret), std::string::npos) << "a secret reached the output";
    }
}

}  // namespace
