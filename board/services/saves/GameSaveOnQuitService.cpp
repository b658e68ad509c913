#include "board/services/saves/GameSaveOnQuitService.h"

#include "board/services/saves/GameSaveRecords.h"
#include "core/helpers/MonoEventsListener.h"
#include "engine/log/Log.h"

namespace Blendora::Game::Services::Saves {

using Core::Saves::GameSaveType;

engine::Task<> GameSaveOnQuitService::Save(GameSaveType saveType) {
    if (saveType == GameSaveType::All)
        Write(saveType);
    else
        engine::Log::info("[GameSaveOnQuitService] This save strategy works only on application quit.");
    co_return;
}

void GameSaveOnQuitService::Initialize() {
    if (_messageBus)
        _loadedListener = _messageBus->AddListener<Messages::LoadedGameMessage>(
            this, &GameSaveOnQuitService::OnLoadedGameMessageHandler);
    Core::Helpers::MonoEventsListener::Instance().SubscribeOnApplicationQuit(this);
    _quitSubscribed = true;
}

void GameSaveOnQuitService::Dispose() {
    if (_messageBus && _loadedListener) _messageBus->RemoveListener(_loadedListener);
    _loadedListener = {};
    if (_quitSubscribed && Core::Helpers::MonoEventsListener::HasInstance())
        Core::Helpers::MonoEventsListener::Instance().UnsubscribeFromApplicationQuit(this);
    _quitSubscribed = false;
}

void GameSaveOnQuitService::OnApplicationQuit() {
    if (_loaded) Write(GameSaveType::All);
}

void GameSaveOnQuitService::OnLoadedGameMessageHandler(const Messages::LoadedGameMessage&) { _loaded = true; }

void GameSaveOnQuitService::Write(GameSaveType value) {
    const GameSaveRecords::Sources sources{_fieldSource,  _userSource,       _inventoryService,
                                           _stockService, _evolutionsService, _serializeStrategy};
    GameSaveRecords::Write(sources, value, "GameSaveOnQuitService");
}

}  // namespace Blendora::Game::Services::Saves
