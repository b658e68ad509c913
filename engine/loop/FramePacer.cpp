#include "engine/loop/FramePacer.h"

#include "engine/loop/FrameLoop.h"

#include <thread>

namespace engine {

FramePacer::FramePacer(double framesPerSecond)
    : _interval(std::chrono::duration_cast<Clock::duration>(
          std::chrono::duration<double>(1.0 / (framesPerSecond > 0 ? framesPerSecond : kDefaultRate)))),
      _due(Clock::now() + _interval) {}

void FramePacer::waitForNextFrame() {
    const Clock::time_point now = Clock::now();
    if (now < _due) {
        // Work that workers hand back meanwhile goes on at once instead of at the next frame.
        FrameLoop::idleUntil(_due);
        _due += _interval;
    } else {
        _due = now + _interval;
    }
}

}  // namespace engine
