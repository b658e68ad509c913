#pragma once
// Several commands run back to back as one: Execute calls each one's Execute in order, so
// through the base ExecuteAsync they all run on one worker hop, with no return to the main
// loop in between. For commands whose work touches no scene state. A command that throws
// stops the sequence there; the exception goes to whoever runs the sequence.
#include <memory>
#include <vector>

#include "core/commands/Command.h"

namespace Blendora::Core::Commands {

class SequenceCommand final : public Command {
public:
    explicit SequenceCommand(std::vector<std::shared_ptr<ICommand>> commands) : _commands(std::move(commands)) {}

    void Execute() override {
        for (const auto& command : _commands)
            if (command) command->Execute();
    }

    size_t Count() const { return _commands.size(); }

private:
    std::vector<std::shared_ptr<ICommand>> _commands;
};

}  // namespace Blendora::Core::Commands
