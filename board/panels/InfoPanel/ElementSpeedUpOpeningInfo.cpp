/*
 * Subscribes to the generator's remaining opening time while shown, so the timer label follows its
 * changes without polling. Each accepted setup drops the previous watch before taking a new one,
 * and clearing or destroying the sub-panel drops it too. The opening block is held as long as its
 * time is watched.
 */
#include "board/panels/InfoPanel/ElementSpeedUpOpeningInfo.h"

#include <string>

#include "board/panels/InfoPanel/InfoPanelParts.h"
#include "core/helpers/TimeExtensions.h"
#include "engine/ui/widgets/Button.h"
#include "engine/ui/widgets/Label.h"

namespace Blendora::Game::UI::InfoPanel {

ElementSpeedUpOpeningInfo::ElementSpeedUpOpeningInfo(engine::ui::Label* costLabel, engine::ui::Label* openingTimerLabel,
                                                     engine::GameObject* costTypeIcon,
                                                     engine::ui::Button* skipOpeningButton)
    : ElementInfo(skipOpeningButton),
      _costLabel(handleOf(costLabel)),
      _openingTimerLabel(handleOf(openingTimerLabel)),
      _costTypeIcon(handleOf(costTypeIcon)) {}

bool ElementSpeedUpOpeningInfo::OnTrySetup() {
    const auto& element = SelectedElement();
    const auto* config = ConfigOf(element);
    if (!config || !IsGenerator(element) || IsBlocked(element)) return false;
    const auto& opening = element->GeneratorOpenParameters();
    if (!opening || !opening->IsOpening() || !(opening->RemainingTime().Value() > 0.0f)) return false;
    Show();
    // Setup can run again while a watch is active; without this the old token would be overwritten
    // and its subscription would stay.
    StopWatching();
    _watchedOpening = opening;
    _remainingTime = &opening->RemainingTime();
    _remainingToken = _remainingTime->Subscribe(
        Core::Utils::Bindable<float>::ToHandler([this](const float& seconds) { ShowTime(seconds); }), false);
    // Written once by hand, so the label does not wait for the next change.
    ShowTime(_remainingTime->Value());
    const auto& price = config->GeneratorSettings.SkipOpenCostSettings;
    ShowCurrencyIcon(_costTypeIcon, ConfigsService, price.Currency);
    auto* button = ActionButton();
    if (price.Amount != 0) {
        if (auto* label = _costLabel.lock()) label->setText(std::to_string(price.Amount));
        if (button) button->gameObject().setActive(true);
    } else if (button) {
        // At price 0 only the button goes and the countdown stays; a later setup with a price
        // turns it on again.
        button->gameObject().setActive(false);
    }
    return true;
}

void ElementSpeedUpOpeningInfo::ShowTime(float seconds) {
    if (auto* label = _openingTimerLabel.lock())
        label->setText(Core::Helpers::TimeExtensions::FormatTimeClock(static_cast<double>(seconds)));
}

void ElementSpeedUpOpeningInfo::StopWatching() {
    // Unsubscribed before _watchedOpening is released, since that block owns the value behind the
    // raw pointer.
    if (_remainingTime && _remainingToken) _remainingTime->Unsubscribe(_remainingToken);
    _remainingTime = nullptr;
    _remainingToken = 0;
    _watchedOpening = nullptr;
}

void ElementSpeedUpOpeningInfo::OnClear() { StopWatching(); }

void ElementSpeedUpOpeningInfo::Destroy() {
    ElementInfo::Destroy();
    StopWatching();
}

}  // namespace Blendora::Game::UI::InfoPanel
