/*
 * Checks file writing that either replaces the whole target or leaves it as it was, along with the
 * helpers for reading, moving bad files aside and clearing old temporary files. Each test works in
 * its own TempDir and provokes real failures from the operating system: a folder in the target's
 * place, missing write access, a file size limit. After a failure the tests look at the old
 * content and count the folder's entries, because a forgotten temporary file would raise the
 * count.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "engine/io/AtomicFile.h"
#include "engine/log/Log.h"
#include "tests/support/TempDir.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Counts the direct entries of a folder, subfolders and dot files included, so hidden temporary
// files are counted too.
size_t filesIn(const fs::path& folder) {
    size_t n = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder)) ++n;
    return n;
}

TEST(AtomicFile, WritesCreatesFoldersAndReplacesTheOldContent) {
    testing_support::TempDir dir;
    const auto file = dir.path() / "a" / "b" / "save.dat";
    ASSERT_TRUE(io::writeFileAtomic(file, "first"));
    // The explicit length of 7 keeps the embedded zero, which shows that content is handled as
    // bytes and not as a C string.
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
    // The one entry is the target folder itself, so the temporary file must be gone.
    EXPECT_EQ(filesIn(dir.path()), 1u);
    EXPECT_TRUE(log.contains(LogLevel::Error, "[AtomicFile] Could not write"));
    // Stored content can be private, so an error may name the file but not quote the bytes.
    EXPECT_FALSE(log.contains("secret-content"));
}

TEST(AtomicFile, FolderThatCannotBeCreatedIsAFailure) {
    testing_support::TempDir dir;
    // A regular file stands where the parent folder is needed, so creating that folder must fail
    // and the file must keep its content.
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
        // The group goes first, because after setuid the process no longer has the right to change
        // it. Exit code 2 is kept for a failed drop, 1 means the file was written and 0 that it
        // was refused. _exit skips the exit handlers and the output buffers copied from the
        // parent, which would otherwise run or print twice.
        if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(2);
        ::_exit(io::writeFileAtomic(file, bytes) ? 1 : 0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) != 2) << "could not drop privileges";
    // Only a clean exit with 0 counts as refused. A child that crashed is reported as having
    // written, so the caller's expectation fails instead of passing by accident.
    return !(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST(AtomicFile, UnwritableFolderLeavesTheOldFile) {
    testing_support::TempDir dir;
    const auto file = dir.path() / "prefs.json";
    ASSERT_TRUE(io::writeFileAtomic(file, "old"));
    // Without write access to the folder no entry can be created or renamed in it. The execute
    // right for others lets the child, which no longer owns the folder, still reach the file
    // inside.
    fs::permissions(dir.path(), fs::perms::owner_read | fs::perms::owner_exec | fs::perms::others_exec);
    const bool written = writeWithoutWriteAccess(file, "new");
    // Restored before the expectations, since deleting the folder's content later needs write
    // access again.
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

    // By default SIGXFSZ ends the process when a write passes the limit. Ignored, it lets the
    // write return an error that the code under test can handle.
    auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit previous{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &previous), 0);
    rlimit small = previous;
    // Only the soft limit is lowered. An unprivileged process may raise that again up to the hard
    // limit, but could not undo a lowered hard limit.
    small.rlim_cur = 1024;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    LogCapture log;
    // The 64 KiB are far above the limit of 1024 bytes. Limit and signal handler apply to the
    // whole process, so both are put back before any expectation can fail and write its report.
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
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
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

namespace {

TEST(AtomicFile, MoveAsideKeepsOnlyTheNewestFewPerName) {
    testing_support::TempDir dir;
    const auto file = dir.path() / "user.dat";
    std::vector<fs::path> kept;
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(io::writeFileAtomic(file, "bad " + std::to_string(i)));
        // The last argument is how many files to keep per name. The third move drops \"bad 0\",
        // the fourth \"bad 1\" and the fifth \"bad 2\", which leaves 3 and 4.
        auto moved = io::moveAside(file, "corrupt", 2);
        ASSERT_TRUE(moved.has_value());
        kept.push_back(*moved);
    }
    ASSERT_TRUE(io::writeFileAtomic(dir.path() / "stock.dat", "another record's"));
    ASSERT_TRUE(io::moveAside(dir.path() / "stock.dat", "corrupt", 2).has_value());
    // This name shares the prefix of the kept files but not the rest of their pattern, so it must
    // be neither counted nor deleted.
    ASSERT_TRUE(io::writeFileAtomic(dir.path() / "user.dat.corrupt-notes", "not a kept file"));
    EXPECT_FALSE(fs::exists(kept[0]));
    EXPECT_FALSE(fs::exists(kept[2]));
    EXPECT_EQ(io::readFile(kept[3]), "bad 3");
    EXPECT_EQ(io::readFile(kept[4]), "bad 4");
    EXPECT_EQ(filesIn(dir.path()), 4u);  // two of user.dat, one of stock.dat, the notes
}

// A process id comes round again; the temporary file a dead run left under it must not
// block the next write.
TEST(AtomicFile, TemporaryNamesNeverMeetTheFilesOfAnEarlierRunWithTheSamePid) {
    testing_support::TempDir dir;
    const auto file = dir.path() / "field.dat";
    const std::string pid = std::to_string(::getpid());
    // Occupies 300 names built from this process id and a plain counter. A writer that used such
    // names alone would run into them.
    for (int counter = 0; counter < 300; ++counter)
        ASSERT_TRUE(io::writeFileAtomic(dir.path() / (".field.dat.tmp-" + pid + "-" + std::to_string(counter)), "x"));
    EXPECT_TRUE(io::writeFileAtomic(file, "new"));
    EXPECT_EQ(io::readFile(file), "new");
    EXPECT_EQ(filesIn(dir.path()), 301u);
}

TEST(AtomicFile, StaleTemporaryFilesAreRemovedButOursAndOthersStay) {
    testing_support::TempDir dir;
    // Only the first two have both the leading dot and the .tmp- part of a temporary name, and
    // they belong to different targets. The other three must survive both calls.
    for (const char* name : {".prefs.json.tmp-77-0", ".user.dat.tmp-12-ab12-3", "prefs.json", ".hidden", "x.tmp-1"})
        ASSERT_TRUE(io::writeFileAtomic(dir.path() / name, "x"));
    EXPECT_EQ(io::removeStaleTemporaryFiles(dir.path(), "prefs.json"), 1u);
    EXPECT_FALSE(fs::exists(dir.path() / ".prefs.json.tmp-77-0"));
    EXPECT_TRUE(fs::exists(dir.path() / ".user.dat.tmp-12-ab12-3"));
    // Without a target name the call takes the temporary files of every target, here the one left
    // for user.dat.
    EXPECT_EQ(io::removeStaleTemporaryFiles(dir.path()), 1u);
    EXPECT_EQ(filesIn(dir.path()), 3u);
    EXPECT_EQ(io::removeStaleTemporaryFiles(dir.path() / "missing"), 0u);
}

TEST(AtomicFile, ABoundedReadRefusesWhatIsTooLargeBeforeOrWhileReading) {
    testing_support::TempDir dir;
    const auto small = dir.path() / "small.dat";
    ASSERT_TRUE(io::writeFileAtomic(small, "twelve bytes"));
    // The limit is inclusive: 12 bytes pass at 12 and are refused at 11.
    auto read = io::readFileAtMost(small, 12);
    EXPECT_EQ(read.status, io::BoundedRead::Status::Read);
    EXPECT_EQ(read.bytes, "twelve bytes");
    EXPECT_EQ(io::readFileAtMost(small, 11).status, io::BoundedRead::Status::TooLarge);
    EXPECT_EQ(io::readFileAtMost(dir.path() / "none", 10).status, io::BoundedRead::Status::Missing);
    // A path that leads through a regular file counts as missing, not as unreadable.
    EXPECT_EQ(io::readFileAtMost(small / "inside", 10).status, io::BoundedRead::Status::Missing);
    fs::create_directory(dir.path() / "folder");
    read = io::readFileAtMost(dir.path() / "folder", 10);
    EXPECT_EQ(read.status, io::BoundedRead::Status::Unreadable);
    EXPECT_EQ(read.error, EISDIR);
    // Endless and sizeless: stopped at the limit.
    read = io::readFileAtMost("/dev/zero", 1 << 20);
    EXPECT_EQ(read.status, io::BoundedRead::Status::TooLarge);
    // A refused read hands back no partial content, even though bytes were read before the limit
    // was hit.
    EXPECT_TRUE(read.bytes.empty());
    // A pipe with nobody writing does not stall the reader.
    ASSERT_EQ(::mkfifo((dir.path() / "pipe").c_str(), 0600), 0);
    // Opening a pipe for reading normally waits for a writer, so getting past this call is the
    // main check. The exact status is left open apart from TooLarge.
    read = io::readFileAtMost(dir.path() / "pipe", 10);
    EXPECT_NE(read.status, io::BoundedRead::Status::TooLarge);
}

TEST(AtomicFile, ABatchWrittenWithoutFolderFlushesIsThereAfterOneSync) {
    testing_support::TempDir dir;
    // A rename is sure to survive a power loss only once its folder is flushed. Later leaves that
    // flush to the caller, so three files can share one.
    for (const char* name : {"a.dat", "b.dat", "c.dat"})
        ASSERT_TRUE(io::writeFileAtomic(dir.path() / name, name, io::FolderSync::Later));
    EXPECT_TRUE(io::syncFolder(dir.path()));
    EXPECT_EQ(io::readFile(dir.path() / "b.dat"), "b.dat");
    EXPECT_EQ(filesIn(dir.path()), 3u);
    EXPECT_FALSE(io::syncFolder(dir.path() / "missing"));
}

}  // namespace
