#pragma once
// Reads the board records through the bound serialize strategy; used by the start-up commands
// on their worker thread.
#include "board/services/saves/strategies/ISerializeStrategy.h"
#include "core/di/DiContainer.h"
#include "core/di/Inject.h"
#include "core/services/IGameLoadService.h"

namespace Blendora::Game::Services::Saves {

class GameLoadService final : public Core::Services::IGameLoadService {
public:
    using Interfaces = SimpleDI::InterfaceList<Core::Services::IGameLoadService>;
    static constexpr auto Inject() { return SimpleDI::injectList(&GameLoadService::_serializeStrategy); }

    std::optional<std::string> LoadRecordText(std::string_view fileNameWithExtension) override;
    void RecordDoesNotFit(std::string_view fileNameWithExtension) override;

private:
    // From the container:
    Strategies::ISerializeStrategy* _serializeStrategy = nullptr;
};

}  // namespace Blendora::Game::Services::Saves
