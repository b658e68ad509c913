/*
 * Listens for action messages on the bus from Initialize() until Dispose() and forwards the
 * message's element by action type. Opening and both kinds of skipping go to the generators
 * service; selling, splitting and unlocking go to the element service. What the Try calls return
 * is not looked at, so a refusal is not reported from here.
 */
#include "board/panels/InfoPanel/InfoPanelService.h"

namespace Blendora::Game::Services {

using Enums::ElementActionType;

void InfoPanelService::Initialize() {
    // Cleared first, so a repeated Initialize() does not leave two listeners that would each run
    // the same action.
    _subscriptions.Clear();
    if (_messageBus)
        _subscriptions += _messageBus->AddListener<Messages::ElementActionMessage>(this, &InfoPanelService::OnElementAction);
}

void InfoPanelService::Dispose() { _subscriptions.Clear(); }

void InfoPanelService::OnElementAction(const Messages::ElementActionMessage& message) {
    const auto& element = message.Element;
    switch (message.ActionType) {
        case ElementActionType::SkipCharging:
            if (_generatorsService) _generatorsService->TrySkipCharging(element);
            break;
        case ElementActionType::SkipOpening:
            if (_generatorsService) _generatorsService->TrySkipOpening(element);
            break;
        case ElementActionType::Sell:
            if (_elementService) _elementService->TrySell(element);
            break;
        case ElementActionType::Split:
            if (_elementService) _elementService->TrySplit(element);
            break;
        case ElementActionType::Open:
            if (_generatorsService) _generatorsService->TryOpen(element);
            break;
        case ElementActionType::Unlock:
            if (_elementService) _elementService->TryUnlock(element);
            break;
        default:
            break;
    }
}

}  // namespace Blendora::Game::Services
