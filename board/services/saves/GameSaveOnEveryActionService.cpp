#include "board/services/saves/GameSaveOnEveryActionService.h"

#include "board/services/saves/GameSaveRecords.h"
#include "core/helpers/MonoEventsListener.h"

namespace Blendora::Game::Services::Saves {

using Core::Saves::GameSaveType;

engine::Task<> GameSaveOnEveryActionService::Save(GameSaveType saveType) {
    Write(saveType);
    co_return;
}

void GameSaveOnEveryActionService::Initialize() {
    if (_messageBus)
        _loadedListener = _messageBus->AddListener<Messages::LoadedGameMessage>(
            this, &GameSaveOnEveryActionService::OnLoadedGameMessageHandler);
    Core::Helpers::MonoEventsListener::Instance().SubscribeOnApplicationQuit(this);
    _quitSubscribed = true;
}

void GameSaveOnEveryActionService::Dispose() {
    if (_messageBus && _loadedListener) _messageBus->RemoveListener(_loadedListener);
    _loadedListener = {};
    if (_quitSubscribed && Core::Helpers::MonoEventsListener::HasInstance())
        Core::Helpers::MonoEventsListener::Instance().UnsubscribeFromApplicationQuit(this);
    _quitSubscribed = false;
}

void GameSaveOnEveryActionService::OnApplicationQuit() {
    if (_loaded) Write(GameSaveType::All);
}

void GameSaveOnEveryActionService::OnLoadedGameMessageHandler(const Messages::LoadedGameMessage&) { _loaded = true; }

void GameSaveOnEveryActionService::Write(GameSaveType value) {
    const GameSaveRecords::Sources sources{_fieldSource,  _userSource,       _inventoryService,
                                           _stockService, _evolutionsService, _serializeStrategy};
    GameSaveRecords::Write(sources, value, "GameSaveOnEveryActionService");
}

}  // namespace Blendora::Game::Services::Saves
