#pragma once
// The board's notification hook: its toasts become HUD toasts and its confirmation requests
// the confirmation dialog, which is made on first use when the scene holds none. A request
// that finds no dialog and cannot make one is declined (logged): an action the player was
// to confirm never runs unconfirmed.
//
// Registers itself in the container when it wakes, unless a hook is already bound (that one
// keeps answering); drops its binding when destroyed so the board never reaches a dead one.
#include <functional>
#include <string>

#include "board/processors/IFieldNotificationService.h"
#include "engine/scene/Component.h"

namespace Drevikon::UI {

class FieldNotificationBridge final : public engine::Component,
                                      public Blendora::Game::Services::IFieldNotificationService {
public:
    static FieldNotificationBridge* Instance();

    void ShowToast(const std::string& message) override;
    void RequestConfirmation(const std::string& title, const std::string& message, const std::string& confirmLabel,
                             std::function<void()> onConfirm) override;

    bool IsBound() const { return _registered; }

protected:
    void awake() override;
    void onDestroy() override;

private:
    bool _registered = false;
};

}  // namespace Drevikon::UI
