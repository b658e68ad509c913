/*
 * Hands the savers the current profile and board by reading the models the start-up filled. The
 * board's record is brought up to date only when asked for, so changes to the model between two
 * saves cost nothing here. Both methods answer null when a model they need is absent.
 */
#include "board/root/BoardSaveSources.h"

#include "board/field/FieldLogicModel.h"
#include "board/services/configs/IConfigProcessor.h"
#include "board/services/game/GameServiceModel.h"
#include "board/services/saves/GameSaveRecords.h"
#include "board/services/user/UserServiceModel.h"

namespace Blendora::Game::Services {

std::shared_ptr<Field::FieldData> BoardSaveSources::RefreshedLevel() {
    if (!_gameServiceModel || !_fieldLogicModel || !_configProcessor) return nullptr;
    const auto& level = _gameServiceModel->LoadedLevel();
    if (!level) return nullptr;
    // Rewrites the loaded record itself from the live elements and unlocked cells; the caller
    // receives that shared object, not a snapshot, so the next call changes it too.
    Saves::GameSaveRecords::RefreshLevel(
        *level, _fieldLogicModel->FieldElements,
        [this](const Core::FieldElements::FieldElementPtr& element) {
            return _configProcessor->ConvertToFieldElementData(element);
        },
        _fieldLogicModel->UnlockedCells);
    return level;
}

std::shared_ptr<Core::User::IUserData> BoardSaveSources::GetData() {
    if (!_userServiceModel) return nullptr;
    return _userServiceModel->GetData();
}

}  // namespace Blendora::Game::Services
