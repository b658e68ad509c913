#include "engine/tasks/Awaiters.h"

#include "engine/log/Log.h"
#include "engine/tasks/MainThreadDispatcher.h"
#include "engine/tasks/WorkerPool.h"

namespace engine::detail {

void scheduleOnWorker(std::coroutine_handle<> frame, std::shared_ptr<TaskState> state) {
    bool posted = WorkerPool::post([frame, state] { resumeFrameOnWorker(frame, state); });
    // Only at process exit: the task stays suspended and goes down with its owner.
    if (!posted) Log::warning("[WorkerPool] Shutting down; a task waiting for a worker was not resumed.");
}

void scheduleOnMainThread(std::coroutine_handle<> frame, std::shared_ptr<TaskState> state) {
    MainThreadDispatcher::enqueue([frame, state] { resumeFrame(frame, state); });
}

}  // namespace engine::detail
