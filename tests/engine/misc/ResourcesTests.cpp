/*
 * Builds a small resource tree in a temporary folder before a fixture test, points the
 * process-wide Resources root at it, and checks lookups, refusals and the log lines they leave.
 * The root is shared static state, so the fixture saves the old value first and puts it back
 * afterwards. Tests that expect a log line create a LogCapture before the calls they judge. The
 * last test does without the fixture and looks at the root the process itself picked.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/io/AtomicFile.h"
#include "engine/log/Log.h"
#include "engine/resources/Resources.h"
#include "tests/support/TempDir.h"

using namespace engine;

namespace {

class ResourcesTest : public ::testing::Test {
protected:
    // The old root has to be read before setRoot replaces it, or TearDown would have nothing to
    // restore. Texts/Both exists with two extensions so that a lookup without one shows which
    // wins.
    void SetUp() override {
        previousRoot = Resources::root();
        Resources::setRoot(dir.path());
        put("Configs/ConfigsContainer.json", R"({"levels":[1,2]})");
        put("Texts/Intro.txt", "hello");
        put("Texts/Both.json", R"("from json")");
        put("Texts/Both.txt", "from text");
        put("Models/Cube", "bare");
        put("Configs/Broken.json", "{not json");
    }
    void TearDown() override { Resources::setRoot(previousRoot); }
    // The ASSERT leaves only this helper, not its caller. When SetUp is the caller, GoogleTest
    // still skips the test body because a fatal failure was recorded.
    void put(const char* relative, const char* text) { ASSERT_TRUE(io::writeFileAtomic(dir.path() / relative, text)); }

    testing_support::TempDir dir;
    std::filesystem::path previousRoot;
};

TEST_F(ResourcesTest, FindsJsonThenTextThenTheBareName) {
    const auto config = Resources::loadJson("Configs/ConfigsContainer");
    ASSERT_TRUE(config.has_value());
    EXPECT_EQ((*config)["levels"][1], 2);
    EXPECT_EQ(Resources::loadText("Texts/Intro"), "hello");
    // The quotes belong to the expected value: loadText hands back the file's raw text, not the
    // parsed JSON string.
    EXPECT_EQ(Resources::loadText("Texts/Both"), R"("from json")");
    EXPECT_EQ(Resources::loadText("Models/Cube"), "bare");
    EXPECT_TRUE(Resources::exists("Texts/Intro"));
    EXPECT_EQ(Resources::resolve("Texts/Both", {".txt"}), dir.path() / "Texts/Both.txt");
}

TEST_F(ResourcesTest, MissingResourceIsALoggedWarning) {
    LogCapture log;
    EXPECT_FALSE(Resources::loadText("Configs/Nothing").has_value());
    EXPECT_FALSE(Resources::loadJson("Configs/Nothing").has_value());
    EXPECT_TRUE(log.contains(LogLevel::Warning, "[Resources] Resource not found: Configs/Nothing"));
    EXPECT_FALSE(Resources::exists("Configs/Nothing"));
    EXPECT_FALSE(Resources::exists("Configs"));  // a folder is not a resource
}

TEST_F(ResourcesTest, InvalidJsonIsALoggedError) {
    LogCapture log;
    EXPECT_FALSE(Resources::loadJson("Configs/Broken").has_value());
    EXPECT_TRUE(log.contains(LogLevel::Error, "[Resources] Resource is not valid JSON: Configs/Broken"));
    EXPECT_EQ(Resources::loadText("Configs/Broken"), "{not json");
}

TEST_F(ResourcesTest, ANumberPastAnyDoubleIsALoggedErrorNotACrash) {
    put("Configs/Huge.json", R"({"energy": 1e500})");
    LogCapture log;
    EXPECT_FALSE(Resources::loadJson("Configs/Huge").has_value());
    EXPECT_TRUE(log.contains(LogLevel::Error, "[Resources] Resource is not valid JSON: Configs/Huge"));
}

TEST_F(ResourcesTest, AResourcePastTheCapIsRefusedUnread) {
    std::string big = "[";
    // The padding alone is as long as the cap, so the two brackets push the file 2 bytes past it.
    // It stays a valid empty array, so only its size can make the load fail.
    big.append(Resources::MaxTextBytes, ' ');
    big += "]";
    ASSERT_TRUE(io::writeFileAtomic(dir.path() / "Configs/Big.json", big));
    LogCapture log;
    EXPECT_FALSE(Resources::loadJson("Configs/Big").has_value());
    EXPECT_TRUE(log.contains(LogLevel::Warning, "[Resources] Resource could not be read: Configs/Big"));
    EXPECT_TRUE(log.contains(LogLevel::Error, "bytes"));
}

TEST_F(ResourcesTest, RefusesPathsThatLeaveTheRoot) {
    // A file just outside the root that the refused paths would reach.
    ASSERT_TRUE(io::writeFileAtomic(dir.path() / "Outside.txt", "outside"));
    Resources::setRoot(dir.path() / "Configs");
    const char* refused[] = {"../Outside", "Sub/../../Outside", "..", "/etc/hostname", "", "..\\Outside"};
    for (const char* path : refused) {
        // A new capture for each path keeps a refusal logged for one from satisfying the check of
        // the next.
        LogCapture log;
        EXPECT_FALSE(Resources::loadText(path).has_value()) << path;
        EXPECT_FALSE(Resources::exists(path)) << path;
        EXPECT_TRUE(log.contains(LogLevel::Warning, "[Resources] Refused")) << path;
        EXPECT_FALSE(log.contains("Resource not found")) << path;
    }
    EXPECT_TRUE(Resources::exists("ConfigsContainer"));
    // A dot segment that stays inside the root is accepted, so it is leaving the root that gets
    // refused, not dots as such.
    EXPECT_TRUE(Resources::exists("./ConfigsContainer"));
}

TEST(ResourcesRoot, DefaultsToTheEnvironmentFolder) {
    // Only the first use reads the environment, so this checks the rule, not the cache.
    const char* env = std::getenv("PELLUCINE_RESOURCES_DIR");
    const auto root = Resources::root();
    // A variable that is set but empty counts as unset.
    if (env && *env) {
        EXPECT_EQ(root, std::filesystem::path(env));
    } else {
        EXPECT_EQ(root.filename(), "resources");
    }
}

}  // namespace
