#pragma once
// A tap on an open generator drops an item onto the nearest free cell: one ready charge
// and exactly one energy per drop, whatever the kind's energy setting says. Refused, with
// nothing spent, while the generator still has to be opened, without energy, on a full
// board, or while it is charging.
#include "board/processors/FieldActionProcessorBase.h"
#include "core/services/IGameFieldService.h"

namespace Blendora::Game::Services {
class UserServiceModel;
}

namespace Blendora::Game::Field::Actions {

class FieldGenerationProcessor final : public FieldActionProcessorBase {
public:
    FieldGenerationProcessor();

    void ProcessClick(IFieldCell* cell) override;

private:
    // From the container:
    Services::UserServiceModel* _userServiceModel = nullptr;
    Core::Services::IGameFieldService* _gameFieldService = nullptr;
};

}  // namespace Blendora::Game::Field::Actions
