/*
 * Drives the frame by calling the engine's static subsystems; it holds no state of its own, so the
 * order of calls in tick is what callers rely on.
 */
#include "engine/loop/FrameLoop.h"

#include "engine/scene/SceneManager.h"
#include "engine/tasks/MainThreadDispatcher.h"
#include "engine/tasks/TaskScheduler.h"
#include "engine/time/Time.h"

namespace engine {

void FrameLoop::tick() {
    Time::beginFrame();
    MainThreadDispatcher::runQueued();
    SceneManager::processPendingLoad();
    SceneManager::update();
    TaskScheduler::tick();
    SceneManager::lateUpdate();
    SceneManager::flushDestroyed();
}

// The deadline limits only the waiting: an action still running when it passes is finished first.
void FrameLoop::idleUntil(std::chrono::steady_clock::time_point deadline) {
    while (MainThreadDispatcher::waitForQueued(deadline)) MainThreadDispatcher::runQueued();
}

void FrameLoop::pause(bool paused) { SceneManager::sendApplicationPause(paused); }

void FrameLoop::quit() { SceneManager::sendApplicationQuit(); }

}  // namespace engine
