/*
 * Makes a generator drop an item when it is tapped. ProcessClick first runs the checks that can
 * refuse the tap, then creates the item, and only then takes the charge and the energy. The
 * results leave as messages: one for the generator, one for the new element, followed by a field
 * save. Keeping this order is what makes a refused tap free.
 */
#include "board/processors/FieldGenerationProcessor.h"

#include "board/field/IFieldCell.h"
#include "board/generators/FieldGeneratorElementExtensions.h"
#include "board/messages/CheckGeneratorMessage.h"
#include "board/messages/CreateElementMessage.h"
#include "board/messages/FieldFullMessage.h"
#include "board/messages/GeneratorBusyMessage.h"
#include "board/messages/RemoveElementMessage.h"
#include "board/services/user/UserServiceModel.h"
#include "core/di/DiContainer.h"
#include "engine/log/Log.h"

namespace Blendora::Game::Field::Actions {

using Core::FieldElements::GridPoint;
using Core::Saves::GameSaveType;
using Helpers::FieldGeneratorElementExtensions;
using SimpleDI::DiContainer;

FieldGenerationProcessor::FieldGenerationProcessor()
    : _userServiceModel(DiContainer::Get<Services::UserServiceModel>()),
      _gameFieldService(DiContainer::Get<Core::Services::IGameFieldService>()) {}

void FieldGenerationProcessor::ProcessClick(IFieldCell* cell) {
    if (!cell || !cell->FieldElementPresenter()) return;
    auto generator = ElementAt(cell->Point());
    if (!generator || !generator->GeneratorParameters()) return;
    auto& charge = *generator->GeneratorParameters();

    // The presence of open parameters marks a generator that is not open yet, so it is refused
    // before energy or space is looked at.
    if (generator->GeneratorOpenParameters()) {
        engine::Log::info("[FieldGenerationProcessor] Generator should be open or opening.");
        return;
    }
    if (!_userServiceModel || _userServiceModel->Energy().Value() <= 0) {
        engine::Log::info("[FieldGenerationProcessor] Not enough energy.");
        return;
    }
    const GridPoint at = generator->InfoParameters()->LogicPosition();
    // A missing field service is handled like a full board. Past this check both the service and
    // the free cell are known to exist.
    auto freeCell = _gameFieldService ? _gameFieldService->GetFreeCell(at) : std::nullopt;
    if (!freeCell) {
        engine::Log::info("[FieldGenerationProcessor] Generation impossible. Field is full.");
        Fire(Messages::FieldFullMessage{});
        return;
    }

    // No ready charge, no candidate and a candidate without an element all end in the same refusal
    // below, which tells listeners which generator was busy.
    auto candidate = charge.AvailableToDrop() > 0 ? FieldGeneratorElementExtensions::GetCandidateToGenerate(generator)
                                                  : std::nullopt;
    auto dropKind = candidate ? candidate->Element() : nullptr;
    if (!dropKind) {
        engine::Log::info("[FieldGenerationProcessor] Generation impossible. Generator charging.");
        Messages::GeneratorBusyMessage busy;
        busy.Point = at;
        Fire(busy);
        return;
    }

    const bool blocked = generator->ConfigParameters()->ElementConfig()->GeneratorSettings.GenerateBlocked;
    // The item is created before the charge is taken, so a failure here leaves the generator and
    // the energy as they were.
    auto dropped = _gameFieldService->CreateNewElement(dropKind, *freeCell, blocked);
    if (!dropped) {
        // A drop of a kind no chain holds could never stand on the board: spend nothing.
        engine::Log::error("[FieldGenerationProcessor] Generator at " + at.ToString() + " drops " + dropKind->Id() +
                           ", which no chain of the level holds.");
        return;
    }
    // The result has three outcomes. Empty means nothing was generated and the tap ends before
    // energy is taken; true keeps the generator and has it checked; false removes it from the
    // board.
    auto generated = FieldGeneratorElementExtensions::TryGenerate(generator);
    if (!generated) return;
    if (*generated) {
        Messages::CheckGeneratorMessage check;
        check.GeneratorPoint = at;
        Fire(check);
    } else {
        Messages::RemoveElementMessage remove;
        remove.RemoveAtPoint = at;
        Fire(remove);
    }

    // Energy was tested to be above zero earlier in this tap, so a balance of 1 ends at 0.
    _userServiceModel->Energy().SetValue(_userServiceModel->Energy().Value() - 1);

    Messages::CreateElementMessage create;
    create.NewElement = dropped;
    // The start position is that of the generator's cell, taken from the point saved earlier, so
    // it also serves when the generator has just been removed.
    create.FromPosition = _fieldLogicModel->GetPosition(at);
    create.ToPoint = *freeCell;
    Fire(create);
    RequestSave(GameSaveType::Field);
}

}  // namespace Blendora::Game::Field::Actions
