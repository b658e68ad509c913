#pragma once
// Ease curves: progress 0..1 in, eased progress out (0 at 0, 1 at 1; back and elastic
// curves overshoot in between).
namespace engine {

enum class Ease {
    Linear,
    InSine, OutSine, InOutSine,
    InQuad, OutQuad, InOutQuad,
    InCubic, OutCubic, InOutCubic,
    InBack, OutBack, InOutBack,
    InElastic, OutElastic, InOutElastic,
};

class Easing {
public:
    // t is clamped to 0..1.
    static float evaluate(Ease ease, float t);
    // from + (to - from) * evaluate(ease, elapsed / duration); a duration of 0 or less is done.
    static float tween(Ease ease, float from, float to, float elapsed, float duration);
};

}  // namespace engine
