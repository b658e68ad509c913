#pragma once
// The scale a merge punch shows frame by frame: it grows from the initial to the overshoot
// scale (ease-out quadratic), then settles through the undershoot to the final one (two linear
// halves). Each phase lasts at least 0.01 s; a phase ends on the first frame that begins with
// its time used up, so a 0.2 s hitch ends the growth in one frame and the settle in the next.
namespace Drevikon::Board::Feedback {

class PunchCurve {
public:
    struct Settings {
        float initialScale = 0.75f;
        float overshootScale = 1.25f;
        float undershootScale = 0.95f;
        float finalScale = 1.0f;
        float growDurationMs = 110.0f;
        float settleDurationMs = 90.0f;
    };
    explicit PunchCurve(Settings settings);

    // The scale of the next frame, dt seconds on. Once Done(), the final scale.
    float Advance(float dt);
    bool Done() const { return _phase == Phase::Done; }
    const Settings& settings() const { return _settings; }

private:
    enum class Phase { Grow, Settle, Done };
    Settings _settings;
    Phase _phase = Phase::Grow;
    float _elapsed = 0.0f;
};

}  // namespace Drevikon::Board::Feedback
