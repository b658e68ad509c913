#pragma once
// Contract of commands: a unit of work that announces its end by raising Finished.
#include "core/utils/Event.h"
#include "engine/tasks/Task.h"

namespace Blendora::Core::Commands {

class ICommand {
public:
    virtual ~ICommand() = default;

    virtual Utils::Event<ICommand&>& Finished() = 0;
    virtual void Execute() = 0;
    virtual engine::Task<> ExecuteAsync() = 0;
};

}  // namespace Blendora::Core::Commands
