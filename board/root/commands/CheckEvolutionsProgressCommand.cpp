/*
 * Last start-up step: it restores or creates the evolution progress, then lets the elements on the
 * board raise it. It relies on the field step having filled the model, since an empty board would
 * add nothing. The save request comes last so that it covers the raised progress.
 */
#include "board/root/commands/CheckEvolutionsProgressCommand.h"

#include "board/field/FieldLogicModel.h"
#include "board/root/commands/StartupFault.h"
#include "board/saves/EvolutionsProgressData.h"
#include "core/di/DiContainer.h"

namespace Blendora::Game::Commands {

using SimpleDI::DiContainer;

CheckEvolutionsProgressCommand::CheckEvolutionsProgressCommand()
    : _loadService(DiContainer::Get<Core::Services::IGameLoadService>()),
      _saveService(DiContainer::Get<Core::Services::IGameSaveService>()),
      _evolutionsService(DiContainer::Get<Core::Services::IEvolutionsService>()),
      _fieldLogicModel(DiContainer::Get<Field::FieldLogicModel>()) {}

void CheckEvolutionsProgressCommand::Work() {
    if (!_loadService || !_evolutionsService || !_fieldLogicModel)
        throw StartupFault("the load service, the evolutions service or the board is missing");
    if (auto progress = _loadService->Load<Evolutions::EvolutionsProgressData>())
        _evolutionsService->SetupEvolutionsProgress(*progress);
    else
        _evolutionsService->CreateEvolutionsProgress();
    // Walked for a restored record too, so an element that is on the board but not yet in the
    // record still counts. Elements without config parameters are passed over.
    for (const auto& [point, element] : _fieldLogicModel->FieldElements) {
        (void)point;
        if (element && element->ConfigParameters())
            _evolutionsService->UpdateProgress(element->ConfigParameters()->ElementConfig());
    }
    RequestSave(_saveService, Core::Saves::GameSaveType::EvolutionsProgress);
}

}  // namespace Blendora::Game::Commands
