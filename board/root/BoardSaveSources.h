#pragma once
// What the board savers write for the profile and the board: a new record of the profile, and
// the live board's record (kept by the start-up) refreshed from the board model in place, so
// it stays the record of the current board.
#include <memory>

#include "board/services/saves/IFieldSaveSource.h"
#include "board/services/saves/IUserSaveSource.h"
#include "core/di/DiContainer.h"
#include "core/di/Inject.h"

namespace Blendora::Game::Converters {
class IConfigProcessor;
}
namespace Blendora::Game::Field {
class FieldLogicModel;
}
namespace Blendora::Game::Services {
class GameServiceModel;
class UserServiceModel;
}  // namespace Blendora::Game::Services

namespace Blendora::Game::Services {

class BoardSaveSources final : public Saves::IFieldSaveSource, public Saves::IUserSaveSource {
public:
    using Interfaces = SimpleDI::InterfaceList<Saves::IFieldSaveSource, Saves::IUserSaveSource>;
    static constexpr auto Inject() {
        return SimpleDI::injectList(&BoardSaveSources::_configProcessor, &BoardSaveSources::_fieldLogicModel,
                                    &BoardSaveSources::_gameServiceModel, &BoardSaveSources::_userServiceModel);
    }

    // Nothing until the start-up has built the board.
    std::shared_ptr<Field::FieldData> RefreshedLevel() override;
    std::shared_ptr<Core::User::IUserData> GetData() override;

private:
    // From the container:
    Converters::IConfigProcessor* _configProcessor = nullptr;
    Field::FieldLogicModel* _fieldLogicModel = nullptr;
    GameServiceModel* _gameServiceModel = nullptr;
    UserServiceModel* _userServiceModel = nullptr;
};

}  // namespace Blendora::Game::Services
