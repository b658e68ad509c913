#pragma once
// Where new elements land and how they are made, and the start of the board view: at
// LoadedGameMessage it builds the board view under the main canvas's board panel.
#include <memory>

#include "board/factories/IFieldElementFactory.h"
#include "board/field/FieldLogicModel.h"
#include "board/view/IFieldFactory.h"
#include "core/di/DiContainer.h"
#include "core/di/IInitializable.h"
#include "core/di/Inject.h"
#include "core/messages/IMessageBus.h"
#include "core/messages/Subscriptions.h"
#include "core/services/IConfigsService.h"
#include "core/services/IGameFieldService.h"
#include "core/utils/IDisposable.h"

namespace Blendora::Game::Messages {
struct LoadedGameMessage;
}

namespace Blendora::Game::Services {

class GameServiceModel;

class GameFieldService final : public Core::Services::IGameFieldService,
                               public SimpleDI::ReservedInterfaces::IInitializable,
                               public Core::Utils::IDisposable {
public:
    using Interfaces = SimpleDI::InterfaceList<Core::Services::IGameFieldService>;
    static constexpr auto Inject() {
        return SimpleDI::injectList(&GameFieldService::_configsService, &GameFieldService::_fieldElementFactory,
                                    &GameFieldService::_fieldFactory, &GameFieldService::_fieldLogicModel,
                                    &GameFieldService::_gameServiceModel, &GameFieldService::_messageBus);
    }

    // The board panel under the main canvas the board view goes into.
    static constexpr const char* BoardPanelPath = "SafeAreaRoot/MainViewContainer/BoardViewPanel";

    // A free cell: unlocked, inside the board and empty; from the nearest ring around
    // fromPoint that has one when a point is given (FreeCellSearch).
    std::optional<Core::FieldElements::GridPoint> GetFreeCell(
        std::optional<Core::FieldElements::GridPoint> fromPoint = std::nullopt) override;
    // Made, not placed: the caller fires the message that puts it on the board.
    Core::FieldElements::FieldElementPtr CreateNewElement(const Core::Configs::Elements::ElementConfigPtr& config,
                                                          Core::FieldElements::GridPoint point,
                                                          bool blocked = false) override;

    void Initialize() override;
    void Dispose() override;

    // The board view's presenter once the board is built.
    const std::shared_ptr<Field::IFieldPresenter>& FieldPresenter() const { return _fieldPresenter; }

private:
    void OnLoadedGame(const Messages::LoadedGameMessage& message);
    bool IsFree(Core::FieldElements::GridPoint point) const;

    // From the container:
    Core::Services::IConfigsService* _configsService = nullptr;
    Factories::FieldElement::IFieldElementFactory* _fieldElementFactory = nullptr;
    Factories::Field::IFieldFactory* _fieldFactory = nullptr;
    Field::FieldLogicModel* _fieldLogicModel = nullptr;
    GameServiceModel* _gameServiceModel = nullptr;
    Core::Messages::IMessageBus* _messageBus = nullptr;
    // Own state (not saved):
    Core::Messages::Subscriptions _subscriptions;
    std::shared_ptr<Field::IFieldPresenter> _fieldPresenter;
};

}  // namespace Blendora::Game::Services
