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
namespace engine {

class FrameLoop {
public:
    static void tick();
    // The application went to the background (true) or came back (false).
    static void pause(bool paused);
    static void quit();
};

}  // namespace engine
