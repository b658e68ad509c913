/*
 * Runs CommandManager's three ways of working through its queue, RunAsync, Run and
 * RunSimultaneously, against commands that write what they did into a shared Journal. Tests queue
 * ManualCommand objects through the fixture, start a run, then compare the journal's order,
 * threads and overlap with what that mode promises, along with the manager's Executing,
 * QueuedCount and Finished event. Run and RunSimultaneously are driven by hand, by calling Finish
 * on the commands, while RunAsync is stepped until its task is done. The last tests queue a
 * SequenceCommand and check that it runs as one unit.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "core/commands/Command.h"
#include "core/commands/CommandManager.h"
#include "core/commands/SequenceCommand.h"
#include "engine/log/Log.h"
#include "tests/support/EngineFixture.h"

using Blendora::Core::Commands::Command;
using Blendora::Core::Commands::CommandManager;
using Blendora::Core::Commands::ICommand;
using Blendora::Core::Commands::ICommandManager;

namespace CommandsTests {

// What the commands of one test did, from whichever thread they ran on.
struct Journal {
    // Guards entries and threads, which commands write from worker threads. The two counters are
    // atomics because Execute changes them outside the lock.
    std::mutex mutex;
    std::vector<std::string> entries;
    // Filled in step with entries: threads[i] is the thread that wrote entries[i].
    std::vector<std::thread::id> threads;
    std::atomic<int> running{0};
    std::atomic<int> mostAtOnce{0};

    // Pushes text and thread id under one lock, so the two vectors keep the same length and order.
    void note(const std::string& text) {
        std::lock_guard lock(mutex);
        entries.push_back(text);
        threads.push_back(std::this_thread::get_id());
    }
    // Returns a copy made under the lock, so the caller can compare it while commands are still
    // writing.
    std::vector<std::string> read() {
        std::lock_guard lock(mutex);
        return entries;
    }
};

// Records its Execute; finishes at once only when asked to.
class ManualCommand final : public Command {
public:
    ManualCommand(Journal& journal, std::string name, bool finishInExecute = false, bool fails = false)
        : _journal(journal), _name(std::move(name)), _finishInExecute(finishInExecute), _fails(fails) {}

    // Counts itself in, raises the high-water mark, lingers, records its name and counts itself
    // out. The record comes before the throw, so a failing command still shows in the journal, and
    // a command that neither fails nor finishes here waits for the test to call Finish.
    void Execute() override {
        int now = ++_journal.running;
        int seen = _journal.mostAtOnce;
        // Raises mostAtOnce to now without losing a larger value from another thread. A failed
        // exchange reloads seen: with now 2 and seen 1, a rival storing 3 makes the exchange fail,
        // seen becomes 3 and the loop ends.
        while (now > seen && !_journal.mostAtOnce.compare_exchange_weak(seen, now)) {
        }
        // Long enough that an overlapping run would show.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        _journal.note(_name);
        --_journal.running;
        if (_fails) throw std::runtime_error(_name + " failed");
        if (_finishInExecute) Finish();
    }

private:
    // Held by reference, so the journal must outlive each command that may still execute.
    Journal& _journal;
    std::string _name;
    bool _finishInExecute;
    bool _fails;
};

}  // namespace CommandsTests

using CommandsTests::Journal;
using CommandsTests::ManualCommand;

namespace {

class CommandManagerTest : public testing_support::EngineFixture {
protected:
    std::shared_ptr<ManualCommand> add(const std::string& name, bool finishInExecute = false, bool fails = false) {
        auto c = std::make_shared<ManualCommand>(journal, name, finishInExecute, fails);
        manager.Add(c);
        return c;
    }
    // Counts how often Finished is raised and keeps what Executing said during the last raise.
    // Call it before starting the run, since an empty or self-finishing queue raises the event
    // before the run call returns.
    void countFinished() {
        manager.Finished().add([this](ICommandManager& m) {
            ++finished;
            executingAtFinish = m.Executing();
        });
    }

    // Commands a, b and c queued as one sequence; the one named `failing` throws.
    void addSequence(const std::string& failing) {
        std::vector<std::shared_ptr<ICommand>> commands;
        // The comparison is std::string against const char*, so it matches the text and not the
        // pointer.
        for (const char* name : {"a", "b", "c"})
            commands.push_back(std::make_shared<ManualCommand>(journal, name, false, failing == name));
        manager.Add(std::make_shared<Blendora::Core::Commands::SequenceCommand>(std::move(commands)));
    }

    // Declared before manager and so destroyed after it: commands the manager still holds refer to
    // this journal.
    Journal journal;
    CommandManager manager;
    int finished = 0;
    // Starts true so that a later check for false passes only if the handler ran and saw the
    // manager idle.
    bool executingAtFinish = true;
};

}  // namespace

// Three commands that never call Finish still complete the run, so RunAsync moves on when Execute
// returns.
TEST_F(CommandManagerTest, RunAsyncRunsEachCommandOnAWorkerStrictlyInTurnAndFinishesOnce) {
    add("a");
    add("b");
    add("c");
    countFinished();
    auto run = manager.RunAsync();
    EXPECT_TRUE(manager.Executing());
    ASSERT_TRUE(stepUntil([&] { return run.isDone(); }));
    EXPECT_FALSE(run.hasError());

    EXPECT_EQ(journal.read(), (std::vector<std::string>{"a", "b", "c"}));
    // A peak of 1 means no two Execute calls overlapped, even with the pause inside each.
    EXPECT_EQ(journal.mostAtOnce.load(), 1);
    for (auto id : journal.threads) EXPECT_NE(id, std::this_thread::get_id());
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(executingAtFinish);
    EXPECT_FALSE(manager.Executing());
    // Walked, not emptied.
    EXPECT_EQ(manager.QueuedCount(), 3u);
}

// The throw from b ends the run: c never starts, Executing stays true and Finished is not raised.
// Callers learn of the failure only through the task.
TEST_F(CommandManagerTest, RunAsyncFailureFailsTheTaskLeavesExecutingAndRaisesNothing) {
    add("a");
    add("b", false, true);
    add("c");
    countFinished();
    auto run = manager.RunAsync();
    ASSERT_TRUE(stepUntil([&] { return run.isDone(); }));
    ASSERT_TRUE(run.hasError());
    // Asking for the result rethrows the command's own exception type.
    EXPECT_THROW(run.result(), std::runtime_error);
    EXPECT_EQ(journal.read(), (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(manager.Executing());
    EXPECT_EQ(finished, 0);
}

TEST_F(CommandManagerTest, RunAsyncCompletesBackOnTheMainThread) {
    add("a");
    std::thread::id resumedOn;
    // The closure is a named local because a coroutine lambda reads its captures from the closure
    // object, which must live until the coroutine is done.
    auto awaitRun = [&]() -> engine::Task<> {
        co_await manager.RunAsync();
        resumedOn = std::this_thread::get_id();
    };
    auto t = awaitRun();
    ASSERT_TRUE(stepUntil([&] { return t.isDone(); }));
    EXPECT_EQ(resumedOn, std::this_thread::get_id());
}

// Both commands execute before the call returns, and the queue is emptied, unlike RunAsync, which
// leaves it at 3. The first Finish, from whichever command, already ends the busy state.
TEST_F(CommandManagerTest, RunSimultaneouslyExecutesAllAtOnceAndFinishesWithTheFirst) {
    auto first = add("a");
    auto second = add("b");
    countFinished();
    manager.RunSimultaneously();
    EXPECT_EQ(journal.read(), (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(manager.Executing());
    EXPECT_EQ(manager.QueuedCount(), 0u);

    // The later-queued command finishes first, showing that queue order plays no part here.
    second->Finish();
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(manager.Executing());
    first->Finish();
    EXPECT_EQ(finished, 2);  // raised again for each later one
}

TEST_F(CommandManagerTest, RunSimultaneouslyWithNothingQueuedFinishesBeforeReturning) {
    countFinished();
    manager.RunSimultaneously();
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(manager.Executing());
}

TEST_F(CommandManagerTest, RunStartsEachCommandWhenTheOneBeforeFinishesAndLogsWhenBusy) {
    engine::LogCapture log;
    auto first = add("a");
    auto second = add("b");
    countFinished();
    manager.Run();
    EXPECT_EQ(journal.read(), (std::vector<std::string>{"a"}));

    // A run request while a is unfinished starts nothing: it logs the type of the running command
    // and leaves b waiting.
    manager.Run();
    EXPECT_TRUE(log.contains("[CommandManager] Command manager is busy. Running command CommandsTests::ManualCommand"));
    EXPECT_EQ(journal.read(), (std::vector<std::string>{"a"}));

    // Finish starts the next command inside the same call, so b is in the journal without any
    // stepping.
    first->Finish();
    EXPECT_EQ(journal.read(), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(finished, 0);
    EXPECT_TRUE(manager.Executing());
    second->Finish();
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(manager.Executing());
    // A second Finish from a command the manager is done with changes nothing.
    first->Finish();
    EXPECT_EQ(finished, 1);
}

// Each Execute calls Finish before returning, so the manager must cope with being told to advance
// while it is still starting a command.
TEST_F(CommandManagerTest, RunChainsCommandsThatFinishInsideExecute) {
    add("a", true);
    add("b", true);
    add("c", true);
    countFinished();
    manager.Run();
    EXPECT_EQ(journal.read(), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(manager.Executing());
}

TEST_F(CommandManagerTest, RunWithNothingQueuedFinishesAtOnce) {
    countFinished();
    manager.Run();
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(manager.Executing());
}

TEST_F(CommandManagerTest, OtherListenersOfAFinishingCommandStillHearIt) {
    std::weak_ptr<ManualCommand> watched;
    bool heard = false;
    {
        auto c = add("a");
        watched = c;
        // An outside listener on the command's own event; the manager's clean-up after the finish
        // must not remove it or skip it.
        c->Finished().add([&](ICommand&) { heard = true; });
    }
    manager.Run();
    // The temporary from lock() keeps the command alive until the whole statement ends, even if
    // the manager lets go of it during Finish.
    watched.lock()->Finish();  // the manager holds the only reference
    EXPECT_TRUE(heard);
    // One step is allowed before the manager's reference has to be gone.
    step();
    EXPECT_TRUE(watched.expired());
}

TEST_F(CommandManagerTest, ACommandFinishingAfterItsManagerIsGoneIsHarmless) {
    auto c = std::make_shared<ManualCommand>(journal, "a");
    auto d = std::make_shared<ManualCommand>(journal, "b");
    {
        // Both managers die with a command still unfinished, one per run mode, while c and d live
        // on outside the block.
        CommandManager shortLived;
        shortLived.Add(c);
        shortLived.Run();
        CommandManager other;
        other.Add(d);
        other.RunSimultaneously();
    }
    // No listeners remain, so the later Finish calls cannot reach a destroyed manager.
    EXPECT_EQ(c->Finished().size(), 0u);
    EXPECT_EQ(d->Finished().size(), 0u);
    EXPECT_NO_THROW(c->Finish());
    EXPECT_NO_THROW(d->Finish());
}

TEST_F(CommandManagerTest, ASequenceRunsItsCommandsInOrderOnOneWorkerHop) {
    addSequence(/*failing=*/"");
    auto run = manager.RunAsync();
    ASSERT_TRUE(stepUntil([&] { return run.isDone(); }));
    EXPECT_FALSE(run.hasError());
    EXPECT_EQ(journal.read(), (std::vector<std::string>{"a", "b", "c"}));
    // Back to back: one worker thread ran all three, never the main loop.
    ASSERT_EQ(journal.threads.size(), 3u);
    EXPECT_NE(journal.threads[0], std::this_thread::get_id());
    // Equal thread ids show the sequence counts as one command: the manager does not hop threads
    // between its parts.
    EXPECT_EQ(journal.threads[1], journal.threads[0]);
    EXPECT_EQ(journal.threads[2], journal.threads[0]);
}

// The exception passes out of the sequence into the run's task, and c is never reached.
TEST_F(CommandManagerTest, ASequenceStopsAtACommandThatThrowsAndFailsTheRun) {
    addSequence(/*failing=*/"b");
    auto run = manager.RunAsync();
    ASSERT_TRUE(stepUntil([&] { return run.isDone(); }));
    ASSERT_TRUE(run.hasError());
    EXPECT_THROW(run.result(), std::runtime_error);
    EXPECT_EQ(journal.read(), (std::vector<std::string>{"a", "b"}));
}
