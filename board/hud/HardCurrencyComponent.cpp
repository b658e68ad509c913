/*
 * Points the shared currency panel at HardCurrency; the base does the subscribing and drawing.
 */
#include "board/hud/HardCurrencyComponent.h"

#include "board/services/user/UserServiceModel.h"

namespace Blendora::Game::HUD {

Services::ProtectedBindableInt& HardCurrencyComponent::Balance(Services::UserServiceModel& model) const {
    return model.HardCurrency();
}

}  // namespace Blendora::Game::HUD
