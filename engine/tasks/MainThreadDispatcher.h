#pragma once
// A process-wide queue of actions to run on the main loop, fed from any thread. It always
// exists: every entry point is static. The frame loop calls runQueued once per frame, and
// may run it between frames as actions arrive (FrameLoop::idleUntil); an action queued while
// the queue runs waits for the next pass. An exception from an action is logged and does not
// stop the others.
#include <chrono>
#include <cstddef>
#include <functional>

namespace engine {

class MainThreadDispatcher {
public:
    static void enqueue(std::function<void()> action);
    static void runQueued();
    // The main thread is the one that first used the dispatcher, until setMainThread.
    static bool isMainThread();
    static void setMainThread();
    static size_t queuedCount();
    // Blocks until an action is queued or the deadline passes; true when one is queued.
    static bool waitForQueued(std::chrono::steady_clock::time_point deadline);
    // Drops every queued action without running it (tests).
    static void clear();
};

}  // namespace engine
