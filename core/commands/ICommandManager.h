#pragma once
// Contract of command managers: a queue of commands run one after another (Run) or all at
// once (RunSimultaneously); Finished is raised with the manager when a run ends.
#include <memory>

#include "core/commands/ICommand.h"
#include "core/utils/Event.h"

namespace Blendora::Core::Commands {

class ICommandManager {
public:
    virtual ~ICommandManager() = default;

    virtual Utils::Event<ICommandManager&>& Finished() = 0;
    virtual bool Executing() const = 0;
    virtual void Run() = 0;
    virtual void RunSimultaneously() = 0;
    virtual void Add(std::shared_ptr<ICommand> command) = 0;
};

}  // namespace Blendora::Core::Commands
