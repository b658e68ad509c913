#include "engine/loop/FramePacer.h"

#include "engine/loop/FrameLoop.h"

#include <algorithm>
#include <thread>

namespace engine {

namespace {

FramePacer::Clock::duration intervalOf(double framesPerSecond) {
    return std::chrono::duration_cast<FramePacer::Clock::duration>(
        std::chrono::duration<double>(1.0 / (framesPerSecond > 0 ? framesPerSecond : FramePacer::kDefaultRate)));
}

}  // namespace

FramePacer::FramePacer(double framesPerSecond) : _interval(intervalOf(framesPerSecond)), _due(Clock::now() + _interval) {}

void FramePacer::setRate(double framesPerSecond) {
    const Clock::duration next = intervalOf(framesPerSecond);
    if (next == _interval) return;
    // The frame due now was counted at the old pace: it is moved to the new one's spacing.
    _due += next - _interval;
    if (_due > Clock::now() + next) _due = Clock::now() + next;
    _interval = next;
}

void FramePacer::waitForNextFrame(const std::function<bool()>& wake) {
    const Clock::duration slice = intervalOf(kDefaultRate);
    for (;;) {
        const Clock::time_point now = Clock::now();
        if (now >= _due) break;
        if (wake && wake()) {
            // The next frame starts now; the one after it one interval later.
            _due = now + _interval;
            return;
        }
        FrameLoop::idleUntil(std::min(_due, now + slice));
    }
    waitForNextFrame();
}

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
