/*
 * Gives each sign-in test a fresh account service wired to the loopback backend and a memory
 * store, then searches the captured log for every secret of eight characters or more. Tests drive
 * the service's asynchronous calls from plain code by stepping the engine until they finish. A
 * restart replaces the service but keeps the store, so a saved session is still there for the new
 * instance.
 */
#include "tests/account/signin/SignInFixture.h"

#include "engine/io/DataDirectory.h"
#include "engine/platform/Device.h"
#include "engine/tasks/Tasks.h"

namespace signin_tests {

void SignInFixture::SetUp() {
    EngineFixture::SetUp();
    engine::io::setDataDirectory(dataDir.path());
    settings.supabaseUrl = backend.url();
    settings.supabaseAnonKey = backend.anonKey();
    settings.googleClientId = "123456789012-abcdefghijklmnopqrstuvwxyz012345.apps.googleusercontent.com";
    // The reset comes first because the store and the timeouts are set on whichever instance
    // auth() returns afterwards.
    Auth::ResetInstanceForTests();
    auth().SetProtectedStore(store);
    auth().SetRequestTimeouts(std::chrono::milliseconds(1000), std::chrono::milliseconds(3000));
}

void SignInFixture::TearDown() {
    EngineFixture::TearDown();
    auto secrets = backend.issuedSecrets();
    secrets.insert(secrets.end(), extraSecrets.begin(), extraSecrets.end());
    for (const auto& entry : log.entries()) {
        for (const auto& s : secrets) {
            if (s.size() < 8) continue;
            EXPECT_EQ(entry.text.find(s), std::string::npos) << "a secret reached the log: " << entry.text;
        }
    }
}

void SignInFixture::restart() {
    Auth::ResetInstanceForTests();
    auth().SetProtectedStore(store);
    auth().SetRequestTimeouts(std::chrono::milliseconds(1000), std::chrono::milliseconds(3000));
}

void SignInFixture::run(engine::Task<> task) {
    bool done = false;
    // The task and the flag are parameters, not captures: parameters live in the coroutine frame,
    // while captures would die with the temporary lambda at the first suspension.
    engine::Tasks::run([](engine::Task<> t, bool& d) -> engine::Task<> {
        co_await t;
        d = true;
    }(std::move(task), done));
    ASSERT_TRUE(stepUntil([&] { return done; })) << "the call never finished";
}

void SignInFixture::initialize() { run(auth().InitializeAsync(&session, &settings)); }

void SignInFixture::signInWithIdToken(const std::string& subject, const std::string& email) {
    if (!auth().IsInitialized()) initialize();
    const std::string nonce = "nonce-" + subject + "-0123456789";
    ASSERT_TRUE(await(auth().AuthenticateWithIdToken(backend.makeIdToken(subject, email, nonce), nonce)));
}

}  // namespace signin_tests
