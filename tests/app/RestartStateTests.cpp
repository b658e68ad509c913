// A start after the game was stopped between two writes of its state: the board's records are
// newer than the local snapshot, and the start shows them together with the wallet beside them.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>

#include "board/saves/FieldData.h"
#include "board/saves/UserData.h"
#include "board/services/saves/strategies/AesEncryptedJsonStrategy.h"
#include "engine/io/DataDirectory.h"
#include "tests/app/AppRun.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using Blendora::Core::FieldElements::GridPoint;
using Blendora::Game::Field::FieldData;
using Blendora::Game::User::UserData;
using Strategy = Blendora::Game::Services::Saves::Strategies::AesEncryptedJsonStrategy;

// Reads or writes the data folder's records as the game does.
class Records {
public:
    explicit Records(const fs::path& dataDir) {
        engine::io::setDataDirectory(dataDir);
        _strategy.Initialize();
    }
    ~Records() { engine::io::setDataDirectory({}); }
    template <class T>
    std::optional<T> load() {
        return _strategy.Load<T>();
    }
    template <class T>
    bool save(const T& record) {
        return _strategy.Save(record);
    }

private:
    Strategy _strategy;
};

// One whole run without a display: it ends by itself once the board is on screen and
// photographed, and quits with its state written, however slowly a loaded machine starts it.
app_tests::AppRun runOnce(const testing_support::TempDir& dir, const fs::path& data) {
    return app_tests::runPellucine(dir, "--headless --data-dir '" + data.string() + "'");
}

// Before, the older snapshot was applied over the newer board record: the cell was locked
// again while its gold stayed spent.
TEST(PellucineRestart, ACellBoughtAfterTheLastSnapshotStaysBoughtWithItsGoldSpent) {
    testing_support::TempDir dir;
    const fs::path data = dir.path() / "data";
    const auto first = runOnce(dir, data);
    ASSERT_EQ(first.exitCode, 0) << first.output;
    ASSERT_TRUE(fs::exists(data / "tarnel_player_state_snapshot.sandbox.json")) << first.output;

    // The cell bought and its gold spent reached the records; the game died before the next snapshot.
    GridPoint bought;
    std::int32_t goldLeft = 0;
    {
        Records records(data);
        auto user = records.load<UserData>();
        auto field = records.load<FieldData>();
        ASSERT_TRUE(user && field && field->UnlockedCells);
        auto& cells = *field->UnlockedCells;
        bool found = false;
        for (int row = 0; row < std::max(field->FieldHeight, 1) && !found; ++row)
            for (int column = 0; column < std::max(field->FieldWidth, 1) && !found; ++column)
                if (std::find(cells.begin(), cells.end(), GridPoint(row, column)) == cells.end()) {
                    bought = GridPoint(row, column);
                    found = true;
                }
        ASSERT_TRUE(found) << "no locked cell on the board";
        cells.push_back(bought);
        goldLeft = user->SoftCurrency() - 116;
        user->SetSoftCurrency(goldLeft);
        ASSERT_TRUE(records.save(*field));
        ASSERT_TRUE(records.save(*user));
    }

    const auto second = runOnce(dir, data);
    ASSERT_EQ(second.exitCode, 0) << second.output;
    ASSERT_NE(second.output.find("Snapshot local cifrado cargado"), std::string::npos) << second.output;
    Records records(data);
    const auto user = records.load<UserData>();
    const auto field = records.load<FieldData>();
    ASSERT_TRUE(user && field && field->UnlockedCells);
    EXPECT_EQ(user->SoftCurrency(), goldLeft);
    const auto& cells = *field->UnlockedCells;
    EXPECT_NE(std::find(cells.begin(), cells.end(), bought), cells.end())
        << "the cell " << bought.ToString() << " is locked again while its gold stays spent";
}

// A player whose profile record is there is not new when the snapshot is gone (moved aside as
// damaged, or never written): before, such a start gave the starting 1,000,000 gold again.
TEST(PellucineRestart, WithoutASnapshotAPlayerWithAProfileKeepsItsGold) {
    testing_support::TempDir dir;
    const fs::path data = dir.path() / "data";
    const auto first = runOnce(dir, data);
    ASSERT_EQ(first.exitCode, 0) << first.output;
    {
        Records records(data);
        auto user = records.load<UserData>();
        ASSERT_TRUE(user);
        user->SetSoftCurrency(17'099);
        ASSERT_TRUE(records.save(*user));
    }
    ASSERT_TRUE(fs::remove(data / "tarnel_player_state_snapshot.sandbox.json"));
    const auto second = runOnce(dir, data);
    ASSERT_EQ(second.exitCode, 0) << second.output;
    ASSERT_TRUE(fs::exists(data / "tarnel_player_state_snapshot.sandbox.json")) << second.output;
    Records records(data);
    const auto user = records.load<UserData>();
    ASSERT_TRUE(user);
    EXPECT_EQ(user->SoftCurrency(), 17'099);
}

}  // namespace
