#pragma once
// How many frames a second the loop runs: the full rate while the player is playing, a lower
// one once nobody has touched the game for a while. Only ambient motion (fog drifting,
// walkers strolling, customers breathing, a ready order's glow) goes on while the player is
// idle; on the software renderer each frame of it costs several cores, and 20 frames a second
// still moves it smoothly (a walker steps a couple of pixels a frame). Every frame that runs is
// drawn whole, so nothing that changes is missed; it only comes at the lower pace. Any input
// brings the full rate back at once (the pacer's wait ends on it).
namespace engine {

struct IdleFrameRate {
    static constexpr double ActiveRate = 60.0;
    static constexpr double IdleRate = 20.0;
    // Seconds without input before the rate drops: a move the player started (a customer
    // walking in after a delivery, a sheet settling) is over by then.
    static constexpr double IdleAfterSeconds = 3.0;

    // The rate for a loop whose last input came that many seconds ago.
    static double rateFor(double secondsSinceInput) {
        return secondsSinceInput >= IdleAfterSeconds ? IdleRate : ActiveRate;
    }
};

}  // namespace engine
