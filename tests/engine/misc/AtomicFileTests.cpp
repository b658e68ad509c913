#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/io/AtomicFile.h"
#include "engine/log/Log.h"
#include "tests/support/TempDir.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

size_t filesIn(const fs::path& folder) {
    size_t n = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder)) ++n;
    return n;
}

TEST(AtomicFile, WritesCreatesFoldersAndReplacesTheOldContent) {
    testing_support::TempDir dir;
    const auto file = dir.path() / "a" / "b" / "save.dat";
    ASSERT_TRUE(io::writeFileAtomic(file, "first"));
    ASSERT_TRUE(io::writeFileAtomic(file, std::string("sec\0ond", 7)));
    EXPECT_EQ(io::readFile(file), std::string("sec\0ond", 7));
    EXPECT_EQ(filesIn(file.parent_path()), 1u);  // no temporary file left behind
    EXPECT_TRUE(io::writeFileAtomic(file, ""));
    EXPECT_EQ(io::readFile(file), "");
}

TEST(AtomicFile, ReadingAMissingFileGivesNothingWithoutALogLine) {
    testing_support::TempDir dir;
    LogCapture log;
    EXPECT_FALSE(io::readFile(dir.path() / "none.dat").has_value());
    EXPECT_TRUE(log.entries().empty());
}

TEST(AtomicFile, FailedRenameLeavesTheTargetAndNoTemporaryFile) {
    testing_support::TempDir dir;
    const auto target = dir.path() / "record.dat";
    fs::create_directory(target);  // a folder cannot be replaced by a file
    LogCapture log;
    EXPECT_FALSE(io::writeFileAtomic(target, "secret-content"));
    EXPECT_TRUE(fs::is_directory(target));
    EXPECT_EQ(filesIn(dir.path()), 1u);
    EXPECT_TRUE(log.contains(LogLevel::Error, "[AtomicFile] Could not write"));
    EXPECT_FALSE(log.contains("secret-content"));
}

TEST(AtomicFile, FolderThatCannotBeCreatedIsAFailure) {
    testing_support::TempDir dir;
    ASSERT_TRUE(io::writeFileAtomic(dir.path() / "plain", "x"));
    LogCapture log;
    EXPECT_FALSE(io::writeFileAtomic(dir.path() / "plain" / "inner.dat", "y"));
    EXPECT_TRUE(log.contains(LogLevel::Error, "[AtomicFile] Could not create the folder"));
    EXPECT_EQ(io::readFile(dir.path() / "plain"), "x");
}

// Permissions do not bind the superuser, so as root the write runs in a child that gives its
// rights up first.
bool writeWithoutWriteAccess(const fs::path& file, const std::string& bytes) {
    if (::geteuid() != 0) return io::writeFileAtomic(file, bytes);
    const pid_t child = ::fork();
    if (child == 0) {
        if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(2);
        ::_exit(io::writeFileAtomic(file, bytes) ? 1 : 0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) != 2) << "could not drop privileges";
    return !(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST(AtomicFile, UnwritableFolderLeavesTheOldFile) {
    testing_support::TempDir dir;
    const auto file = dir.path() / "prefs.json";
    ASSERT_TRUE(io::writeFileAtomic(file, "old"));
    fs::permissions(dir.path(), fs::perms::owner_read | fs::perms::owner_exec | fs::perms::others_exec);
    const bool written = writeWithoutWriteAccess(file, "new");
    fs::permissions(dir.path(), fs::perms::owner_all);
    EXPECT_FALSE(written);
    EXPECT_EQ(io::readFile(file), "old");
    EXPECT_EQ(filesIn(dir.path()), 1u);
}

// The file size limit makes the write itself fail part way, as a full disk would.
TEST(AtomicFile, WriteThatFailsPartWayLeavesTheOldFile) {
    testing_support::TempDir dir;
    const auto file = dir.path() / "field.dat";
    ASSERT_TRUE(io::writeFileAtomic(file, "old"));

    auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit previous{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &previous), 0);
    rlimit small = previous;
    small.rlim_cur = 1024;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    LogCapture log;
    const bool written = io::writeFileAtomic(file, std::string(64 * 1024, 'z'));
    ::setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_FALSE(written);
    EXPECT_EQ(io::readFile(file), "old");
    EXPECT_EQ(filesIn(dir.path()), 1u);
    EXPECT_TRUE(log.contains(LogLevel::Error, "[AtomicFile] Could not write"));
}

TEST(AtomicFile, MoveAsideKeepsEveryBadFileUnderAUniqueName) {
    testing_support::TempDir dir;
    const auto file = dir.path() / "user.dat";
    ASSERT_TRUE(io::writeFileAtomic(file, "bad one"));
    const auto first = io::moveAside(file, "corrupt");
    ASSERT_TRUE(first.has_value());
    EXPECT_FALSE(fs::exists(file));
    EXPECT_EQ(first->parent_path(), dir.path());
    EXPECT_EQ(first->filename().string().rfind("user.dat.corrupt-", 0), 0u);

    ASSERT_TRUE(io::writeFileAtomic(file, "bad two"));
    const auto second = io::moveAside(file, "corrupt");
    ASSERT_TRUE(second.has_value());
    EXPECT_NE(*first, *second);
    EXPECT_EQ(io::readFile(*first), "bad one");
    EXPECT_EQ(io::readFile(*second), "bad two");

    LogCapture log;
    EXPECT_FALSE(io::moveAside(dir.path() / "missing.dat", "corrupt").has_value());
    EXPECT_TRUE(log.contains(LogLevel::Error, "[AtomicFile] Could not move aside"));
}

}  // namespace
