/*
 * Passes the board's toasts and confirmation requests on to the HUD and the confirmation dialog.
 * Waking claims the static instance slot and, if free, the container's service binding;
 * destruction gives back whichever of the two this object still holds. Both targets are looked up
 * at each call, so they may appear or go at any time.
 */
#include "shell/notifications/FieldNotificationBridge.h"

#include "core/di/DiContainer.h"
#include "engine/log/Log.h"
#include "shell/hud/DrevikonHudController.h"
#include "shell/windows/ConfirmationModalWindow.h"
#include "shell/windows/ConfirmationWindowTemplate.h"

namespace Drevikon::UI {

using Blendora::Game::Services::IFieldNotificationService;
using Blendora::SimpleDI::DiContainer;

namespace {

FieldNotificationBridge*& instanceSlot() {
    static FieldNotificationBridge* instance = nullptr;
    return instance;
}

}  // namespace

FieldNotificationBridge* FieldNotificationBridge::Instance() { return instanceSlot(); }

void FieldNotificationBridge::awake() {
    instanceSlot() = this;
    // Returning here leaves _registered false, which tells onDestroy that the binding belongs to
    // someone else. The instance slot has been taken all the same.
    if (DiContainer::Has<IFieldNotificationService>()) {
        engine::Log::warning("[FieldNotificationBridge] A notification hook is already bound; the board keeps using it.");
        return;
    }
    DiContainer::RegisterInstance<IFieldNotificationService>(static_cast<IFieldNotificationService&>(*this));
    _registered = true;
}

void FieldNotificationBridge::onDestroy() {
    // A bridge that woke later has overwritten the slot, and its entry must survive this one's
    // end.
    if (instanceSlot() == this) instanceSlot() = nullptr;
    // The binding may have been replaced since awake, so it is dropped when it still points to
    // this object.
    if (_registered && DiContainer::TryGet<IFieldNotificationService>() == this) DiContainer::Drop<IFieldNotificationService>();
    _registered = false;
}

void FieldNotificationBridge::ShowToast(const std::string& message) {
    // Without a HUD the message is dropped, not kept for later.
    if (auto* hud = DrevikonHudController::Instance()) hud->ShowToast(message);
}

void FieldNotificationBridge::RequestConfirmation(const std::string& title, const std::string& message,
                                                  const std::string& confirmLabel, std::function<void()> onConfirm) {
    auto* dialog = Windows::ConfirmationModalWindow::Instance();
    if (!dialog) dialog = Windows::ConfirmationWindowTemplate::Create();
    if (!dialog) {
        engine::Log::warning("[FieldNotificationBridge] No confirmation dialog for '" + title + "'; the action was declined.");
        return;
    }
    dialog->ShowConfirmation(title, message, confirmLabel, std::move(onConfirm), nullptr);
}

}  // namespace Drevikon::UI
