#pragma once
// Brings the evolution progress from its saved record (or starts it), raises it for every
// element on the board, and requests a save of it.
#include "board/root/commands/StartupCommand.h"
#include "core/services/IEvolutionsService.h"
#include "core/services/IGameLoadService.h"
#include "core/services/IGameSaveService.h"

namespace Blendora::Game::Field {
class FieldLogicModel;
}

namespace Blendora::Game::Commands {

class CheckEvolutionsProgressCommand final : public StartupCommand {
public:
    CheckEvolutionsProgressCommand();

protected:
    void Work() override;

private:
    Core::Services::IGameLoadService* _loadService = nullptr;
    Core::Services::IGameSaveService* _saveService = nullptr;
    Core::Services::IEvolutionsService* _evolutionsService = nullptr;
    Field::FieldLogicModel* _fieldLogicModel = nullptr;
};

}  // namespace Blendora::Game::Commands
