#pragma once
// The two optional board hooks, found in the container at the moment of use. They come and
// go with other subsystems' scene components, so nothing keeps the pointer past the call.
#include "board/processors/IFieldNotificationService.h"
#include "board/processors/IGeneratorMergeValidator.h"
#include "core/di/DiContainer.h"

namespace Blendora::Game::Services::FieldHooks {

inline IFieldNotificationService* Notifications() {
    using SimpleDI::DiContainer;
    return DiContainer::TryGet<IFieldNotificationService>();
}

inline IGeneratorMergeValidator* MergeValidator() {
    using SimpleDI::DiContainer;
    return DiContainer::TryGet<IGeneratorMergeValidator>();
}

// A toast when the shell shows toasts; nothing otherwise.
inline void ShowToast(const std::string& message) {
    if (auto* notifications = Notifications()) notifications->ShowToast(message);
}

}  // namespace Blendora::Game::Services::FieldHooks
