/*
 * Mirrors one balance into a label: the derived panel picks it through Balance(), and _token links
 * the subscription to its removal.
 */
#include "board/hud/CurrencyPanelBase.h"

#include <string>

#include "board/services/user/UserServiceModel.h"
#include "engine/ui/widgets/Label.h"

namespace Blendora::Game::HUD {

CurrencyPanelBase::CurrencyPanelBase(engine::ui::Label* valueLabel)
    : _valueLabel(valueLabel ? valueLabel->handleAs<engine::ui::Label>() : engine::Handle<engine::ui::Label>()) {}

void CurrencyPanelBase::OnApplyModel(Services::UserServiceModel& model) {
    // Dropping the earlier subscription first keeps one handler when the same profile is applied
    // again.
    if (_token) Balance(model).Unsubscribe(_token);
    _token = Balance(model).Subscribe(Core::Utils::Bindable<std::int32_t>::ToHandler([this](const std::int32_t& value) {
                                          if (auto* label = _valueLabel.lock()) label->setText(std::to_string(value));
                                      }),
                                      true);
}

void CurrencyPanelBase::onDestroy() {
    // LiveUserModel() is null once the container has dropped the profile; then only the token is
    // cleared.
    if (auto* model = LiveUserModel(); model && _token) Balance(*model).Unsubscribe(_token);
    _token = 0;
}

}  // namespace Blendora::Game::HUD
