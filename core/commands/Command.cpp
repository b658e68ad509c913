#include "core/commands/Command.h"

#include <exception>

#include "engine/tasks/Awaiters.h"

namespace Blendora::Core::Commands {

void Command::Dispose() { OnDispose(); }

engine::Task<> Command::ExecuteAsync() {
    co_await engine::switchToWorker();
    std::exception_ptr failure;
    try {
        Execute();
    } catch (...) {
        failure = std::current_exception();
    }
    // The failure reaches the awaiting code on the main loop, not on the worker.
    co_await engine::switchToMainThread();
    if (failure) std::rethrow_exception(failure);
}

void Command::Finish() { _finished.raise(*this); }

}  // namespace Blendora::Core::Commands
