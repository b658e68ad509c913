/*
 * Ties a save policy to the life of the application. Initialize subscribes to the loaded message
 * and to the quit event, and Dispose undoes both. The message sets one flag, which gates the write
 * at quit and the two immediate writes; Write itself does not test it.
 */
#include "board/services/saves/GameSaveOnQuitBase.h"

#include "board/services/saves/GameSaveRecords.h"
#include "core/helpers/MonoEventsListener.h"

namespace Blendora::Game::Services::Saves {

using Core::Saves::GameSaveType;

void GameSaveOnQuitBase::Initialize() {
    if (_messageBus)
        _loadedListener = _messageBus->AddListener<Messages::LoadedGameMessage>(
            this, &GameSaveOnQuitBase::OnLoadedGameMessageHandler);
    Core::Helpers::MonoEventsListener::Instance().SubscribeOnApplicationQuit(this);
    _quitSubscribed = true;
}

void GameSaveOnQuitBase::Dispose() {
    if (_messageBus && _loadedListener) _messageBus->RemoveListener(_loadedListener);
    _loadedListener = {};
    // HasInstance is asked first so that teardown does not reach for a listener object that is
    // already gone.
    if (_quitSubscribed && Core::Helpers::MonoEventsListener::HasInstance())
        Core::Helpers::MonoEventsListener::Instance().UnsubscribeFromApplicationQuit(this);
    _quitSubscribed = false;
}

void GameSaveOnQuitBase::OnApplicationQuit() {
    if (_loaded) Write(GameSaveType::All);
}

engine::Task<> GameSaveOnQuitBase::WriteNow(GameSaveType saveType) {
    WriteNowAndWait(saveType);
    co_return;
}

void GameSaveOnQuitBase::WriteNowAndWait(GameSaveType saveType) {
    if (_loaded) Write(saveType);
}

void GameSaveOnQuitBase::OnLoadedGameMessageHandler(const Messages::LoadedGameMessage&) { _loaded = true; }

void GameSaveOnQuitBase::Write(GameSaveType value) {
    // Filled by position, so this list must follow the member order of Sources.
    const GameSaveRecords::Sources sources{_fieldSource,  _userSource,       _inventoryService,
                                           _stockService, _evolutionsService, _serializeStrategy};
    GameSaveRecords::Write(sources, value, _speaker);
}

}  // namespace Blendora::Game::Services::Saves
