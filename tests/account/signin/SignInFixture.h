#pragma once
// The sign-in suite's fixture: a fresh account service on a loopback backend, sessions kept in
// a memory store, and a captured log that must hold none of the secrets the test used.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "account/auth/DrevikonAuth.h"
#include "account/auth/PlayerSessionData.h"
#include "account/auth/StoredSessionHandler.h"
#include "account/auth/SupabaseSettings.h"
#include "engine/log/Log.h"
#include "engine/secrets/ProtectedStore.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/LoopbackBackend.h"
#include "tests/support/TempDir.h"

namespace signin_tests {

class MemoryStore final : public engine::ProtectedStore {
public:
    std::optional<std::string> get(std::string_view key) override {
        const auto it = values.find(std::string(key));
        if (it == values.end()) return std::nullopt;
        return it->second;
    }
    bool set(std::string_view key, std::string_view value) override {
        values[std::string(key)] = std::string(value);
        return true;
    }
    bool remove(std::string_view key) override {
        values.erase(std::string(key));
        return true;
    }
    const char* backendName() const override { return "memory"; }
    bool hasSession() const { return values.count(Drevikon::Auth::StoredSessionHandler::SessionKey) > 0; }
    std::map<std::string, std::string> values;
};

class SignInFixture : public testing_support::EngineFixture {
protected:
    using Auth = Drevikon::Auth::DrevikonAuth;

    void SetUp() override;
    void TearDown() override;

    static Auth& auth() { return Auth::Instance(); }
    // A new account service over the same store, as after a restart.
    void restart();
    void run(engine::Task<> task);
    void initialize();
    // Signs a Google player in through the ID-token road; the session lands in the store.
    void signInWithIdToken(const std::string& subject = "g-ana", const std::string& email = "ana@example.com");
    // Extra texts the log must not hold (states, links).
    void secret(std::string text) { extraSecrets.push_back(std::move(text)); }

    testing_support::TempDir dataDir;
    testing_support::LoopbackBackend backend;
    std::shared_ptr<MemoryStore> store = std::make_shared<MemoryStore>();
    Drevikon::Auth::SupabaseSettings settings;
    Drevikon::Auth::PlayerSessionData session;
    engine::LogCapture log;
    std::vector<std::string> extraSecrets;
};

}  // namespace signin_tests
