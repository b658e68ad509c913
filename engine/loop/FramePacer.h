#pragma once
// Holds a frame loop to a steady rate when nothing else does: offscreen there is no vsync, and
// a window's swap may not wait either (no vsync from the driver, a compositor that does not
// block). Each wait ends one interval after the previous one; a frame that ran late starts the
// count again from now instead of being followed by a burst of catch-up frames. With a swap
// that does wait for vsync at 60 Hz the wait is already over when it is asked.
#include <chrono>
#include <functional>

namespace engine {

class FramePacer {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr double kDefaultRate = 60.0;

    explicit FramePacer(double framesPerSecond = kDefaultRate);

    // Waits until the next frame is due, running the work that workers hand back to the main
    // thread meanwhile.
    void waitForNextFrame();
    // The same, ending early once `wake` answers true (asked at least every 1/60 s): input
    // that arrives during a long idle frame is answered at once.
    void waitForNextFrame(const std::function<bool()>& wake);
    // A new pace from the next frame on; the frame already due comes no later than it would
    // at the new pace.
    void setRate(double framesPerSecond);
    Clock::duration interval() const { return _interval; }

private:
    Clock::duration _interval;
    Clock::time_point _due;
};

}  // namespace engine
