/*
 * Passes record reads on to the strategy and remembers which names gave text, until a caller
 * reports that the record does not fit.
 */
#include "board/services/saves/GameLoadService.h"

#include "engine/log/Log.h"

namespace Blendora::Game::Services::Saves {

std::optional<std::string> GameLoadService::LoadRecordText(std::string_view fileNameWithExtension) {
    if (!_serializeStrategy) {
        engine::Log::error("[GameLoadService] No serialize strategy is bound; " + std::string(fileNameWithExtension) +
                           " reads as none.");
        return std::nullopt;
    }
    auto text = _serializeStrategy->LoadRecordText(fileNameWithExtension);
    if (text) {
        // Only the set is locked, not the load above, so RecordWasRead does not wait for the disk.
        std::lock_guard lock(_readMutex);
        _read.emplace(fileNameWithExtension);
    }
    return text;
}

void GameLoadService::RecordDoesNotFit(std::string_view fileNameWithExtension) {
    {
        std::lock_guard lock(_readMutex);
        // Found by view and erased by iterator, since std::set before C++23 cannot erase by a
        // string_view.
        if (auto it = _read.find(fileNameWithExtension); it != _read.end()) _read.erase(it);
    }
    if (_serializeStrategy) _serializeStrategy->RecordDoesNotFit(fileNameWithExtension);
}

bool GameLoadService::RecordWasRead(std::string_view fileNameWithExtension) const {
    std::lock_guard lock(_readMutex);
    return _read.find(fileNameWithExtension) != _read.end();
}

}  // namespace Blendora::Game::Services::Saves
