#include "board/hud/SoftCurrencyComponent.h"

#include <string>

#include "board/services/user/UserServiceModel.h"
#include "engine/ui/widgets/Label.h"

namespace Blendora::Game::HUD {

SoftCurrencyComponent::SoftCurrencyComponent(engine::ui::Label* valueLabel)
    : _valueLabel(valueLabel ? valueLabel->handleAs<engine::ui::Label>() : engine::Handle<engine::ui::Label>()) {}

void SoftCurrencyComponent::OnApplyModel(Services::UserServiceModel& model) {
    if (_token) model.SoftCurrency().Unsubscribe(_token);
    _token = model.SoftCurrency().Subscribe(Core::Utils::Bindable<std::int32_t>::ToHandler([this](const std::int32_t& value) {
                                             if (auto* label = _valueLabel.lock()) label->setText(std::to_string(value));
                                         }),
                                         true);
}

void SoftCurrencyComponent::onDestroy() {
    if (auto* model = LiveUserModel(); model && _token) model->SoftCurrency().Unsubscribe(_token);
    _token = 0;
}

}  // namespace Blendora::Game::HUD
