/*
 * Checks the preferences store, which keeps its values in memory and writes them to a JSON file on
 * each change. The store is static state shared by the whole process, so tests choose the file
 * with setStorageFile, and calling it again with the same path rereads the disk. That reload is
 * how they tell a stored value from one merely held in memory. Damaged files are moved aside,
 * single bad entries are dropped, and a file that cannot be read is neither moved nor overwritten.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/io/AtomicFile.h"
#include "engine/log/Log.h"
#include "engine/prefs/Prefs.h"
#include "tests/support/Globals.h"
#include "tests/support/TempDir.h"
#include "tests/support/UnreadablePath.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

class PrefsTest : public testing_support::FreshGlobals {
protected:
    // The base class prepares the globals first; only then is the store pointed at this test's
    // file.
    void SetUp() override {
        FreshGlobals::SetUp();
        Prefs::setStorageFile(file);
    }

    // Must stay above file, because members are initialised in order of declaration and file is
    // built from this path. The data subfolder is not created here, so the first write has to make
    // it.
    testing_support::TempDir dir;
    fs::path file = dir.path() / "data" / "prefs.json";
};

TEST_F(PrefsTest, ValuesSurviveAReloadFromTheFile) {
    Prefs::setString("auth.session", "blob-value");
    Prefs::setInt("sound", 1);
    Prefs::setInt("negative", -42);
    Prefs::setFloat("volume", 0.1f);
    ASSERT_TRUE(fs::exists(file));  // written on every change

    // Switching to another file drops the values in memory, so after switching back they can only
    // come from the disk.
    Prefs::setStorageFile(dir.path() / "other.json");
    EXPECT_FALSE(Prefs::hasKey("sound"));
    Prefs::setStorageFile(file);
    EXPECT_EQ(Prefs::getString("auth.session"), "blob-value");
    EXPECT_EQ(Prefs::getInt("sound"), 1);
    EXPECT_EQ(Prefs::getInt("negative"), -42);
    EXPECT_EQ(Prefs::getFloat("volume"), 0.1f);
}

TEST_F(PrefsTest, GettersGiveTheDefaultForMissingKeysAndOtherKinds) {
    Prefs::setString("name", "Ana");
    Prefs::setInt("level", 3);
    EXPECT_EQ(Prefs::getString("missing", "none"), "none");
    // Getters do not convert between kinds: a key that holds text gives the caller's default when
    // asked for an int. Setting a key again may change its kind.
    EXPECT_EQ(Prefs::getInt("name", 9), 9);
    EXPECT_EQ(Prefs::getString("level", "x"), "x");
    EXPECT_EQ(Prefs::getFloat("level", 2.5f), 2.5f);
    Prefs::setString("level", "text now");
    EXPECT_EQ(Prefs::getString("level"), "text now");
}

TEST_F(PrefsTest, DeletingIsStoredToo) {
    Prefs::setString("a", "1");
    Prefs::setString("b", "2");
    Prefs::deleteKey("a");
    Prefs::setStorageFile(file);
    EXPECT_FALSE(Prefs::hasKey("a"));
    EXPECT_TRUE(Prefs::hasKey("b"));
    Prefs::deleteAll();
    Prefs::setStorageFile(file);
    EXPECT_FALSE(Prefs::hasKey("b"));
    // Deleting everything leaves an empty object in the file rather than removing it.
    EXPECT_EQ(io::readFile(file), "{}");
}

TEST_F(PrefsTest, CorruptFileIsMovedAsideAndLogged) {
    // The text stops inside a string, as after an interrupted write, so it cannot be parsed.
    ASSERT_TRUE(io::writeFileAtomic(file, "{\"token\": \"sec"));
    LogCapture log;
    Prefs::setStorageFile(file);
    EXPECT_FALSE(Prefs::hasKey("token"));
    EXPECT_TRUE(log.contains(LogLevel::Error, "[Prefs] Stored preferences in"));
    EXPECT_TRUE(log.contains("moved aside to"));
    // The damaged content may hold a session token, so no part of it may reach the log.
    EXPECT_FALSE(log.contains("sec"));
    EXPECT_FALSE(fs::exists(file));
    size_t kept = 0;
    for (const auto& entry : fs::directory_iterator(file.parent_path())) {
        if (entry.path().filename().string().rfind("prefs.json.corrupt-", 0) == 0) {
            ++kept;
            // The moved file keeps its exact bytes, so the data can still be recovered by hand.
            EXPECT_EQ(io::readFile(entry.path()), "{\"token\": \"sec");
        }
    }
    EXPECT_EQ(kept, 1u);
    Prefs::setString("fresh", "start");
    EXPECT_TRUE(fs::exists(file));
}

// A file past the cap, or something endless in its place, is kept aside unread.
TEST_F(PrefsTest, AFileLargerThanTheCapIsKeptAsideUnread) {
    struct Case {
        const char* name;
        bool endless;
    };
    for (const Case& c : {Case{"valid JSON just past the cap", false}, Case{"a link to an endless device", true}}) {
        SCOPED_TRACE(c.name);
        // Detaches the store before its file is replaced. The order of the cases matters: the
        // symlink needs the data folder, which the write in the first round creates.
        Prefs::setStorageFile({});
        fs::remove(file);
        if (c.endless) {
            fs::create_symlink("/dev/zero", file);
        } else {
            std::string big = "{\"big\":\"";
            // The wrapper adds 10 bytes, so the file is MaxFileBytes + 10 long. It is valid JSON,
            // which leaves its size as the only reason to refuse it.
            big.append(Prefs::MaxFileBytes, 'x');
            big += "\"}";
            ASSERT_TRUE(io::writeFileAtomic(file, big));
        }
        LogCapture log;
        Prefs::setStorageFile(file);
        EXPECT_FALSE(Prefs::hasKey("big"));
        EXPECT_TRUE(log.contains(LogLevel::Error, "moved aside to"));
        // symlink_status looks at the link itself instead of following it, which shows that the
        // link is gone from this path.
        EXPECT_FALSE(fs::exists(fs::symlink_status(file)));
        Prefs::setString("fresh", "start");
        EXPECT_EQ(Prefs::getString("fresh"), "start");
    }
}

TEST_F(PrefsTest, ANonObjectFileCountsAsCorruptAndOddEntriesAreDropped) {
    ASSERT_TRUE(io::writeFileAtomic(file, "[1,2]"));
    {
        LogCapture log;
        Prefs::setStorageFile(file);
        EXPECT_TRUE(log.contains(LogLevel::Error, "[Prefs] Stored preferences in"));
    }
    // A list is not a kind the store can hold, and 99999999999 is past the int maximum of
    // 2147483647. Each is dropped on its own and the valid entry stays.
    ASSERT_TRUE(io::writeFileAtomic(file, R"({"ok":"yes","list":[1],"huge":99999999999})"));
    LogCapture log;
    Prefs::setStorageFile(file);
    EXPECT_EQ(Prefs::getString("ok"), "yes");
    EXPECT_FALSE(Prefs::hasKey("list"));
    EXPECT_FALSE(Prefs::hasKey("huge"));
    EXPECT_TRUE(log.contains(LogLevel::Warning, "[Prefs] Dropped stored preference \"list\""));
}

TEST_F(PrefsTest, ANumberPastAnyDoubleCountsAsCorruptNotACrash) {
    // No double can hold this number, and nlohmann::json reports that as an error while parsing.
    // The whole file is therefore refused, including its valid entry.
    ASSERT_TRUE(io::writeFileAtomic(file, R"({"ok":"yes","volume":-1e999})"));
    LogCapture log;
    Prefs::setStorageFile(file);
    EXPECT_FALSE(Prefs::hasKey("ok"));
    EXPECT_TRUE(log.contains(LogLevel::Error, "[Prefs] Stored preferences in"));
    EXPECT_FALSE(fs::exists(file));
}

TEST_F(PrefsTest, AStoredFloatPastSinglePrecisionIsDropped) {
    // 1e300 fits a double but not a float, whose maximum is about 3.4e38. The file parses, so only
    // this entry is lost.
    ASSERT_TRUE(io::writeFileAtomic(file, R"({"ok":"yes","far":1e300,"near":-2.5})"));
    LogCapture log;
    Prefs::setStorageFile(file);
    EXPECT_EQ(Prefs::getString("ok"), "yes");
    EXPECT_EQ(Prefs::getFloat("near"), -2.5f);
    EXPECT_FALSE(Prefs::hasKey("far"));
    EXPECT_TRUE(log.contains(LogLevel::Warning, "[Prefs] Dropped stored preference \"far\""));
}

TEST_F(PrefsTest, RefusedValuesAreNotStoredAndNeverLogged) {
    LogCapture log;
    // JSON cannot express NaN, and the bytes in the next call are not valid UTF-8, which JSON text
    // requires. Both are refused when set, so that they cannot spoil the later save of other keys.
    Prefs::setFloat("speed", std::numeric_limits<float>::quiet_NaN());
    Prefs::setString("blob", std::string("\xff\xfe-secret", 9));
    EXPECT_FALSE(Prefs::hasKey("speed"));
    EXPECT_FALSE(Prefs::hasKey("blob"));
    EXPECT_EQ(log.count(LogLevel::Warning), 2u);
    EXPECT_FALSE(log.contains("secret"));
    Prefs::setString("after", "still saves");
    Prefs::setStorageFile(file);
    EXPECT_EQ(Prefs::getString("after"), "still saves");
}

TEST_F(PrefsTest, FailedWriteKeepsTheValueInMemoryAndSaveReportsIt) {
    Prefs::setString("kept", "value");
    fs::remove(file);
    fs::create_directory(file);  // the file's place is now taken by a folder
    LogCapture log;
    Prefs::setString("kept", "changed");
    // The change stays usable for this run although it did not reach the disk. The setter reports
    // nothing to its caller; save returns false.
    EXPECT_EQ(Prefs::getString("kept"), "changed");
    EXPECT_FALSE(Prefs::save());
    EXPECT_TRUE(log.contains(LogLevel::Error, "[AtomicFile] Could not write"));
    EXPECT_FALSE(log.contains("changed"));
}

// A preferences file that is there but cannot be read is not an empty one: before, the first
// change wrote a fresh file over it, and the language, the session and the seed were gone.
TEST_F(PrefsTest, AFileThatCannotBeReadIsLeftAsItIsAndNeverWrittenOver) {
    using testing_support::UnreadablePath;
    Prefs::setString("language", "es");
    for (const auto form : UnreadablePath::forms()) {
        SCOPED_TRACE(UnreadablePath::name(form));
        UnreadablePath unreadable(file, form);
        ASSERT_TRUE(unreadable.place());
        LogCapture log;
        Prefs::setStorageFile(file);
        EXPECT_TRUE(log.contains(LogLevel::Error, "cannot be read"));
        // These three changes would each trigger a write. While the file is unreadable they must
        // not touch it, since the store does not know what it would be replacing.
        Prefs::setString("language", "en");
        Prefs::setInt("sound", 0);
        Prefs::deleteKey("language");
        EXPECT_FALSE(Prefs::save());
        EXPECT_TRUE(unreadable.intact());
        // Made readable again, the file must still give the first value. The next round also
        // starts from this restored file.
        unreadable.restore();
        Prefs::setStorageFile(file);
        EXPECT_EQ(Prefs::getString("language"), "es");
    }
}

// Runs without the fixture, so it detaches the file itself and clears the shared store at the end.
TEST(PrefsMemoryOnly, WithoutAFileSaveFailsButValuesWork) {
    Prefs::setStorageFile({});
    Prefs::setInt("x", 5);
    EXPECT_EQ(Prefs::getInt("x"), 5);
    LogCapture log;
    EXPECT_FALSE(Prefs::save());
    EXPECT_TRUE(log.contains(LogLevel::Warning, "[Prefs] No storage file set"));
    Prefs::deleteAll();
}

}  // namespace

namespace {

TEST(PrefsStart, TemporaryFilesOfAnInterruptedWriteAreRemovedWhenTheFileIsSet) {
    testing_support::TempDir dir;
    const fs::path file = dir.path() / "prefs.json";
    ASSERT_TRUE(io::writeFileAtomic(file, R"({"a":"1"})"));
    // The name follows the pattern for temporary files of prefs.json. The next file has the same
    // form but another target, so it has to stay.
    ASSERT_TRUE(io::writeFileAtomic(dir.path() / ".prefs.json.tmp-321-0", R"({"a":"half)"));
    ASSERT_TRUE(io::writeFileAtomic(dir.path() / ".other.tmp-321-0", "not the store's"));
    Prefs::setStorageFile(file);
    EXPECT_EQ(Prefs::getString("a"), "1");
    EXPECT_FALSE(fs::exists(dir.path() / ".prefs.json.tmp-321-0"));
    EXPECT_TRUE(fs::exists(dir.path() / ".other.tmp-321-0"));
}

}  // namespace
