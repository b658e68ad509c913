#pragma once
// Toasts and confirmations for the board, plugged in by the game shell when its bridge
// component is created. Optional: the board looks it up at every use (FieldHooks.h) and,
// without it, shows no toast and runs every confirmed action at once.
#include <functional>
#include <string>

namespace Blendora::Game::Services {

class IFieldNotificationService {
public:
    virtual ~IFieldNotificationService() = default;
    virtual void ShowToast(const std::string& message) = 0;
    // Runs onConfirm only when the player confirms.
    virtual void RequestConfirmation(const std::string& title, const std::string& message,
                                     const std::string& confirmLabel, std::function<void()> onConfirm) = 0;
};

}  // namespace Blendora::Game::Services
