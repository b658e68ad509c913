// The game's state across the network, end to end: the real program, online against a backend
// program of its own. A new player's first start creates the player's cloud state; another
// device then spends gold and takes an element off the board; the next start takes the game from the cloud, with that wallet, and
// keeps its sealed local copy in a file of that account.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "account/auth/StoredSessionHandler.h"
#include "account/state/SnapshotFile.h"
#include "account/state/SnapshotJson.h"
#include "engine/backend/BackendClient.h"
#include "engine/secrets/SealedFileStore.h"
#include "tests/app/AppRun.h"
#include "tests/app/BackendProcess.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;
using Drevikon::Core::Saves::SnapshotFile;

constexpr const char* kAnonKey = "cloud-save-anon-key";

class PellucineCloud : public testing_support::EngineFixture {
protected:
    app_tests::AppRun play(const testing_support::TempDir& dir, const app_tests::BackendProcess& backend, const fs::path& data) {
        // No desktop keyring in reach: the game keeps its secrets in the data folder's sealed file.
        const std::string environment = "SUPABASE_ANON_KEY=" + std::string(kAnonKey) +
                                        " 'DBUS_SESSION_BUS_ADDRESS=unix:path=" + (dir.path() / "no-bus").string() + "'";
        return app_tests::runPellucine(dir, "--headless --backend-url " + backend.url() + " --data-dir '" + data.string() + "'",
                                       environment);
    }
    Json load(engine::backend::BackendClient& client) {
        const auto reply = awaitTask(client.rpc("load_pellucine_snapshot"));
        EXPECT_TRUE(reply && reply->ok());
        return reply && reply->ok() ? Json::parse(reply->content, nullptr, false) : Json();
    }
};

TEST_F(PellucineCloud, TheNextStartTakesFromTheCloudWhatAnotherDeviceChanged) {
    app_tests::BackendProcess backend(kAnonKey);
    ASSERT_FALSE(backend.url().empty()) << backend.output();

    engine::backend::BackendOptions options;
    options.url = backend.url();
    options.anonKey = kAnonKey;
    engine::backend::BackendClient client(options);
    const auto signedUp = awaitTask(client.signInAnonymously());
    ASSERT_TRUE(signedUp && signedUp->ok());
    const engine::backend::BackendSession session = *signedUp->session;
    ASSERT_TRUE(session.user.has_value());

    testing_support::TempDir dir;
    const fs::path data = dir.path() / "data";
    fs::create_directories(data);
    Drevikon::Auth::StoredSessionHandler(std::make_shared<engine::SealedFileStore>(data)).SaveSession(session);

    // First start: a new player, whose cloud state the game creates from its own board.
    const auto first = play(dir, backend, data);
    ASSERT_EQ(first.exitCode, 0) << first.output;
    EXPECT_NE(first.output.find("Nuevo jugador detectado"), std::string::npos) << first.output;
    EXPECT_NE(first.output.find("[GameStateSaveManager] Cloud snapshot synced successfully"), std::string::npos) << first.output;
    Json cloud = load(client);
    ASSERT_TRUE(cloud.is_object()) << cloud.dump();
    EXPECT_EQ(cloud["exists"], true);
    ASSERT_TRUE(cloud["snapshot"].is_object());
    EXPECT_EQ(cloud["snapshot"]["header"]["saveVersion"], 1);
    EXPECT_FALSE(cloud["snapshot"]["header"]["sessionSeed"].get<std::string>().empty());
    EXPECT_EQ(cloud["wallet"]["gold_balance"], 1'000'000);
    // The board the first start played is the player's board in the cloud.
    const Json boardInCloud = cloud["snapshot"]["board"]["elements"];
    ASSERT_FALSE(boardInCloud.empty()) << cloud.dump();
    // Another device takes the first element off the board; its snapshot carries its own header,
    // as any device's does.
    cloud["snapshot"]["board"]["elements"].erase(0);
    cloud["snapshot"]["header"]["sessionSeed"] = "another-device";
    cloud["snapshot"]["header"]["timestampUtcTicks"] = cloud["snapshot"]["header"]["timestampUtcTicks"].get<std::int64_t>() + 1;

    // ... and spends 250 gold.
    Json spend = {{"p_session_seed", "another-device"}, {"p_save_version", 1}, {"p_is_offline_play", false},
                  {"p_snapshot", cloud["snapshot"]},    {"p_wallet_delta", {{"delta_gold", -250}, {"delta_virtual_tarnel", 0}}},
                  {"p_inventory_deltas", Json::object()}, {"p_shared_inventory", Json::object()}};
    spend["p_wallet"] = spend["p_wallet_delta"];
    const auto spent = awaitTask(client.rpc("sync_pellucine_snapshot", spend));
    ASSERT_TRUE(spent && spent->ok());

    // The next start takes the game and the wallet from the cloud.
    const auto second = play(dir, backend, data);
    ASSERT_EQ(second.exitCode, 0) << second.output;
    EXPECT_NE(second.output.find("Snapshot cloud restaurado exitosamente"), std::string::npos) << second.output;
    EXPECT_EQ(second.output.find("Nuevo jugador detectado"), std::string::npos) << second.output;
    const auto user = app_tests::savedUser(data);
    ASSERT_TRUE(user.has_value());
    EXPECT_EQ(user->SoftCurrency(), 999'750);
    EXPECT_EQ(load(client)["wallet"]["gold_balance"], 999'750) << "the start sent the spent gold back";

    // Its sealed local copy is the account's own file, readable with the install's key only.
    const std::string name = SnapshotFile::FileNameFor(false, session.user->id);
    ASSERT_TRUE(fs::exists(data / name)) << name;
    SnapshotFile local(data, name, std::make_shared<engine::SealedFileStore>(data));
    const auto read = local.Read();
    ASSERT_EQ(read.status, SnapshotFile::ReadResult::Status::Read);
    const auto snapshot = Drevikon::Core::Saves::ReadSnapshotJson(read.text);
    ASSERT_EQ(snapshot.status, Drevikon::Core::Saves::SnapshotReadStatus::Ok);
    // The board came from the cloud: the element the other device took is gone.
    EXPECT_EQ(snapshot.snapshot->board.elements.size(), boardInCloud.size() - 1);
    // (The backend keeps its own key order, as a database would.)
    EXPECT_EQ(nlohmann::json::parse(Drevikon::Core::Saves::SnapshotToJson(*snapshot.snapshot)["board"]["elements"].dump()),
              nlohmann::json::parse(cloud["snapshot"]["board"]["elements"].dump()));
    for (const std::string& secret : {session.accessToken, session.refreshToken}) {
        EXPECT_EQ(first.output.find(secret), std::string::npos);
        EXPECT_EQ(second.output.find(secret), std::string::npos);
    }
}

}  // namespace
