/*
 * Fills the shared board model from one of two sources, a saved record or the level config, and
 * both paths put their elements down through the same placing method. Each path ends by storing a
 * record in the game model, which the board's saver later refreshes in place. The configs must be
 * loaded and the model's element map empty beforehand, because placing never replaces what is
 * already on a cell.
 */
#include "board/root/commands/PrepareFieldCommand.h"

#include <memory>

#include "board/factories/IFieldElementFactory.h"
#include "board/field/FieldLogicModel.h"
#include "board/root/commands/StartupFault.h"
#include "board/saves/FieldData.h"
#include "board/services/configs/IConfigProcessor.h"
#include "board/services/game/GameServiceModel.h"
#include "core/di/DiContainer.h"
#include "engine/log/Log.h"

namespace Blendora::Game::Commands {

using Core::FieldElements::FieldElementPtr;
using SimpleDI::DiContainer;

PrepareFieldCommand::PrepareFieldCommand()
    : _loadService(DiContainer::Get<Core::Services::IGameLoadService>()),
      _fieldElementFactory(DiContainer::Get<Factories::FieldElement::IFieldElementFactory>()),
      _saveService(DiContainer::Get<Core::Services::IGameSaveService>()),
      _configProcessor(DiContainer::Get<Converters::IConfigProcessor>()),
      _gameServiceModel(DiContainer::Get<Services::GameServiceModel>()),
      _fieldLogicModel(DiContainer::Get<Field::FieldLogicModel>()),
      _configsService(DiContainer::Get<Core::Services::IConfigsService>()) {}

// The configs service is not checked here because only a first board needs it; a saved board loads
// without the level config.
void PrepareFieldCommand::Work() {
    if (!_loadService || !_fieldElementFactory || !_configProcessor || !_gameServiceModel || !_fieldLogicModel)
        throw StartupFault("a service the board needs is missing");
    if (auto record = _loadService->Load<Field::FieldData>())
        LoadSavedBoard(*record);
    else
        BuildFirstBoard();
    RequestSave(_saveService, Core::Saves::GameSaveType::Field);
}

void PrepareFieldCommand::LoadSavedBoard(const Field::FieldData& record) {
    _fieldLogicModel->FieldWidth = record.FieldWidth;
    _fieldLogicModel->FieldHeight = record.FieldHeight;
    // A record with no cell list leaves the model's unlocked cells as they are, while a list that
    // is present but empty clears them.
    if (record.UnlockedCells) {
        _fieldLogicModel->UnlockedCells.Clear();
        for (const auto& cell : *record.UnlockedCells) _fieldLogicModel->UnlockedCells.Add(cell);
    }
    if (record.SavedElementsData)
        for (const auto& saved : *record.SavedElementsData) Place(_fieldElementFactory->CreateFieldElement(saved));
    // The record is const and belongs to the caller, so a copy becomes the live one. It still
    // holds elements that Place left off, until the next refresh rewrites it from the model.
    _gameServiceModel->SetLoadedLevel(std::make_shared<Field::FieldData>(record));
}

void PrepareFieldCommand::BuildFirstBoard() {
    auto level = _configsService ? _configsService->LevelConfig() : nullptr;
    if (!level) throw StartupFault("the level config is not loaded");
    _fieldLogicModel->FieldWidth = level->FieldWidth;
    _fieldLogicModel->FieldHeight = level->FieldHeight;
    for (const auto& entry : level->FieldElementsData) Place(_fieldElementFactory->CreateFieldElement(entry));
    // A first board has no saved record to copy, so the config processor builds one; without it
    // the board's saver would have nothing to refresh.
    _gameServiceModel->SetLoadedLevel(std::make_shared<Field::FieldData>(_configProcessor->BuildLevel()));
}

void PrepareFieldCommand::Place(const FieldElementPtr& element) {
    // Nothing: a kind the loaded chains no longer hold.
    if (!element || !element->InfoParameters()) return;
    const auto point = element->InfoParameters()->LogicPosition();
    // emplace leaves an occupied key alone: if two saved elements both name cell (2, 3), the first
    // stays, the second is dropped with a warning, and loading goes on.
    auto [it, placed] = _fieldLogicModel->FieldElements.emplace(point, element);
    if (!placed)
        engine::Log::warning("[PrepareFieldCommand] Two elements were saved on " + point.ToString() +
                             "; the first one is kept.");
}

}  // namespace Blendora::Game::Commands
