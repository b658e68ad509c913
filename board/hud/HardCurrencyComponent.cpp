#include "board/hud/HardCurrencyComponent.h"

#include <string>

#include "board/services/user/UserServiceModel.h"
#include "engine/ui/widgets/Label.h"

namespace Blendora::Game::HUD {

HardCurrencyComponent::HardCurrencyComponent(engine::ui::Label* valueLabel)
    : _valueLabel(valueLabel ? valueLabel->handleAs<engine::ui::Label>() : engine::Handle<engine::ui::Label>()) {}

void HardCurrencyComponent::OnApplyModel(Services::UserServiceModel& model) {
    if (_token) model.HardCurrency().Unsubscribe(_token);
    _token = model.HardCurrency().Subscribe(Core::Utils::Bindable<std::int32_t>::ToHandler([this](const std::int32_t& value) {
                                             if (auto* label = _valueLabel.lock()) label->setText(std::to_string(value));
                                         }),
                                         true);
}

void HardCurrencyComponent::onDestroy() {
    if (auto* model = LiveUserModel(); model && _token) model->HardCurrency().Unsubscribe(_token);
    _token = 0;
}

}  // namespace Blendora::Game::HUD
