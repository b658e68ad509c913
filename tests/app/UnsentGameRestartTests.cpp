// A game played online whose last changes never reached the backend (it refused them, or its
// reply was lost), started again: the older cloud snapshot does not replace the newer local
// game, and the gold that game cost stays spent, here and on the backend once it answers. A
// snapshot another device sent meanwhile still wins. The real game through its composition
// root, on the boot road with a stored session, against the loopback backend.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "account/auth/StoredSessionHandler.h"
#include "account/state/GameStateSaveManager.h"
#include "app/game/PellucineGame.h"
#include "board/field/FieldLogicModel.h"
#include "board/messages/CreateElementMessage.h"
#include "board/services/user/UserServiceModel.h"
#include "core/config/elements/ElementConfig.h"
#include "core/di/DiContainer.h"
#include "core/field/IConfigParameters.h"
#include "core/messages/IMessageBus.h"
#include "core/services/IGameFieldService.h"
#include "core/services/IGameSaveService.h"
#include "engine/backend/BackendClient.h"
#include "engine/log/Log.h"
#include "engine/secrets/SealedFileStore.h"
#include "tests/game_support/TestGame.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/LoopbackBackend.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using Blendora::Core::FieldElements::GridPoint;
using Blendora::SimpleDI::DiContainer;
using Drevikon::Core::Saves::GameStateSaveManager;
using Fault = testing_support::LoopbackBackend::Fault;

constexpr std::chrono::milliseconds kStartTimeout{60000};
constexpr const char* kLoad = "rpc/load_pellucine_snapshot";
constexpr const char* kSync = "rpc/sync_pellucine_snapshot";

struct UnsentCase {
    const char* name;
    // A synchronisation between the two changes, failing so (none: no synchronisation).
    std::optional<Fault> midSession;
    // What the synchronisation at quit meets (none: it lands).
    std::optional<Fault> atQuit;
    // Starts while the backend refuses the game's state calls, before it answers again.
    int offlineStarts = 0;
    // Another device sends its own snapshot, 250 gold lighter, before the next start.
    bool anotherDevice = false;
};

void PrintTo(const UnsentCase& c, std::ostream* os) { *os << c.name; }

class PellucineUnsentGame : public testing_support::EngineFixture, public testing::WithParamInterface<UnsentCase> {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        engine::Log::setConsoleEnabled(false);
        ::setenv("SUPABASE_ANON_KEY", backend.anonKey().c_str(), 1);
        // No desktop keyring in reach: the game keeps its session in the data folder's sealed file.
        ::setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + (data.path() / "no-bus").string()).c_str(), 1);
    }
    void TearDown() override {
        game.reset();
        ::unsetenv("SUPABASE_ANON_KEY");
        ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
        EngineFixture::TearDown();
        engine::Log::setConsoleEnabled(false);
    }

    void signUp() {
        engine::backend::BackendOptions options;
        options.url = backend.url();
        options.anonKey = backend.anonKey();
        engine::backend::BackendClient client(options);
        const auto signedUp = awaitTask(client.signInAnonymously());
        ASSERT_TRUE(signedUp && signedUp->ok() && signedUp->session && signedUp->session->user);
        userId = signedUp->session->user->id;
        Drevikon::Auth::StoredSessionHandler(std::make_shared<engine::SealedFileStore>(data.path()))
            .SaveSession(*signedUp->session);
    }

    // The executable's start: the boot road restores the stored session and loads the board.
    void startGame() {
        Pellucine::GameOptions options = testing_support::boardInTheSandbox(data.path(), clock, 540, 960);
        options.sandbox = false;
        options.backendUrl = backend.url();
        options.start = Pellucine::GameOptions::Start::Boot;
        game = std::make_unique<Pellucine::PellucineGame>(options);
        std::string failure;
        ASSERT_TRUE(game->start(&failure)) << failure;
        ASSERT_TRUE(stepUntil(
            [] {
                auto* manager = GameStateSaveManager::Instance();
                return Pellucine::PellucineGame::boardShown() && manager && manager->IsGameLoaded() &&
                       manager->CloudStartFinished();
            },
            kStartTimeout))
            << "the board and the cloud start never finished";
        board = DiContainer::Get<Blendora::Game::Field::FieldLogicModel>();
        user = DiContainer::Get<Blendora::Game::Services::UserServiceModel>();
        ASSERT_TRUE(board && user);
    }

    // A move of the player's: an element on a free cell, and gold spent.
    void play(std::int32_t gold) {
        auto* field = DiContainer::Get<Blendora::Core::Services::IGameFieldService>();
        ASSERT_FALSE(board->FieldElements.empty());
        const auto kind = board->FieldElements.begin()->second->ConfigParameters()->ElementConfig();
        const auto free = field->GetFreeCell();
        ASSERT_TRUE(free) << "the board has no free cell";
        Blendora::Game::Messages::CreateElementMessage create;
        create.NewElement = field->CreateNewElement(kind, *free, false);
        create.ToPoint = *free;
        DiContainer::Get<Blendora::Core::Messages::IMessageBus>()->Fire(create);
        step(5);
        ASSERT_TRUE(board->FieldElements.count(*free));
        placed.push_back({*free, kind->Id()});
        user->SoftCurrency().SetValue(user->SoftCurrency().Value() - gold);
        step();
    }

    bool sync() {
        const auto done = awaitTask(GameStateSaveManager::Instance()->SyncSnapshotToCloudAsync());
        return done && *done;
    }

    // The player quits: the game writes its state and gives the backend a few seconds.
    void quitGame() {
        game.reset();
        board = nullptr;
        user = nullptr;
    }

    // The player's device dies now: what is on disk once the writes under way end is all the
    // next start finds (the quit's own writes and calls are undone; the backend refuses them).
    void killGame(bool afterTheBoardsRecords = true) {
        // The board writes its records every few seconds: these are past the play.
        if (afterTheBoardsRecords)
            DiContainer::Get<Blendora::Core::Services::IGameSaveService>()->WriteNowAndWait(
                Blendora::Core::Saves::GameSaveType::All);
        GameStateSaveManager::Instance()->WaitForWrites();
        const fs::path kept = left.path() / "data";
        fs::remove_all(kept);
        fs::copy(data.path(), kept, fs::copy_options::recursive);
        backend.injectFault(kSync, {Fault::Kind::Status, 503, 0, -1});
        quitGame();
        backend.clearFaults();
        fs::remove_all(data.path());
        fs::copy(kept, data.path(), fs::copy_options::recursive);
    }

    testing_support::LoopbackBackend backend;
    testing_support::TempDir data;
    testing_support::TempDir left;
    std::string userId;
    std::unique_ptr<Pellucine::PellucineGame> game;
    Blendora::Game::Field::FieldLogicModel* board = nullptr;
    Blendora::Game::Services::UserServiceModel* user = nullptr;
    struct Placed {
        GridPoint at;
        std::string kind;
    };
    std::vector<Placed> placed;
};

TEST_P(PellucineUnsentGame, TheNextStartKeepsTheNewerLocalGameWithItsGoldSpent) {
    const UnsentCase& c = GetParam();
    signUp();
    // A new player: the first start sends the board and takes the backend's wallet.
    startGame();
    ASSERT_TRUE(backend.player(userId).exists);
    const std::int64_t startGold = backend.player(userId).wallet.gold;
    ASSERT_EQ(user->SoftCurrency().Value(), startGold);

    play(200);
    if (c.midSession) {
        backend.injectFault(kSync, *c.midSession);
        EXPECT_FALSE(sync());
        backend.clearFaults();
    }
    play(100);
    if (c.atQuit) backend.injectFault(kSync, *c.atQuit);
    quitGame();
    backend.clearFaults();

    for (int i = 0; i < c.offlineStarts; ++i) {
        SCOPED_TRACE("a start while the backend refuses the game's state");
        for (const char* route : {kLoad, kSync}) backend.injectFault(route, {Fault::Kind::Status, 503, 0, -1});
        startGame();
        EXPECT_EQ(user->SoftCurrency().Value(), startGold - 300);
        for (const auto& p : placed) EXPECT_TRUE(board->FieldElements.count(p.at)) << p.at.ToString();
        quitGame();
        backend.clearFaults();
    }
    std::int64_t expectedGold = startGold - 300;
    if (c.anotherDevice) {
        backend.updatePlayer(userId, [](auto& p) {
            p.snapshot["header"]["timestampUtcTicks"] = p.snapshot["header"]["timestampUtcTicks"].template get<std::int64_t>() + 1;
            p.snapshot["header"]["sessionSeed"] = "another-device";
            p.wallet.gold -= 250;
        });
        expectedGold = backend.player(userId).wallet.gold;
    }

    startGame();
    const auto held = backend.player(userId);
    EXPECT_EQ(user->SoftCurrency().Value(), expectedGold) << "the gold the game cost";
    EXPECT_EQ(held.wallet.gold, expectedGold) << "the backend's balance once it answered again";
    if (c.anotherDevice) {
        // Its snapshot was the newer one: the start took it (the elements were in the cloud only
        // when the quit's synchronisation landed).
        EXPECT_EQ(held.snapshot["header"]["sessionSeed"], "another-device");
        return;
    }
    for (const auto& p : placed) {
        SCOPED_TRACE(p.at.ToString());
        ASSERT_TRUE(board->FieldElements.count(p.at)) << "the element played before the restart is gone";
        EXPECT_EQ(board->FieldElements.at(p.at)->ConfigParameters()->ElementConfig()->Id(), p.kind);
    }
    // The backend holds the kept game too.
    const auto& elements = held.snapshot["board"]["elements"];
    for (const auto& p : placed) {
        bool found = false;
        for (const auto& e : elements) found = found || (e["x"] == p.at.Y() && e["y"] == p.at.X() && e["elementId"] == p.kind);
        EXPECT_TRUE(found) << p.at.ToString() << " " << elements.dump();
    }
}

// A new player whose first synchronisations never reached the backend, killed after spending
// gold: the backend still holds no game, so the device's is the account's only one. The next
// start keeps it with its gold spent, whether the backend answers at once or only later.
TEST_F(PellucineUnsentGame, AFirstGameThatNeverReachedTheBackendKeepsItsGoldSpentAfterAKill) {
    struct Case {
        const char* name;
        bool loadFailsOnce;
        // Killed before the board's records of the start were written (no play then).
        bool beforeTheRecords;
    } cases[] = {{"the backend answers at once", false, false},
                 {"the start after the kill falls back to the file", true, false},
                 {"killed at once, before the board wrote the wallet's gold", false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const bool loadFailsOnce = c.loadFailsOnce;
        const std::int32_t spent = c.beforeTheRecords ? 0 : 100;
        placed.clear();
        signUp();
        backend.injectFault(kSync, {Fault::Kind::Status, 503, 0, -1});
        startGame();
        backend.clearFaults();
        ASSERT_FALSE(backend.player(userId).exists);
        const std::int64_t startGold = backend.player(userId).wallet.gold;
        ASSERT_EQ(user->SoftCurrency().Value(), startGold);
        if (spent > 0) play(spent);
        killGame(!c.beforeTheRecords);

        if (loadFailsOnce) backend.injectFault(kLoad, {Fault::Kind::Status, 503, 0, 1});
        startGame();
        EXPECT_EQ(user->SoftCurrency().Value(), startGold - spent) << "the gold the kept game cost";
        for (const auto& p : placed) EXPECT_TRUE(board->FieldElements.count(p.at)) << p.at.ToString();
        // Sent once the backend answers (at the latest when the player quits).
        quitGame();
        const auto held = backend.player(userId);
        ASSERT_TRUE(held.exists) << "the game never reached the backend";
        EXPECT_EQ(held.wallet.gold, startGold - spent) << "the backend's balance";
        const auto& elements = held.snapshot["board"]["elements"];
        for (const auto& p : placed) {
            bool found = false;
            for (const auto& e : elements) found = found || (e["x"] == p.at.Y() && e["y"] == p.at.X() && e["elementId"] == p.kind);
            EXPECT_TRUE(found) << p.at.ToString() << " " << elements.dump();
        }
        startGame();
        EXPECT_EQ(user->SoftCurrency().Value(), startGold - spent);
        quitGame();
        fs::remove_all(data.path());
        fs::create_directories(data.path());
    }
}

// Killed after a synchronisation and before the next save, then started while the backend does
// not answer: the file knows what the backend may hold, so once the backend answers again the
// gold the game cost is spent once, and the game the player saw is the one kept.
TEST_F(PellucineUnsentGame, AKillAfterASynchronisationNeitherChargesTwiceNorLosesTheGame) {
    struct Case {
        const char* name;
        std::optional<Fault> fault;
    } cases[] = {{"landed", std::nullopt},
                 {"its reply lost after it was applied", Fault{Fault::Kind::DropAfterApply, 0, 0, 1}},
                 {"refused", Fault{Fault::Kind::Status, 503, 0, 1}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        placed.clear();
        signUp();
        startGame();
        ASSERT_TRUE(backend.player(userId).exists);
        const std::int64_t startGold = backend.player(userId).wallet.gold;
        play(100);
        if (c.fault) backend.injectFault(kSync, *c.fault);
        EXPECT_EQ(sync(), !c.fault);
        backend.clearFaults();
        play(50);
        killGame();

        backend.injectFault(kLoad, {Fault::Kind::Status, 503, 0, 1});
        startGame();
        EXPECT_EQ(user->SoftCurrency().Value(), startGold - 150) << "the game the player saw";
        quitGame();
        EXPECT_EQ(backend.player(userId).wallet.gold, startGold - 150) << "the backend's balance once it answered";
        startGame();
        EXPECT_EQ(user->SoftCurrency().Value(), startGold - 150);
        for (const auto& p : placed) EXPECT_TRUE(board->FieldElements.count(p.at)) << p.at.ToString();
        quitGame();
        fs::remove_all(data.path());
        fs::create_directories(data.path());
    }
}

const UnsentCase kUnsentCases[] = {
    {"QuitRefused", std::nullopt, Fault{Fault::Kind::Status, 503, 0, -1}, 0, false},
    {"AnEarlierReplyLostThenQuitRefused", Fault{Fault::Kind::DropAfterApply, 0, 0, 1}, Fault{Fault::Kind::Status, 503, 0, -1},
     0, false},
    {"QuitRefusedThenAnOfflineStart", std::nullopt, Fault{Fault::Kind::Status, 503, 0, -1}, 1, false},
    {"QuitLanded", std::nullopt, std::nullopt, 0, false},
    {"QuitRefusedThenAnotherDevice", std::nullopt, Fault{Fault::Kind::Status, 503, 0, -1}, 0, true},
};

INSTANTIATE_TEST_SUITE_P(EachEnd, PellucineUnsentGame, testing::ValuesIn(kUnsentCases),
                         [](const testing::TestParamInfo<UnsentCase>& info) { return std::string(info.param.name); });

}  // namespace
