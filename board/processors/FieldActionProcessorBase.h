#pragma once
// Shared members of the rule families: the bus, the save queue and the board state, taken
// from the container when the processor is made. Both operations do nothing here.
#include "board/field/FieldLogicModel.h"
#include "board/processors/IFieldActionProcessor.h"
#include "core/messages/IMessageBus.h"
#include "core/services/GameSaveType.h"
#include "core/services/IFieldElementModel.h"
#include "core/services/IFieldElementPresenter.h"
#include "core/services/IGameSaveService.h"

namespace Blendora::Game::Field::Actions {

class FieldActionProcessorBase : public IFieldActionProcessor {
public:
    void ProcessClick(IFieldCell* cell) override;
    void ProcessEndDrag(Core::FieldElements::GridPoint from, engine::GameObject* target) override;

protected:
    FieldActionProcessorBase();

    template <class T>
    void Fire(const T& message) const {
        if (_messageBus) _messageBus->Fire(message);
    }
    // Queues a save; nobody waits for it.
    void RequestSave(Core::Saves::GameSaveType saveType) const;
    // The element on the cell, or null.
    Core::FieldElements::FieldElementPtr ElementAt(Core::FieldElements::GridPoint point) const;
    // The element view on the live cell at point, or null (no board view, no cell, no view).
    Core::FieldElements::IFieldElementPresenter* PresenterAt(Core::FieldElements::GridPoint point) const;

    // From the container:
    Core::Messages::IMessageBus* _messageBus = nullptr;
    Core::Services::IGameSaveService* _saveService = nullptr;
    Field::FieldLogicModel* _fieldLogicModel = nullptr;
};

}  // namespace Blendora::Game::Field::Actions
