#pragma once
// What the write-at-once and the quit-only save policies share: they gather their services
// from the container, learn from LoadedGameMessage that the board has loaded, and write all
// five records when the application quits, but only once it has. Each policy answers Save
// its own way and writes through Write, which logs under the policy's own name.
#include <string_view>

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

class GameSaveOnQuitBase : public Core::Services::IGameSaveService,
                           public SimpleDI::ReservedInterfaces::IInitializable,
                           public Core::Utils::IDisposable,
                           public Core::Helpers::IMonoApplicationQuitHandler {
public:
    using Interfaces =
        SimpleDI::InterfaceList<Core::Services::IGameSaveService, Core::Helpers::IMonoApplicationQuitHandler>;
    static constexpr auto Inject() {
        using S = GameSaveOnQuitBase;
        return SimpleDI::injectList(&S::_evolutionsService, &S::_fieldSource, &S::_inventoryService, &S::_messageBus,
                                    &S::_stockService, &S::_userSource, &S::_serializeStrategy);
    }

    void Initialize() override;
    void Dispose() override;
    void OnApplicationQuit() override;
    // The records the value names, written before these return whatever the policy answers Save
    // (another file measured against them comes next); nothing before the board has loaded.
    engine::Task<> WriteNow(Core::Saves::GameSaveType saveType) override;
    void WriteNowAndWait(Core::Saves::GameSaveType saveType) override;

protected:
    // speaker: the policy's name, the prefix of its log lines (a literal: it is kept).
    explicit GameSaveOnQuitBase(std::string_view speaker) : _speaker(speaker) {}

    // Writes the records the value names before it returns.
    void Write(Core::Saves::GameSaveType value);

private:
    void OnLoadedGameMessageHandler(const Messages::LoadedGameMessage& message);

    // From the container (the bus only tells when the board has loaded):
    Core::Services::IEvolutionsService* _evolutionsService = nullptr;
    IFieldSaveSource* _fieldSource = nullptr;
    Core::Services::IInventoryService* _inventoryService = nullptr;
    Core::Messages::IMessageBus* _messageBus = nullptr;
    Core::Services::IElementsStockService* _stockService = nullptr;
    IUserSaveSource* _userSource = nullptr;
    Strategies::ISerializeStrategy* _serializeStrategy = nullptr;

    // Not saved:
    std::string_view _speaker;
    bool _loaded = false;
    Core::Messages::ListenerId _loadedListener;
    bool _quitSubscribed = false;
};

}  // namespace Blendora::Game::Services::Saves
