/*
 * Passes board input from the message bus to a fixed list of processors. Initialize subscribes and
 * fills the list; from then on each tap or drag end goes to every processor in turn, and none of
 * them can stop the round through a return value. Dispose ends the subscriptions.
 */
#include "board/services/field/GameFieldActionsService.h"

#include "board/field/IFieldCell.h"
#include "board/messages/ClickElementMessage.h"
#include "board/messages/EndDragElementMessage.h"
#include "board/processors/FieldConsumableProcessor.h"
#include "board/processors/FieldGenerationProcessor.h"
#include "board/processors/FieldMergeProcessor.h"
#include "engine/scene/GameObject.h"

namespace Blendora::Game::Services {

void GameFieldActionsService::Initialize() {
    if (_messageBus) {
        _subscriptions += _messageBus->AddListener(this, &GameFieldActionsService::OnClickElement);
        _subscriptions += _messageBus->AddListener(this, &GameFieldActionsService::OnEndDragElement);
    }
    // The order of these calls is the order of handling: merge sees an input before generation,
    // and generation before consumables.
    _fieldActionProcessors.push_back(std::make_shared<Field::Actions::FieldMergeProcessor>());
    _fieldActionProcessors.push_back(std::make_shared<Field::Actions::FieldGenerationProcessor>());
    _fieldActionProcessors.push_back(std::make_shared<Field::Actions::FieldConsumableProcessor>());
}

void GameFieldActionsService::Dispose() { _subscriptions.Clear(); }

void GameFieldActionsService::OnClickElement(const Messages::ClickElementMessage& message) {
    // A cell that no longer exists gives null here, and the processors are still called with it,
    // so they have to accept null.
    Field::IFieldCell* cell = message.Cell.lock();
    for (const auto& processor : _fieldActionProcessors) processor->ProcessClick(cell);
}

void GameFieldActionsService::OnEndDragElement(const Messages::EndDragElementMessage& message) {
    engine::GameObject* target = message.ToGameObject.lock();
    for (const auto& processor : _fieldActionProcessors) processor->ProcessEndDrag(message.FromPoint, target);
}

}  // namespace Blendora::Game::Services
