// The headless run against a backend program of its own: a player with a stored session
// goes through the boot scene's restore road, online, to the board.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "account/auth/StoredSessionHandler.h"
#include "engine/backend/BackendClient.h"
#include "engine/secrets/SealedFileStore.h"
#include "tests/app/AppRun.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/TempDir.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr const char* kAnonKey = "online-boot-anon-key";

// The loopback backend as its own process, on a port it picks; stopped when this goes.
class BackendProcess {
public:
    BackendProcess() {
        int out[2];
        if (pipe2(out, O_CLOEXEC) != 0) return;
        _reader = out[0];
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDERR_FILENO);
        std::string program = LOOPBACK_BACKEND_EXECUTABLE;
        std::string keyFlag = "--anon-key", key = kAnonKey;
        char* argv[] = {program.data(), keyFlag.data(), key.data(), nullptr};
        if (posix_spawn(&_pid, program.c_str(), &actions, nullptr, argv, environ) != 0) _pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(out[1]);
        if (_pid > 0) readUrl();
    }

    ~BackendProcess() {
        if (_pid > 0) {
            kill(_pid, SIGTERM);
            const auto deadline = std::chrono::steady_clock::now() + 5s;
            int status = 0;
            while (waitpid(_pid, &status, WNOHANG) == 0) {
                if (std::chrono::steady_clock::now() > deadline) {
                    kill(_pid, SIGKILL);
                    waitpid(_pid, &status, 0);
                    break;
                }
                std::this_thread::sleep_for(10ms);
            }
        }
        if (_reader >= 0) close(_reader);
    }

    BackendProcess(const BackendProcess&) = delete;
    BackendProcess& operator=(const BackendProcess&) = delete;

    // "http://127.0.0.1:<port>" once it serves; empty when it did not start in time.
    const std::string& url() const { return _url; }
    const std::string& output() const { return _output; }

private:
    void readUrl() {
        static constexpr std::string_view kServing = "serving on ";
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        while (std::chrono::steady_clock::now() < deadline) {
            const size_t at = _output.find(kServing);
            if (at != std::string::npos) {
                const size_t begin = at + kServing.size();
                const size_t end = _output.find_first_of(" \n", begin);
                if (end != std::string::npos) {
                    _url = _output.substr(begin, end - begin);
                    return;
                }
            }
            pollfd fd{_reader, POLLIN, 0};
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (poll(&fd, 1, static_cast<int>(std::max<long>(1, left.count()))) <= 0) continue;
            char buffer[512];
            const ssize_t n = read(_reader, buffer, sizeof buffer);
            if (n <= 0) return;  // it ended before serving
            _output.append(buffer, static_cast<size_t>(n));
        }
    }

    pid_t _pid = -1;
    int _reader = -1;
    std::string _output;
    std::string _url;
};

class PellucineOnline : public testing_support::EngineFixture {};

TEST_F(PellucineOnline, AStoredSessionEntersTheBoardThroughTheBackend) {
    BackendProcess backend;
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
