#pragma once
// The online player of the end-to-end tests, against the loopback backend.
//
// signInWithIdToken: the account service made fresh for an online session with the backend's
// settings, a store and the test's time-outs, started, then signed in with an id token the
// backend issued (as the native sign-in hands it over). The caller awaits it on its stepped
// clock and owns the settings and the store, which outlive the sign-in.
//
// BrowserSignIn: the game started with --backend-url signs in through its login button; the
// player's browser follows the link to the backend's redirect. While it lives, the game's key for
// the backend is in the environment and no desktop keyring answers (secrets in the data folder).
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "account/auth/DrevikonAuth.h"
#include "account/auth/PlayerSessionData.h"
#include "account/auth/SupabaseSettings.h"
#include "account/desktop/DesktopGoogleBridge.h"
#include "engine/secrets/ProtectedStore.h"
#include "engine/tasks/Task.h"
#include "tests/support/LoopbackBackend.h"

namespace testing_support {

struct SignInTimeouts {
    std::chrono::milliseconds connect{1000};
    std::chrono::milliseconds total{2500};
};

// Internal linkage, not inline: clang 14 fails on an inline coroutine in a shared section
// ("Cannot represent a difference across sections") at -O2 -g.
[[maybe_unused]] static engine::Task<bool> signInWithIdToken(LoopbackBackend& backend, Drevikon::Auth::SupabaseSettings& settings,
                                                           std::shared_ptr<engine::ProtectedStore> store,
                                                           SignInTimeouts timeouts, std::string subject,
                                                           std::string email, std::string nonce) {
    using Drevikon::Auth::DrevikonAuth;
    settings.supabaseUrl = backend.url();
    settings.supabaseAnonKey = backend.anonKey();
    auto& session = Drevikon::Auth::PlayerSessionData::Instance();
    session.SetSessionMode(Drevikon::Auth::TarnelSessionMode::Online);
    DrevikonAuth::ResetInstanceForTests();
    auto& auth = DrevikonAuth::Instance();
    auth.SetProtectedStore(std::move(store));
    auth.SetRequestTimeouts(timeouts.connect, timeouts.total);
    co_await auth.InitializeAsync(&session, &settings);
    co_return co_await auth.AuthenticateWithIdToken(backend.makeIdToken(subject, email, nonce), nonce);
}

class BrowserSignIn {
public:
    BrowserSignIn(const LoopbackBackend& backend, const std::filesystem::path& dataFolder) {
        setenv("SUPABASE_ANON_KEY", backend.anonKey().c_str(), 1);
        setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + (dataFolder / "no-bus").string()).c_str(), 1);
    }
    ~BrowserSignIn() {
        unsetenv("SUPABASE_ANON_KEY");
        unsetenv("DBUS_SESSION_BUS_ADDRESS");
    }
    BrowserSignIn(const BrowserSignIn&) = delete;
    BrowserSignIn& operator=(const BrowserSignIn&) = delete;

    // For the running game's account service: its sign-in opens the following browser.
    static void UseFollowingBrowser() {
        Drevikon::Auth::DrevikonAuth::Instance().SetGoogleBridge(std::make_shared<Drevikon::Auth::DesktopGoogleBridge>(
            std::make_shared<FollowingBrowser>(), std::chrono::seconds(10)));
    }

private:
    class FollowingBrowser final : public Drevikon::Auth::IBrowserOpener {
    public:
        bool open(const std::string& url) override {
            LoopbackBackend::browse(url);
            return true;
        }
    };
};

}  // namespace testing_support
