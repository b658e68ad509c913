#pragma once
// Base of commands. Execute is where a subclass puts synchronous work; Finish announces the
// end. The base ExecuteAsync runs Execute on a worker thread and completes back on the main
// loop at its next dispatcher pass; it does not call Finish. Work on the worker touches no
// scene objects and raises no bus messages. The command must outlive the task it returns.
#include "core/commands/ICommand.h"
#include "core/utils/IDisposable.h"

namespace Blendora::Core::Commands {

class Command : public ICommand, public Utils::IDisposable {
public:
    Utils::Event<ICommand&>& Finished() override { return _finished; }

    void Dispose() override;
    void Execute() override {}
    engine::Task<> ExecuteAsync() override;
    // Raises Finished with this command.
    virtual void Finish();

protected:
    Command() = default;
    virtual void OnDispose() {}

private:
    Utils::Event<ICommand&> _finished;
};

}  // namespace Blendora::Core::Commands
