#pragma once
// Hands every tap and every drag end on the board to the rule families, always in the same
// order: merge (selection and drops), generation, consumables.
#include <memory>
#include <vector>

#include "board/processors/IFieldActionProcessor.h"
#include "core/di/DiContainer.h"
#include "core/di/IInitializable.h"
#include "core/di/Inject.h"
#include "core/messages/IMessageBus.h"
#include "core/messages/Subscriptions.h"
#include "core/services/IGameFieldActionsService.h"
#include "core/utils/IDisposable.h"

namespace Blendora::Game::Messages {
struct ClickElementMessage;
struct EndDragElementMessage;
}  // namespace Blendora::Game::Messages

namespace Blendora::Game::Services {

class GameFieldActionsService final : public Core::Services::IGameFieldActionsService,
                                      public SimpleDI::ReservedInterfaces::IInitializable,
                                      public Core::Utils::IDisposable {
public:
    using Interfaces = SimpleDI::InterfaceList<Core::Services::IGameFieldActionsService>;
    static constexpr auto Inject() { return SimpleDI::injectList(&GameFieldActionsService::_messageBus); }

    // Subscribes to taps and drag ends, then makes the three processors.
    void Initialize() override;
    void Dispose() override;

private:
    void OnClickElement(const Messages::ClickElementMessage& message);
    void OnEndDragElement(const Messages::EndDragElementMessage& message);

    // From the container:
    Core::Messages::IMessageBus* _messageBus = nullptr;
    // Own state (not saved):
    Core::Messages::Subscriptions _subscriptions;
    std::vector<std::shared_ptr<Field::Actions::IFieldActionProcessor>> _fieldActionProcessors;
};

}  // namespace Blendora::Game::Services
