/*
 * Hands a short text to one taker only, so no message shows twice.
 */
#include "shell/board/BoardToast.h"

#include "board/processors/IFieldNotificationService.h"
#include "core/di/DiContainer.h"
#include "shell/hud/DrevikonHudController.h"

namespace Drevikon::UI {

void ShowBoardToast(const std::string& text) {
    if (text.empty()) return;
    // Looked up on each call, so a service registered later is still picked up.
    if (auto* notifications = Blendora::SimpleDI::DiContainer::TryGet<Blendora::Game::Services::IFieldNotificationService>())
        return notifications->ShowToast(text);
    if (auto* hud = DrevikonHudController::Instance()) hud->ShowToast(text);
}

}  // namespace Drevikon::UI
