#pragma once
// The generator's timer ring: follows an observable count of seconds left and fills its
// ring image as the wait runs out (fill = 1 − left / full); at 0 it hides itself. Hidden
// (disabled), it stops following. The followed value is shared with its owner so it never
// dangles.
#include <memory>

#include "core/utils/Bindable.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"

namespace engine::ui {
class Image;
}

namespace Blendora::Game::Field::Elements::Generator {

class GeneratorTimerComponent final : public engine::Component {
public:
    // Nothing when remaining is not above 0; otherwise shows the timer and follows it.
    void StartTimer(std::shared_ptr<Core::Utils::Bindable<float>> remaining, float full);

    void SetFill(engine::ui::Image* fill);
    engine::ui::Image* Fill() const { return _fill.lock(); }
    bool Following() const { return _remainChargeTime != nullptr; }
    float FullTime() const { return _remainFullTime; }

protected:
    void onDisable() override { StopFollowing(); }
    void onDestroy() override { StopFollowing(); }

private:
    void OnRemainingChanged(const float& remaining);
    void StopFollowing();

    // Template wiring:
    engine::Handle<engine::ui::Image> _fill;
    // Not saved: what the ring follows now.
    float _remainFullTime = 0.0f;
    std::shared_ptr<Core::Utils::Bindable<float>> _remainChargeTime;
    Core::Utils::EventToken _token = 0;
};

}  // namespace Blendora::Game::Field::Elements::Generator
