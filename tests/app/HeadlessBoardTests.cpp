// The headless run plays the board's start-up, saves, and on the next run loads what it saved.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "board/saves/UserData.h"
#include "board/services/saves/strategies/AesEncryptedJsonStrategy.h"
#include "engine/io/AtomicFile.h"
#include "engine/io/DataDirectory.h"
#include "tests/app/AppRun.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;

using RunResult = app_tests::AppRun;

RunResult runHeadless(const testing_support::TempDir& dir, const std::string& arguments) {
    return app_tests::runPellucine(dir, "--headless " + arguments);
}

using app_tests::savedUser;

TEST(PellucineHeadless, TheSecondRunLoadsWhatTheFirstSaved) {
    testing_support::TempDir dir;
    const fs::path data = dir.path() / "my data";
    // No limit: without a display each run ends by itself once the board is on screen and
    // photographed, however long the start-up takes on a loaded machine.
    const std::string args = "--data-dir '" + data.string() + "'";

    const RunResult first = runHeadless(dir, args);
    ASSERT_EQ(first.exitCode, 0) << first.output;
    EXPECT_NE(first.output.find("[GameService] The board has loaded."), std::string::npos) << first.output;
    for (const char* file : {"field.dat", "user.dat", "inventory.dat", "stock.dat", "evoprogress.dat"})
        EXPECT_TRUE(fs::exists(data / "Saves" / file)) << file;
    const auto user = savedUser(data);
    ASSERT_TRUE(user.has_value());
    ASSERT_TRUE(user->Name().has_value());
    EXPECT_EQ(user->Name()->rfind("User", 0), 0u);

    const RunResult second = runHeadless(dir, args);
    ASSERT_EQ(second.exitCode, 0) << second.output;
    EXPECT_NE(second.output.find("[GameService] The board has loaded."), std::string::npos) << second.output;
    EXPECT_EQ(second.output.find("No save found"), std::string::npos) << second.output;
    const auto again = savedUser(data);
    ASSERT_TRUE(again.has_value());
    EXPECT_EQ(again->ToJsonText(), user->ToJsonText());
}

// The game keeps its stored preferences in "<data dir>/prefs.json": the language it chose on
// the first run is there, and what the file holds is what the next run starts from.
TEST(PellucineHeadless, StoredPreferencesSurviveARestart) {
    testing_support::TempDir dir;
    const fs::path data = dir.path() / "data";
    const fs::path prefs = data / "prefs.json";
    const std::string args = "--data-dir '" + data.string() + "' --frames 5";

    const RunResult first = runHeadless(dir, args);
    ASSERT_EQ(first.exitCode, 0) << first.output;
    ASSERT_TRUE(fs::exists(prefs)) << first.output;
    auto stored = nlohmann::json::parse(*engine::io::readFile(prefs));
    EXPECT_EQ(stored.value("tarnel_app_language_v2", ""), "en");

    // A preference set in an earlier run, and the old language key the game clears on start.
    stored["kept.between.runs"] = "yes";
    stored["tarnel_app_language"] = "de";
    ASSERT_TRUE(engine::io::writeFileAtomic(prefs, stored.dump()));
    const RunResult second = runHeadless(dir, args);
    ASSERT_EQ(second.exitCode, 0) << second.output;
    const auto again = nlohmann::json::parse(*engine::io::readFile(prefs));
    EXPECT_EQ(again.value("kept.between.runs", ""), "yes");
    EXPECT_EQ(again.value("tarnel_app_language_v2", ""), "en");
    EXPECT_FALSE(again.contains("tarnel_app_language")) << "the second run read the file and wrote it back";
    // Written atomically: no temporary file is left beside it.
    for (const auto& entry : fs::directory_iterator(data))
        EXPECT_EQ(entry.path().filename().string().find(".tmp-"), std::string::npos) << entry.path();
}

TEST(PellucineHeadless, HelpNamesTheDataFolderOption) {
    testing_support::TempDir dir;
    const RunResult help = runHeadless(dir, "--help");
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.output.find("--data-dir DIR"), std::string::npos) << help.output;
    EXPECT_EQ(runHeadless(dir, "--data-dir").exitCode, 2);
}

}  // namespace
