#pragma once
// One frame of the engine, in a fixed order:
//   1. Time::beginFrame             the frame's scaled and unscaled steps
//   2. MainThreadDispatcher         actions queued from other threads (and switchToMainThread)
//   3. SceneManager pending load    a scene asked for during the last frame
//   4. SceneManager::update         components' update
//   5. TaskScheduler::tick          tasks whose delay ran out, whose frame came or whose
//                                   condition holds; started tasks whose owner died are dropped
//   6. SceneManager::lateUpdate
//   7. SceneManager::flushDestroyed objects and components destroyed during the frame
// Tasks resume after update and before lateUpdate, so a wait-until sees what this frame's
// updates changed and lateUpdate sees what the resumed tasks did.
//
// Between frames a shell that waits for the next one calls idleUntil: actions queued from
// other threads run as they arrive, so a task switching back to the main loop goes on at once
// instead of a frame later.
#include <chrono>

namespace engine {

class FrameLoop {
public:
    static void tick();
    // Until the deadline: runs the dispatcher's actions as they are queued.
    static void idleUntil(std::chrono::steady_clock::time_point deadline);
    // The application went to the background (true) or came back (false).
    static void pause(bool paused);
    static void quit();
};

}  // namespace engine
