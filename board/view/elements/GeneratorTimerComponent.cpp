/*
 * Follows a shared countdown through a subscription and turns each value into a fill amount.
 * StartTimer sets up the subscription and StopFollowing ends it.
 */
#include "board/view/elements/GeneratorTimerComponent.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/widgets/Image.h"

namespace Blendora::Game::Field::Elements::Generator {

void GeneratorTimerComponent::SetFill(engine::ui::Image* fill) {
    _fill = fill ? fill->handleAs<engine::ui::Image>() : engine::Handle<engine::ui::Image>();
}

void GeneratorTimerComponent::StartTimer(std::shared_ptr<Core::Utils::Bindable<float>> remaining, float full) {
    if (!remaining || !(remaining->Value() > 0.0f)) return;
    gameObject().setActive(true);
    // Drops the earlier countdown first; it also clears the value and full time, so it must come
    // before the new ones are stored.
    StopFollowing();
    _remainChargeTime = std::move(remaining);
    _remainFullTime = full;
    _token = _remainChargeTime->Subscribe([this](const float& value) { OnRemainingChanged(value); }, true);
}

void GeneratorTimerComponent::OnRemainingChanged(const float& remaining) {
    // Written as a negation so that NaN hides the ring too. With 60 in full and 15 left, the fill
    // below is 0.75.
    if (!(remaining > 0.0f)) {
        gameObject().setActive(false);
        return;
    }
    // A full time of 0 (or less) has no scale: show the ring full rather than divide by it.
    const float fill = _remainFullTime > 0.0f ? 1.0f - remaining / _remainFullTime : 1.0f;
    if (engine::ui::Image* image = _fill.lock()) image->setFillAmount(fill);
}

void GeneratorTimerComponent::StopFollowing() {
    // Removed while the value is still held, since the token belongs to that value's event.
    if (_remainChargeTime && _token) _remainChargeTime->ChangedToEvent.remove(_token);
    _token = 0;
    _remainChargeTime.reset();
    _remainFullTime = 0.0f;
}

}  // namespace Blendora::Game::Field::Elements::Generator
