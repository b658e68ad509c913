// The game killed at random instants while it writes its snapshot: a child process writes
// snapshot after snapshot to the session's file and is killed with SIGKILL at a random moment,
// 200 times; after each kill the next start reads a whole, sealed snapshot, never older than the
// last one the child finished writing.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include "account/state/PlayerGameStateSnapshot.h"
#include "account/state/SnapshotFile.h"
#include "account/state/SnapshotJson.h"
#include "engine/log/Log.h"
#include "tests/account/signin/SignInFixture.h"
#include "tests/support/TempDir.h"

namespace {

using Drevikon::Core::Saves::PlayerGameStateSnapshot;
using Drevikon::Core::Saves::ReadSnapshotJson;
using Drevikon::Core::Saves::SnapshotFile;
using Drevikon::Core::Saves::SnapshotReadStatus;

// A snapshot of some size whose time stamp tells the generations apart.
std::string snapshotText(std::int64_t generation) {
    PlayerGameStateSnapshot snapshot;
    snapshot.header.timestampUtcTicks = generation;
    for (int i = 0; i < 2'000; ++i) {
        snapshot.storage.elements.emplace_back();
        snapshot.storage.elements.back().elementId = "element_" + std::to_string(i);
    }
    return Drevikon::Core::Saves::WriteSnapshotJson(snapshot);
}

TEST(SnapshotKillSoak, EveryStartAfterAKillMidWriteReadsTheLastGoodSnapshot) {
    engine::Log::setConsoleEnabled(false);
    testing_support::TempDir folder;
    auto store = std::make_shared<signin_tests::MemoryStore>();
    SnapshotFile file(folder.path(), SnapshotFile::FileNameFor(false, "soak-player"), store);
    constexpr int Generations = 8;
    std::vector<SnapshotFile::Bytes> sealed;
    for (int g = 1; g <= Generations; ++g) sealed.push_back(*file.Seal(snapshotText(g)));
    ASSERT_TRUE(SnapshotFile::WriteSealed(file.Path(), sealed[0]));

    std::mt19937 random(20261227);
    std::int64_t lastGood = 1;
    int killedMidRun = 0;
    for (int trial = 0; trial < 200; ++trial) {
        int pipeFds[2];
        ASSERT_EQ(::pipe(pipeFds), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(pipeFds[0]);
            // Writes every generation in turn, saying which one finished.
            for (std::int64_t n = 0;; ++n) {
                const std::int64_t g = 1 + n % Generations;
                if (!SnapshotFile::WriteSealed(file.Path(), sealed[static_cast<size_t>(g - 1)])) ::_exit(3);
                if (::write(pipeFds[1], &g, sizeof g) != sizeof g) ::_exit(4);
            }
        }
        ::close(pipeFds[1]);
        ::usleep(std::uniform_int_distribution<useconds_t>(0, 4'000)(random));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself: " << status;
        std::int64_t g = 0, finished = 0;
        while (::read(pipeFds[0], &g, sizeof g) == sizeof g) finished = g;
        ::close(pipeFds[0]);
        killedMidRun += finished > 0;

        // The next start.
        SnapshotFile next(folder.path(), SnapshotFile::FileNameFor(false, "soak-player"), store);
        const auto read = next.Read();
        ASSERT_EQ(read.status, SnapshotFile::ReadResult::Status::Read) << "trial " << trial;
        const auto snapshot = ReadSnapshotJson(read.text);
        ASSERT_EQ(snapshot.status, SnapshotReadStatus::Ok) << "trial " << trial;
        const std::int64_t onDisk = snapshot.snapshot->header.timestampUtcTicks;
        // The last finished write, or the one after it (killed between its rename and its note);
        // before any finished write, the last trial's or the first of this one.
        const std::int64_t expected = finished > 0 ? finished : lastGood;
        const std::int64_t following = finished > 0 ? 1 + finished % Generations : 1;
        EXPECT_TRUE(onDisk == expected || onDisk == following)
            << "trial " << trial << ": on disk " << onDisk << ", last finished " << expected;
        lastGood = onDisk;
    }
    EXPECT_GT(killedMidRun, 0) << "no kill came after a finished write";
    engine::Log::setConsoleEnabled(true);
}

}  // namespace
