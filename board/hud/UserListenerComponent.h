#pragma once
// Base of the HUD panels: keeps the profile it was handed and lets the panel subscribe to it.
// The profile outlives the panels (the container owns it for the whole scene).
#include "board/hud/IUserListener.h"
#include "engine/scene/Component.h"

namespace Blendora::Game::HUD {

class UserListenerComponent : public engine::Component, public IUserListener {
public:
    // Stores the profile, then lets the panel subscribe; a null profile is ignored.
    void ApplyModel(Services::UserServiceModel* model) override;
    Services::UserServiceModel* UserModel() const { return _userServiceModel; }
    // The profile while it still lives: the container owns it and drops it with the scene's
    // root, which may happen before the panels are destroyed.
    Services::UserServiceModel* LiveUserModel() const;

protected:
    virtual void OnApplyModel(Services::UserServiceModel& model) = 0;

private:
    // Not saved: handed over at LoadedGameMessage.
    Services::UserServiceModel* _userServiceModel = nullptr;
};

}  // namespace Blendora::Game::HUD
