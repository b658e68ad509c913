#pragma once
// Turns the info panel's action messages into exactly one call on the element or generator
// service, which check, pay and change the board. Any other action value is ignored.
#include "board/messages/ElementActionMessage.h"
#include "core/di/DiContainer.h"
#include "core/di/IInitializable.h"
#include "core/di/Inject.h"
#include "core/messages/IMessageBus.h"
#include "core/messages/Subscriptions.h"
#include "core/services/IElementService.h"
#include "core/services/IGeneratorsService.h"
#include "core/services/IInfoPanelService.h"
#include "core/utils/IDisposable.h"

namespace Blendora::Game::Services {

class InfoPanelService final : public Core::Services::IInfoPanelService,
                               public SimpleDI::ReservedInterfaces::IInitializable,
                               public Core::Utils::IDisposable {
public:
    using Interfaces = SimpleDI::InterfaceList<Core::Services::IInfoPanelService>;
    static constexpr auto Inject() {
        return SimpleDI::injectList(&InfoPanelService::_elementService, &InfoPanelService::_generatorsService,
                                    &InfoPanelService::_messageBus);
    }

    void Initialize() override;
    void Dispose() override;

private:
    void OnElementAction(const Messages::ElementActionMessage& message);

    // From the container:
    Core::Services::IElementService* _elementService = nullptr;
    Core::Services::IGeneratorsService* _generatorsService = nullptr;
    Core::Messages::IMessageBus* _messageBus = nullptr;
    Core::Messages::Subscriptions _subscriptions;
};

}  // namespace Blendora::Game::Services
