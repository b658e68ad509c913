/*
 * Points the shared currency panel at SoftCurrency; the base does the subscribing and drawing.
 */
#include "board/hud/SoftCurrencyComponent.h"

#include "board/services/user/UserServiceModel.h"

namespace Blendora::Game::HUD {

Services::ProtectedBindableInt& SoftCurrencyComponent::Balance(Services::UserServiceModel& model) const {
    return model.SoftCurrency();
}

}  // namespace Blendora::Game::HUD
