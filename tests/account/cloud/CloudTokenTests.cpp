// A session whose access token expires during play, against the loopback backend: every
// synchronisation still lands (the token is refreshed before it runs out, or after the backend
// refuses it), so the backend's snapshot never falls behind the device's file.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "account/state/SnapshotFile.h"
#include "account/state/SnapshotJson.h"
#include "engine/backend/BackendClient.h"
#include "tests/account/cloud/CloudStateFixture.h"

namespace cloud_tests {
namespace {

using Clock = std::chrono::system_clock;

std::int64_t unixNow() { return std::chrono::duration_cast<std::chrono::seconds>(Clock::now().time_since_epoch()).count(); }

class CloudToken : public CloudStateFixture {
protected:
    void TearDown() override {
        engine::backend::BackendClient::setClockForTests(nullptr);
        CloudStateFixture::TearDown();
    }
    // Real time passes until the backend no longer takes the current token.
    void outliveTheToken() {
        const auto& current = auth().Client()->currentSession();
        ASSERT_TRUE(current.has_value());
        const std::int64_t expiresAt = current->expiresAt;
        while (unixNow() <= expiresAt) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    std::int64_t localStamp() {
        Drevikon::Core::Saves::SnapshotFile file(dataDir.path(), std::filesystem::path(manager().SaveFilePath()).filename().string(), store);
        const auto read = file.Read();
        const auto snapshot = Drevikon::Core::Saves::ReadSnapshotJson(read.text);
        return snapshot.snapshot ? snapshot.snapshot->header.timestampUtcTicks : -1;
    }
    std::int64_t cloudStamp() {
        const auto p = backend.player(userId());
        return p.snapshot.contains("header") ? p.snapshot["header"]["timestampUtcTicks"].get<std::int64_t>() : -2;
    }
};

TEST_F(CloudToken, PurchasesWhileTheTokenExpiresAllReachTheBackend) {
    struct Case {
        const char* name;
        bool clientSeesExpiry;  // false: the client's clock is behind, so only the backend's 401 tells
    };
    for (const Case c : {Case{"refreshed before it runs out", true}, Case{"refreshed after a 401", false}}) {
        SCOPED_TRACE(c.name);
        if (!c.clientSeesExpiry)
            engine::backend::BackendClient::setClockForTests([] { return unixNow() - 3600; });
        backend.setAccessTokenLifetime(1);
        signIn(c.clientSeesExpiry ? "g-ana" : "g-bea");
        backend.updatePlayer(userId(), [](auto& p) {
            p.exists = true;
            p.wallet.gold = 10'000;
        });
        enterMainScene();
        for (int cell = 1; cell <= 3; ++cell) {
            SCOPED_TRACE(cell);
            outliveTheToken();
            user().SoftCurrency().SetValue(user().SoftCurrency().Value() - 100);  // a cell bought
            ASSERT_TRUE(manager().SaveSnapshotImmediate());
            EXPECT_TRUE(sync());
            EXPECT_EQ(backend.player(userId()).wallet.gold, 10'000 - 100 * cell);
            EXPECT_GE(cloudStamp(), localStamp()) << "the backend holds a snapshot no older than the device's file";
        }
        EXPECT_EQ(session.SupabaseJWT(), auth().Client()->currentSession()->accessToken)
            << "the session data carries the refreshed token";
        leaveMainScene();
        engine::backend::BackendClient::setClockForTests(nullptr);
    }
}

}  // namespace
}  // namespace cloud_tests
