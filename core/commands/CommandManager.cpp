/*
 * Takes commands from one queue through execution to release. Run and RunSimultaneously subscribe
 * to a command's Finished before executing it, and the handlers decide what follows: the
 * sequential one starts the next command, the simultaneous one drops its entry, and both end the
 * run once the queue is empty. RunAsync subscribes to nothing and moves on as each awaited task
 * completes.
 */
#include "core/commands/CommandManager.h"

#include <algorithm>
#include <typeinfo>

#include "core/utils/TypeName.h"
#include "engine/log/Log.h"
#include "engine/tasks/MainThreadDispatcher.h"

namespace Blendora::Core::Commands {

// A current command started by RunAsync has token 0, as it was never subscribed, and is skipped
// here.
CommandManager::~CommandManager() {
    // A command that finishes later must not call back into a destroyed manager.
    if (_currentCommand && _currentToken) _currentCommand->Finished().remove(_currentToken);
    for (auto& s : _simultaneous) s.command->Finished().remove(s.token);
}

void CommandManager::Add(std::shared_ptr<ICommand> command) {
    if (!command) {
        engine::Log::warning("[CommandManager] Ignored an empty command.");
        return;
    }
    _commands.push_back(std::move(command));
}

void CommandManager::Run() {
    _executing = true;
    if (!_currentCommand && _commands.empty()) {
        // Nothing to wait for: the run is over at once.
        FinishRun();
        return;
    }
    RunNext();
}

void CommandManager::RunNext() {
    if (_currentCommand) {
        ICommand& running = *_currentCommand;
        engine::Log::warning("[CommandManager] Command manager is busy. Running command " +
                             Utils::typeName(typeid(running)));
        return;
    }
    if (_commands.empty()) return;
    _currentCommand = std::move(_commands.front());
    _commands.pop_front();
    _currentToken = _currentCommand->Finished().add(this, &CommandManager::OnSequentialFinished);
    // Execute may finish synchronously and start the next one from inside.
    auto keep = _currentCommand;
    keep->Execute();
}

void CommandManager::OnSequentialFinished(ICommand& command) {
    // A notice from anything but the current command must not advance the queue.
    if (!_currentCommand || _currentCommand.get() != &command) return;
    command.Finished().remove(_currentToken);
    _currentToken = 0;
    ReleaseLater(std::move(_currentCommand));
    // RunNext refuses to start while a current command is set, so the slot has to be empty before
    // it is called below.
    _currentCommand.reset();
    if (!_commands.empty()) {
        RunNext();
    } else {
        FinishRun();
    }
}

void CommandManager::RunSimultaneously() {
    _executing = true;
    if (_commands.empty()) {
        FinishRun();
        return;
    }
    while (!_commands.empty()) {
        auto command = std::move(_commands.front());
        _commands.pop_front();
        auto token = command->Finished().add(this, &CommandManager::OnSimultaneousFinished);
        // Listed before Execute, because a command that finishes inside its own Execute is looked
        // up in this list at once.
        _simultaneous.push_back({command, token});
        command->Execute();
    }
}

void CommandManager::OnSimultaneousFinished(ICommand& command) {
    auto it = std::find_if(_simultaneous.begin(), _simultaneous.end(),
                           [&](const Subscription& s) { return s.command.get() == &command; });
    if (it == _simultaneous.end()) return;
    command.Finished().remove(it->token);
    ReleaseLater(std::move(it->command));
    _simultaneous.erase(it);
    // When A and B both finish inside Execute, A returns here because B is still queued, and B
    // ends the run.
    if (!_commands.empty()) return;
    FinishRun();
}

engine::Task<> CommandManager::RunAsync() {
    _executing = true;
    // By index: the queue is walked, not emptied, and may grow while a command runs.
    for (size_t i = 0; i < _commands.size(); ++i) {
        // The local copy keeps the command alive across the await, whatever happens to the queue
        // meanwhile.
        auto command = _commands[i];
        // Marks the manager as busy, so a Run called during the await logs a warning and starts
        // nothing.
        _currentCommand = command;
        co_await command->ExecuteAsync();
        _currentCommand.reset();
    }
    FinishRun();
}

void CommandManager::FinishRun() {
    // Lowered before the raise: a listener that starts a new run from this notice would otherwise
    // have its flag overwritten afterwards.
    _executing = false;
    _finished.raise(*this);
}

void CommandManager::ReleaseLater(std::shared_ptr<ICommand> command) {
    if (!command) return;
    // The finishing command is still raising its own event, so the closure carries the reference
    // until the dispatcher runs it; dropping the last one here could destroy that event mid-raise.
    engine::MainThreadDispatcher::enqueue([command = std::move(command)]() mutable { command.reset(); });
}

}  // namespace Blendora::Core::Commands
