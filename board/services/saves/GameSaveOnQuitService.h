#pragma once
// A save policy that writes only at application quit (once the board has loaded): a request
// for all five records writes them at once, any other request is refused with a log line.
// Not the one the board binds.
#include "board/messages/LoadedGameMessage.h"
#include "board/services/saves/IFieldSaveSource.h"
#include "board/services/saves/IUserSaveSource.h"
#include "board/services/saves/strategies/ISerializeStrategy.h"
#include "core/di/DiContainer.h"
#include "core/di/IInitializable.h"
#include "core/di/Inject.h"
#include "core/helpers/IMonoApplicationQuitHandler.h"
#include "core/messages/IMessageBus.h"
#include "core/services/IElementsStockService.h"
#include "core/services/IEvolutionsService.h"
#include "core/services/IGameSaveService.h"
#include "core/services/IInventoryService.h"
#include "core/utils/IDisposable.h"

namespace Blendora::Game::Services::Saves {

class GameSaveOnQuitService final : public Core::Services::IGameSaveService,
                   public SimpleDI::ReservedInterfaces::IInitializable,
                   public Core::Utils::IDisposable,
                   public Core::Helpers::IMonoApplicationQuitHandler {
public:
    using Interfaces =
        SimpleDI::InterfaceList<Core::Services::IGameSaveService, Core::Helpers::IMonoApplicationQuitHandler>;
    static constexpr auto Inject() {
        using S = GameSaveOnQuitService;
        return SimpleDI::injectList(&S::_evolutionsService, &S::_fieldSource, &S::_inventoryService, &S::_messageBus,
                                    &S::_stockService, &S::_userSource, &S::_serializeStrategy);
    }

    // All: writes the five records before it returns; any other value writes nothing.
    engine::Task<> Save(Core::Saves::GameSaveType saveType) override;
    void Initialize() override;
    void Dispose() override;
    void OnApplicationQuit() override;

private:
    void OnLoadedGameMessageHandler(const Messages::LoadedGameMessage& message);
    void Write(Core::Saves::GameSaveType value);

    // From the container (the bus only tells when the board has loaded):
    Core::Services::IEvolutionsService* _evolutionsService = nullptr;
    IFieldSaveSource* _fieldSource = nullptr;
    Core::Services::IInventoryService* _inventoryService = nullptr;
    Core::Messages::IMessageBus* _messageBus = nullptr;
    Core::Services::IElementsStockService* _stockService = nullptr;
    IUserSaveSource* _userSource = nullptr;
    Strategies::ISerializeStrategy* _serializeStrategy = nullptr;

    // Not saved:
    bool _loaded = false;
    Core::Messages::ListenerId _loadedListener;
    bool _quitSubscribed = false;
};

}  // namespace Blendora::Game::Services::Saves
