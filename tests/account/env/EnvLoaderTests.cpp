/*
 * Checks how settings are gathered from .env files, the process environment and built-in defaults,
 * and how the backend address is picked from them. The parser is tested on plain text alone; the
 * other tests write .env files into temporary folders, load them and ask the loader's static
 * methods for values. Loaded values stay until the next load, which replaces them even when it
 * finds no file, so each of those tests loads before it asks. Environment variables belong to the
 * whole process and have to be cleared after each test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "account/auth/SupabaseSettings.h"
#include "account/env/EnvLoader.h"
#include "engine/io/AtomicFile.h"
#include "engine/io/DataDirectory.h"
#include "engine/log/Log.h"
#include "engine/resources/Resources.h"
#include "tests/support/Globals.h"
#include "tests/support/TempDir.h"

using Drevikon::Auth::SupabaseSettings;
using Drevikon::Core::EnvLoader;
using Pairs = std::vector<std::pair<std::string, std::string>>;

namespace {

class EnvLoaderTest : public testing_support::FreshGlobals {
protected:
    // The override hides the base version, which therefore has to be called by hand. Both
    // spellings of the test name are cleared because the environment tells upper and lower case
    // apart.
    void TearDown() override {
        FreshGlobals::TearDown();
        for (const char* name : {"PELLUCINE_TEST_ONLY_ENV", "pellucine_test_only_env", "SUPABASE_URL", "SUPABASE_ANON_KEY"})
            unsetenv(name);
    }
    // Loads a .env with this text from a fresh folder.
    void load(const std::string& text) {
        ASSERT_TRUE(engine::io::writeFileAtomic(dir.path() / ".env", text));
        // The first candidate does not exist, so each load also shows that a missing file is
        // passed over.
        EnvLoader::LoadEnvFrom({dir.path() / "missing" / ".env", dir.path() / ".env"});
    }
    testing_support::TempDir dir;
};

}  // namespace

// The first text gives four pairs out of seven lines with content: the comment, the line without a
// key and the one without an equals sign are dropped. Blanks around key and value go, those within
// "two words" stay. The split is at the first equals sign, so C keeps "x=y" once its quotes are
// off.
TEST(EnvText, LinesFollowTheFileRules) {
    EXPECT_EQ(EnvLoader::ParseEnvText("A=1\n# c=2\n\n  B = two words  \n=skip\nnoequals\nC=\"x=y\"\nD='q'\n"),
              (Pairs{{"A", "1"}, {"B", "two words"}, {"C", "x=y"}, {"D", "q"}}));
    // One pair of quotes only; inner quotes stay; mixed quotes stay.
    EXPECT_EQ(EnvLoader::ParseEnvText("A=\"\"x\"\"\nB=\"x'\nC=\"\"\r\n"), (Pairs{{"A", "\"x\""}, {"B", "\"x'"}, {"C", ""}}));
    // A lone quote is kept as it is instead of being cut past its own end.
    EXPECT_EQ(EnvLoader::ParseEnvText("Q=\"\nR='"), (Pairs{{"Q", "\""}, {"R", "'"}}));
    // Shell habits are not followed: "export" becomes part of the key, and a hash after the value
    // is part of the value.
    EXPECT_EQ(EnvLoader::ParseEnvText("export K=v # not a comment"), (Pairs{{"export K", "v # not a comment"}}));
}

TEST_F(EnvLoaderTest, KeysMatchInAnyCaseAndALaterLineWins) {
    // The two lines differ in case but name one key, and the question below uses a third spelling.
    load("pellucine_test_only_env=first\nPELLUCINE_TEST_ONLY_ENV=second\n");
    EXPECT_EQ(EnvLoader::Get("Pellucine_Test_Only_Env", "d"), "second");
    EXPECT_TRUE(EnvLoader::HasKey("PELLUCINE_TEST_ONLY_ENV"));
}

TEST_F(EnvLoaderTest, AnEmptyValueFallsThroughToTheEnvironmentThenTheDefault) {
    load("PELLUCINE_TEST_ONLY_ENV=\n");
    EXPECT_FALSE(EnvLoader::HasKey("PELLUCINE_TEST_ONLY_ENV"));
    EXPECT_EQ(EnvLoader::Get("PELLUCINE_TEST_ONLY_ENV", "fallback"), "fallback");
    // The empty line in the file must not hide this value, although the key was named there.
    setenv("PELLUCINE_TEST_ONLY_ENV", "from-env", 1);
    EXPECT_EQ(EnvLoader::Get("PELLUCINE_TEST_ONLY_ENV", "fallback"), "from-env");
    // The environment is asked for exactly the name given.
    EXPECT_EQ(EnvLoader::Get("pellucine_test_only_env", "fallback"), "fallback");
}

TEST_F(EnvLoaderTest, TheFirstCandidateThatExistsIsReadAndNoValueIsLogged) {
    testing_support::TempDir other;
    // If the files were merged, this later one would win by the rule that a later line counts.
    ASSERT_TRUE(engine::io::writeFileAtomic(other.path() / ".env", "PELLUCINE_TEST_ONLY_ENV=later-file\n"));
    ASSERT_TRUE(engine::io::writeFileAtomic(dir.path() / ".env", "PELLUCINE_TEST_ONLY_ENV=s3cr3t-value\n"));
    engine::LogCapture log;
    EnvLoader::LoadEnvFrom({dir.path() / "none" / ".env", dir.path() / ".env", other.path() / ".env"});
    EXPECT_EQ(EnvLoader::Get("PELLUCINE_TEST_ONLY_ENV"), "s3cr3t-value");
    EXPECT_TRUE(log.contains(engine::LogLevel::Info, "[EnvLoader] Loaded 1 environment variables from: "));
    EXPECT_FALSE(log.contains("s3cr3t-value"));
}

// A build without any file must not reach for some backend of its own: addresses and keys come
// back empty, and just the developer's mail has a default.
TEST_F(EnvLoaderTest, WithoutAFileTheDefaultsHoldNoEndpointOrKey) {
    engine::LogCapture log;
    EnvLoader::LoadEnvFrom({dir.path() / "none" / ".env"});
    EXPECT_TRUE(log.contains("[EnvLoader] No .env file found. Using default environment or build fallback values."));
    EXPECT_EQ(EnvLoader::SupabaseUrl(), "");
    EXPECT_EQ(EnvLoader::SupabaseAnonKey(), "");
    EXPECT_EQ(EnvLoader::HalvaneApiKey(), "");
    EXPECT_EQ(EnvLoader::GoogleClientId(), "");
    EXPECT_EQ(EnvLoader::DevAuthEmail(), "developer@example.com");
}

TEST_F(EnvLoaderTest, TheBackendUrlComesFromTheCommandLineThenTheEnvironmentReaderThenNone) {
    load("SUPABASE_URL=http://127.0.0.1:1111\nSUPABASE_ANON_KEY=anon-from-file\n");
    // The command line decides the address alone; the key still comes from the file.
    const auto fromLine = SupabaseSettings::FromSources(std::string("http://127.0.0.1:2222"));
    EXPECT_EQ(fromLine.supabaseUrl, "http://127.0.0.1:2222");
    EXPECT_EQ(fromLine.supabaseAnonKey, "anon-from-file");
    EXPECT_EQ(SupabaseSettings::FromSources(std::nullopt).supabaseUrl, "http://127.0.0.1:1111");

    // Loading from nowhere empties the loader. Otherwise the file's port 1111 would come before
    // the environment's 3333.
    EnvLoader::LoadEnvFrom({dir.path() / "none" / ".env"});
    setenv("SUPABASE_URL", "http://127.0.0.1:3333", 1);
    EXPECT_EQ(SupabaseSettings::FromSources(std::nullopt).supabaseUrl, "http://127.0.0.1:3333");
    unsetenv("SUPABASE_URL");
    const auto none = SupabaseSettings::FromSources(std::nullopt);
    EXPECT_FALSE(none.HasBackend());
}

TEST_F(EnvLoaderTest, OnlyTheGamesOwnFoldersAreReadNeverThoseAboveTheDataFolder) {
    // A data folder two levels under a folder anyone may write (as /tmp/pellucine under /tmp).
    const auto shared = dir.path() / "shared";
    const auto data = shared / "player" / "data";
    const auto install = dir.path() / "game";
    std::filesystem::create_directories(data);
    std::filesystem::create_directories(install / "resources");
    // Both folders above the data folder get a file, so that climbing one level or two would be
    // noticed.
    for (const auto& folder : {shared / "player", shared}) {
        ASSERT_TRUE(engine::io::writeFileAtomic(folder / ".env", "SUPABASE_URL=http://stranger.example\nSUPABASE_ANON_KEY=stolen\n"));
    }
    // The two roots are global to the process and are put back at the end for the tests that
    // follow.
    const auto oldRoot = engine::Resources::root();
    const auto oldData = engine::io::dataDirectory();
    engine::io::setDataDirectory(data);
    engine::Resources::setRoot(install / "resources");
    engine::LogCapture log;

    EnvLoader::LoadEnv();
    EXPECT_EQ(EnvLoader::SupabaseUrl(), "");
    EXPECT_EQ(EnvLoader::SupabaseAnonKey(), "");

    // The install folder's file (beside resources/) is read, then the resources folder's.
    ASSERT_TRUE(engine::io::writeFileAtomic(install / "resources" / ".env", "SUPABASE_URL=http://127.0.0.1:4444\n"));
    EnvLoader::LoadEnv();
    EXPECT_EQ(EnvLoader::SupabaseUrl(), "http://127.0.0.1:4444");
    // Both files now exist, and 5555 in place of 4444 shows that the install folder comes first.
    // The log's count of one variable fits a single file having been read.
    ASSERT_TRUE(engine::io::writeFileAtomic(install / ".env", "SUPABASE_URL=http://127.0.0.1:5555\n"));
    EnvLoader::LoadEnv();
    EXPECT_EQ(EnvLoader::SupabaseUrl(), "http://127.0.0.1:5555");
    EXPECT_TRUE(log.contains("[EnvLoader] Loaded 1 environment variables from: " + (install / ".env").string()));
    EXPECT_FALSE(log.contains("5555"));

    // The working folder's file counts only in a developer build.
    std::error_code ec;
    const auto working = std::filesystem::current_path(ec) / ".env";
    const auto plain = EnvLoader::Candidates(false);
    EXPECT_EQ(std::find(plain.begin(), plain.end(), working), plain.end());
    const auto developer = EnvLoader::Candidates(true);
    ASSERT_FALSE(developer.empty());
    // The first file found is the one read, so in a developer build the working folder comes
    // before the others.
    EXPECT_EQ(developer.front(), working);
    for (const auto& candidate : developer) {
        SCOPED_TRACE(candidate.string());
        // The path is folded as text before the comparison: a candidate such as data/../.env has
        // data/.. as its parent until then, and would not be recognised as the player folder.
        EXPECT_NE(candidate.lexically_normal().parent_path(), shared);
        EXPECT_NE(candidate.lexically_normal().parent_path(), shared / "player");
    }
    engine::Resources::setRoot(oldRoot);
    engine::io::setDataDirectory(oldData);
}
