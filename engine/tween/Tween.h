#pragma once
// Tweens: a value moved from one point to another over time along an ease curve, written
// each frame through a setter. A tween tied to a target (any scene object or component, by
// its weak handle) stops quietly once the target is destroyed, without another write and
// without its completion call. Tweens run on scaled frame time unless set to unscaled; the
// frame loop calls Tweens::update() once per frame after Time::beginFrame().
//
//   Tweens::to(view.handle(), 1.28f, 1.f, 0.28f, [v = view.handle()](float s) { ... })
//       .setEase(Ease::OutElastic).setUnscaled(true);
#include <cstdint>
#include <functional>
#include <memory>

#include <glm/glm.hpp>

#include "engine/scene/Handle.h"
#include "engine/tween/Easing.h"

namespace engine {

class GameObject;

// A handle on a running tween or sequence; setters apply before its next step.
class Tween {
public:
    Tween() = default;
    explicit Tween(uint64_t id) : _id(id) {}

    uint64_t id() const { return _id; }
    bool active() const;
    Tween& setEase(Ease ease);
    Tween& setDelay(float seconds);
    Tween& setUnscaled(bool unscaled = true);
    Tween& onComplete(std::function<void()> callback);
    // Stops it; with complete, it first jumps to the end and calls its completion.
    void kill(bool complete = false);

private:
    uint64_t _id = 0;
};

// Tweens played one after another (append) or alongside the last appended (join), with
// pauses and calls in between. Its tweens are owned by it; killing it kills them.
class Sequence {
public:
    explicit Sequence(uint64_t id) : _id(id) {}
    Sequence& append(Tween tween);
    Sequence& join(Tween tween);
    Sequence& appendInterval(float seconds);
    Sequence& appendCallback(std::function<void()> callback);
    Tween tween() const { return Tween(_id); }
    // The time from its start to its last step's end.
    float duration() const;

private:
    uint64_t _id;
};

class Tweens {
public:
    using Target = std::weak_ptr<void>;

    // Untied tweens run until they end or are killed.
    static Tween value(float from, float to, float duration, std::function<void(float)> setter);
    static Tween to(Target target, float from, float to, float duration, std::function<void(float)> setter);
    static Tween to(Target target, glm::vec2 from, glm::vec2 to, float duration, std::function<void(glm::vec2)> setter);
    static Tween to(Target target, glm::vec3 from, glm::vec3 to, float duration, std::function<void(glm::vec3)> setter);
    // Colours and anything else of four channels.
    static Tween to(Target target, glm::vec4 from, glm::vec4 to, float duration, std::function<void(glm::vec4)> setter);
    template <class T, class V, class F>
    static Tween to(const Handle<T>& target, V from, V to, float duration, F setter) {
        return Tweens::to(Target(target.token()), from, to, duration, std::function<void(V)>(std::move(setter)));
    }
    // An object's local scale or position, from where it is now.
    static Tween scale(GameObject& object, glm::vec3 to, float duration);
    static Tween localPosition(GameObject& object, glm::vec3 to, float duration);
    // A tween of progress 0..1 for anything else.
    static Tween progress(Target target, float duration, std::function<void(float)> apply);

    static Sequence sequence(Target target = {});

    // Steps every tween by this frame's time (Time::deltaTime, Time::unscaledDeltaTime).
    static void update();
    // Steps every tween by explicit times (tests, tools).
    static void update(float scaledDelta, float unscaledDelta);

    // Kills the tweens tied to this target.
    static int killTweensOf(const Target& target);
    static void killAll();
    static int activeCount();
};

}  // namespace engine
