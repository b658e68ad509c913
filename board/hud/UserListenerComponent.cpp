/*
 * Keeps the profile pointer for the panels and asks the container whether it is still good.
 */
#include "board/hud/UserListenerComponent.h"

#include "board/services/user/UserServiceModel.h"
#include "core/di/DiContainer.h"

namespace Blendora::Game::HUD {

void UserListenerComponent::ApplyModel(Services::UserServiceModel* model) {
    if (!model) return;
    _userServiceModel = model;
    OnApplyModel(*model);
}

Services::UserServiceModel* UserListenerComponent::LiveUserModel() const {
    if (!_userServiceModel || !SimpleDI::DiContainer::Has<Services::UserServiceModel>()) return nullptr;
    // Only compares the stored pointer, never reads through it; another profile registered since
    // then gives null.
    return SimpleDI::DiContainer::Get<Services::UserServiceModel>() == _userServiceModel ? _userServiceModel : nullptr;
}

}  // namespace Blendora::Game::HUD
