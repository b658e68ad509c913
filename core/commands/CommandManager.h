#pragma once
// Runs a first-in-first-out queue of commands in one of three ways:
// - Run: one after another, each started when the one before raises Finished; Finished
//   (manager) after the last. Run while a command is running only logs that it is busy.
// - RunSimultaneously: takes every command out and executes each at once; Finished (manager)
//   is raised whenever one of them finishes and nothing new is queued, so the first one to
//   finish already ends the run (a listener wanting one notice unsubscribes then).
// - RunAsync: awaits each queued command's ExecuteAsync in order without taking it out;
//   Finished after the last. A failing command fails the task at once, leaving Executing
//   true and Finished unraised.
// Main loop only. The manager holds its commands (shared) until they finish; it must
// outlive the task RunAsync returns. Destroying it unsubscribes it from every command.
#include <deque>
#include <memory>
#include <vector>

#include "core/commands/ICommandManager.h"

namespace Blendora::Core::Commands {

class CommandManager final : public ICommandManager {
public:
    CommandManager() = default;
    ~CommandManager() override;
    CommandManager(const CommandManager&) = delete;
    CommandManager& operator=(const CommandManager&) = delete;

    Utils::Event<ICommandManager&>& Finished() override { return _finished; }
    bool Executing() const override { return _executing; }
    void Run() override;
    void RunSimultaneously() override;
    void Add(std::shared_ptr<ICommand> command) override;
    engine::Task<> RunAsync();

    // Queued and not yet taken out.
    size_t QueuedCount() const { return _commands.size(); }

private:
    struct Subscription {
        std::shared_ptr<ICommand> command;
        Utils::EventToken token = 0;
    };

    void RunNext();
    void OnSequentialFinished(ICommand& command);
    void OnSimultaneousFinished(ICommand& command);
    void FinishRun();
    // Lets go of a finished command after the current event raise is over.
    static void ReleaseLater(std::shared_ptr<ICommand> command);

    Utils::Event<ICommandManager&> _finished;
    bool _executing = false;
    std::deque<std::shared_ptr<ICommand>> _commands;
    std::shared_ptr<ICommand> _currentCommand;
    Utils::EventToken _currentToken = 0;
    // Commands of RunSimultaneously that have not finished yet.
    std::vector<Subscription> _simultaneous;
};

}  // namespace Blendora::Core::Commands
