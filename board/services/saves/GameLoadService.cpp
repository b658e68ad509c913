#include "board/services/saves/GameLoadService.h"

#include "engine/log/Log.h"

namespace Blendora::Game::Services::Saves {

std::optional<std::string> GameLoadService::LoadRecordText(std::string_view fileNameWithExtension) {
    if (!_serializeStrategy) {
        engine::Log::error("[GameLoadService] No serialize strategy is bound; " + std::string(fileNameWithExtension) +
                           " reads as none.");
        return std::nullopt;
    }
    return _serializeStrategy->LoadRecordText(fileNameWithExtension);
}

void GameLoadService::RecordDoesNotFit(std::string_view fileNameWithExtension) {
    if (_serializeStrategy) _serializeStrategy->RecordDoesNotFit(fileNameWithExtension);
}

}  // namespace Blendora::Game::Services::Saves
