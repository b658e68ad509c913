#pragma once
// What a state does to its object while it plays, given the state's normalised time (0..1;
// a looping state passes the fraction of the current loop): a callback, and curves whose
// value at that time goes to a setter. Enough to scale or fade a window:
//
//   AnimatorClip open;
//   open.addScaleCurve(AnimationCurve::easeInOut(0, 0.8f, 1, 1));
//   open.addCurve(AnimationCurve::linear(0, 0, 1, 1),
//                 [](GameObject& o, float a) { if (auto* g = o.get<ui::CanvasGroup>()) g->setAlpha(a); });
#include <functional>
#include <vector>

#include "engine/anim/AnimationCurve.h"

namespace engine {

class GameObject;

class AnimatorClip {
public:
    using Callback = std::function<void(GameObject& target, float normalizedTime)>;
    using Setter = std::function<void(GameObject& target, float value)>;

    AnimatorClip() = default;
    static AnimatorClip fromCallback(Callback callback);

    AnimatorClip& addCallback(Callback callback);
    AnimatorClip& addCurve(AnimationCurve curve, Setter setter);
    // The object's local scale on x and y (z is kept).
    AnimatorClip& addScaleCurve(AnimationCurve curve);

    bool empty() const { return _callbacks.empty() && _curves.empty(); }
    // Callbacks first, then curves, each in the order added.
    void apply(GameObject& target, float normalizedTime) const;

private:
    struct Binding {
        AnimationCurve curve;
        Setter setter;
    };
    std::vector<Callback> _callbacks;
    std::vector<Binding> _curves;
};

}  // namespace engine
