#pragma once
// Builds the board model from the saved board record (a returning player) or from the level
// (first play), keeps the record as the live board's, and requests a board save. Elements of
// kinds no longer loaded are left off; so is a second element saved on a cell already taken.
#include "board/root/commands/StartupCommand.h"
#include "core/field/IFieldElement.h"
#include "core/services/IConfigsService.h"
#include "core/services/IGameLoadService.h"
#include "core/services/IGameSaveService.h"

namespace Blendora::Game::Converters {
class IConfigProcessor;
}
namespace Blendora::Game::Factories::FieldElement {
class IFieldElementFactory;
}
namespace Blendora::Game::Field {
class FieldLogicModel;
struct FieldData;
}  // namespace Blendora::Game::Field
namespace Blendora::Game::Services {
class GameServiceModel;
}

namespace Blendora::Game::Commands {

class PrepareFieldCommand final : public StartupCommand {
public:
    PrepareFieldCommand();

protected:
    void Work() override;

private:
    void LoadSavedBoard(const Field::FieldData& record);
    void BuildFirstBoard();
    void Place(const Core::FieldElements::FieldElementPtr& element);

    Core::Services::IGameLoadService* _loadService = nullptr;
    Factories::FieldElement::IFieldElementFactory* _fieldElementFactory = nullptr;
    Core::Services::IGameSaveService* _saveService = nullptr;
    Converters::IConfigProcessor* _configProcessor = nullptr;
    Services::GameServiceModel* _gameServiceModel = nullptr;
    Field::FieldLogicModel* _fieldLogicModel = nullptr;
    Core::Services::IConfigsService* _configsService = nullptr;
};

}  // namespace Blendora::Game::Commands
